// The model library: every look is generated from a few parameters, since we ship no art
// files. Data files ask for a model by name; the engine has the built-in shapes ("cube",
// "cube.bevel", "sphere", "cylinder", "shadow.blob") and the game adds its own looks
// ("humanoid.head", "fan.blades", "room.wall") with models::Add.
//
// Models are flat-shaded, built with MeshBuilder from bevelled boxes, low cylinders and
// spheres; the renderer's soft light and fog do the rest.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"

namespace fw {

/// What a model may be shaped by. Each model reads the fields it needs and ignores the rest.
struct ModelParams {
  static constexpr const char* TypeName = "ModelParams";
  /// Overall size in world units (room pieces: width, height, depth; others scale with it).
  Vec3 size{1, 1, 1};
  /// The main colour (a humanoid's shirt, a hat, a wall). Alpha 0 keeps the model's own.
  Color color{0, 0, 0, 0};
  /// A second colour (trims, the pupils, a wall's skirting). Alpha 0 keeps the model's own.
  Color accent{0, 0, 0, 0};
  /// Picks one of a model's shapes (a shard's outline, a picture's motif).
  int variant = 0;

  bool operator==(const ModelParams&) const = default;
  static void Describe(TypeBuilder<ModelParams>& t);
};

using ModelFactory = std::function<std::shared_ptr<Mesh>(const ModelParams&)>;

namespace models {

/// The mesh of a named model, built on first use and shared afterwards (same name and
/// parameters give the same mesh). Null for an unknown name.
MeshPtr Get(std::string_view name, const ModelParams& params = {});
bool Has(std::string_view name);
/// Every model name, sorted (the data validator lists them in its message).
std::vector<std::string> Names();
/// Adds or replaces a model (tests, tools).
void Add(std::string name, ModelFactory factory);

}  // namespace models

// ---- The humanoid: one skeleton for enemies, bosses, animation and ragdolls ----

enum class HumanBone {
  Pelvis,
  Spine,
  Head,
  UpperArmL,
  LowerArmL,
  UpperArmR,
  LowerArmR,
  UpperLegL,
  LowerLegL,
  UpperLegR,
  LowerLegR,
};
inline constexpr int kHumanBoneCount = 11;

/// A bone of engine/anim/HumanoidRig.h (the one table of names, rest pose and lengths) with
/// what the renderer adds: its parent as an index and the model drawn on it.
struct HumanBoneInfo {
  /// The bone object's name. The ragdoll root is exactly "pelvis"; names carry no dots, since
  /// the super punch treats dotted names as walls.
  std::string_view name;
  /// Index of the parent bone, -1 for the pelvis (child of the character's root).
  int parent;
  /// Rest position relative to the parent bone (the pelvis: relative to the root, whose
  /// origin is between the feet). Bones start unrotated; limbs hang along -Y.
  Vec3 restPosition;
  /// Length along the bone's -Y (limbs) or +Y (spine, head), for colliders and joints.
  float length;
  /// The model drawn on this bone.
  const char* model;
};

/// The 11 bones in parent-first order, in HumanBone's order, read from the animation rig.
const std::array<HumanBoneInfo, kHumanBoneCount>& HumanoidSkeleton();
/// Index of a bone by its object name, or -1.
int HumanBoneIndex(std::string_view name);

/// Material slots shared by every part of a humanoid, so one list colours the whole body and
/// the enemy tint (the shirt) has a fixed index.
enum class HumanSlot { Shirt, Skin, Pants, Shoes, Hair };
inline constexpr int kHumanSlotCount = 5;

}  // namespace fw
