// Renderers: a mesh drawn at its object's transform, and a skinned body whose parts each
// follow one bone (rigid skinning), so the same skeleton serves clips and the ragdoll.
//
// Data names a procedural model:  {"type": "MeshRenderer", "model": "fan.blades",
//   "modelParams": {"color": [1, 0.5, 0.2]}, "materials": [{"color": [1, 0, 0]}]}
// Materials are per renderer: index i colours the mesh parts whose slot is i; missing entries
// take the model's own looks when the renderer is created, so code can read every colour.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Models.h"

namespace fw {

/// A mesh in data is a model name; copies share the mesh.
template <>
struct FieldCodec<MeshPtr> {
  static constexpr const char* expected = "a model name";
  static void Read(MeshPtr& v, const nlohmann::json& j, ReadContext& ctx);
};

/// Fills `materials` up to every slot the meshes use, from their parts' own looks.
void FillDefaultMaterials(std::vector<Material>& materials, const std::vector<MeshPtr>& meshes);
/// The material a part is drawn with: the list's entry at its slot, else its own look.
const Material& MaterialFor(const std::vector<Material>& materials, const SubMesh& part);

class MeshRenderer : public Component {
 public:
  static constexpr const char* TypeName = "MeshRenderer";

  /// The procedural model to show (see models::Names()); empty to set `mesh` from code.
  std::string model;
  ModelParams modelParams;
  /// Looks by slot; see the file comment.
  std::vector<Material> materials;
  /// The mesh drawn. Built from `model` on creation when not set.
  MeshPtr mesh;
  /// A model name that names no model (it would draw nothing); empty when it is fine.
  std::vector<std::string> Problems() const;

  void OnCreate() override;
  /// Switches to another model at run time; the materials reset to the model's looks.
  void SetModel(std::string name, const ModelParams& params = {});
  /// The world box around the mesh (a point at the object for no mesh).
  Bounds bounds() const;
  /// The first material (most props have one), created if the list is empty.
  Material& material();
  /// Sets the colour of every material.
  void SetColor(const Color& c);

  static void Describe(TypeBuilder<MeshRenderer>& t);
};

/// A body drawn in parts, part i following bone i.
class SkinnedMeshRenderer : public Component {
 public:
  static constexpr const char* TypeName = "SkinnedMeshRenderer";

  /// "humanoid": the 11-bone body; bones are found by name under this object when `bones` is
  /// empty, and each gets its model. Empty: `bones` and `models` are given in data.
  std::string rig = "humanoid";
  std::vector<Ref<Transform>> bones;
  /// One model name per bone (empty entries draw nothing); the rig fills them when empty.
  std::vector<std::string> models;
  /// Shirt (the main colour) and accent (trousers) for the humanoid's parts.
  ModelParams modelParams;
  /// Shared by every part: for the humanoid, slot 0 is the shirt (the tint an enemy changes),
  /// then skin, trousers, shoes, hair.
  std::vector<Material> materials;

  void OnCreate() override;
  /// Builds the parts again from `modelParams` and resets the materials to their looks (after
  /// code changed the fields of a renderer that was already created).
  void Rebuild();
  /// The meshes drawn, by bone (null where a bone has none).
  const std::vector<MeshPtr>& meshes() const { return meshes_; }
  /// The world box around every part.
  Bounds bounds() const;
  /// Replaces every material by `m` (a dead chicken's look).
  void SetAllMaterials(const Material& m);

  static void Describe(TypeBuilder<SkinnedMeshRenderer>& t);

 private:
  std::vector<MeshPtr> meshes_;
  /// The last box made, and what it was made from: each part's bone, mesh and the bone's pose
  /// version, and this object's own pose version. Held by reference, so neither can be
  /// replaced by another at the same address unseen.
  struct BoundsPart {
    Ref<Transform> bone;
    MeshPtr mesh;
    unsigned long long version = 0;
  };
  mutable std::vector<BoundsPart> boundsParts_;
  mutable Bounds bounds_;
  mutable unsigned long long boundsSelf_ = 0;
  mutable bool boundsKnown_ = false;
};

}  // namespace fw
