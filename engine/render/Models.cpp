// The model library: named procedural models built on first use and shared, with the built-in
// shapes (boxes, a bevelled box, a sphere, a cylinder, a blob shadow). The game adds its own
// looks by name (game/looks/GameModels.cpp).
#include "engine/render/Models.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/anim/HumanoidRig.h"
#include "engine/core/Fields.h"
#include "engine/render/MeshBuilder.h"

namespace fw {
namespace {

// The built-in shapes take the colour they are asked for, else white.
constexpr Color kWhite{0.97f, 0.97f, 0.95f};

// Alpha says whether a colour was asked for: ModelParams colours start at alpha 0 and so give the
// fallback, while any alpha above 0 is used unchanged.
Color Pick(const Color& asked, const Color& fallback) {
  return asked.a > 0 ? asked : fallback;
}
Mat4 Pose(const Vec3& p, const Quat& r = Quat(1, 0, 0, 0), const Vec3& s = Vec3(1)) {
  return math::Compose(p, r, s);
}

// ---- Built-in shapes ----

std::shared_ptr<Mesh> Cube(const ModelParams& p) {
  MeshBuilder b("cube");
  b.Part(Pick(p.color, kWhite));
  b.Box({0, 0, 0}, p.size);
  return b.Finish();
}

std::shared_ptr<Mesh> BevelCube(const ModelParams& p) {
  MeshBuilder b("cube.bevel");
  b.Part(Pick(p.color, kWhite));
  // The bevel follows the shortest side, so a thin box keeps its shape: size (1, 0.5, 2) gives 0.5
  // * 0.12 = 0.06.
  b.Box({0, 0, 0}, p.size, std::min({p.size.x, p.size.y, p.size.z}) * 0.12f);
  return b.Finish();
}

std::shared_ptr<Mesh> SphereModel(const ModelParams& p) {
  MeshBuilder b("sphere");
  b.Part(Pick(p.color, kWhite));
  // Half the size on each axis, so unequal sides give an ellipsoid that fits the same box as the
  // cube.
  b.Sphere({0, 0, 0}, p.size * 0.5f, 10, 6);
  return b.Finish();
}

std::shared_ptr<Mesh> CylinderModel(const ModelParams& p) {
  MeshBuilder b("cylinder");
  b.Part(Pick(p.color, kWhite));
  // Both radii come from size.x and size.z plays no part: size (2, 3, 5) gives radius 1 and height
  // 3, placed 1.5 below the origin.
  b.At(Pose({0, -p.size.y * 0.5f, 0})).Cylinder(p.size.x * 0.5f, p.size.x * 0.5f, p.size.y, 12);
  return b.Finish();
}

std::shared_ptr<Mesh> BlobShadow(const ModelParams& p) {
  // A soft dark patch on the floor under a body: rings of fading alpha.
  MeshBuilder b("shadow.blob");
  for (int ring = 0; ring < 3; ++ring) {
    // The radii are 1/2, 1/3 and 1/6 of the size, and the discs overlap. Blended at alpha 0.12
    // each, they cover about 0.12 at the rim, 0.23 in the middle band and 0.32 at the centre.
    float r = 0.5f * float(3 - ring) / 3.0f;
    b.Part(Material{Color{0.1f, 0.08f, 0.15f, 0.12f}, true, true, 0});
    std::vector<Vec3> disc;
    for (int i = 0; i < 16; ++i) {
      float a = 2 * math::kPi * float(i) / 16;
      // The points run from +Z towards +X, counter-clockwise about the +Y normal passed to
      // Polygon. Each smaller disc sits 0.002 higher, so the three don't lie in one plane; size.y
      // does not change that.
      disc.push_back(
          {std::sin(a) * r * p.size.x, 0.002f * float(ring), std::cos(a) * r * p.size.z});
    }
    b.Polygon(disc, {0, 1, 0});
  }
  return b.Finish();
}

// The factories' std::less<> lets a string_view be looked up without making a string. The cache is
// a plain list because ModelParams can be compared for equality but has no order. Entries stay
// until Add replaces their model.
struct Library {
  std::map<std::string, ModelFactory, std::less<>> factories;
  struct Cached {
    std::string name;
    ModelParams params;
    MeshPtr mesh;
  };
  std::vector<Cached> cache;

  Library() {
    auto& f = factories;
    f["shadow.blob"] = BlobShadow;
    f["cube"] = Cube;
    f["cube.bevel"] = BevelCube;
    f["sphere"] = SphereModel;
    f["cylinder"] = CylinderModel;
  }
};

// Built on the first call, so code that adds models during static initialisation finds the
// built-in shapes already there.
Library& Lib() {
  static Library lib;
  return lib;
}

}  // namespace

namespace models {

// Parameters must match exactly, so sizes 1 and 1.001 build two meshes, and continuously changing
// values would add an entry each time. An unknown name is not remembered, so it works as soon as
// Add has given it a factory.
MeshPtr Get(std::string_view name, const ModelParams& params) {
  auto& lib = Lib();
  for (auto& c : lib.cache)
    if (c.name == name && c.params == params) return c.mesh;
  auto it = lib.factories.find(name);
  if (it == lib.factories.end()) return nullptr;
  MeshPtr mesh = it->second(params);
  // Stored after the factory returns, with no reference into the cache held meanwhile, so a
  // factory may call Get itself.
  lib.cache.push_back({std::string(name), params, mesh});
  return mesh;
}

bool Has(std::string_view name) {
  return Lib().factories.count(name) > 0;
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (auto& [name, f] : Lib().factories) out.push_back(name);
  return out;
}

void Add(std::string name, ModelFactory factory) {
  auto& lib = Lib();
  // Without this, Get would keep returning meshes from the replaced factory. It must come before
  // the name is moved from below. Renderers that already hold an old mesh keep it until they ask
  // again.
  std::erase_if(lib.cache, [&](const Library::Cached& c) { return c.name == name; });
  lib.factories[std::move(name)] = std::move(factory);
}

}  // namespace models

// HumanBone numbers the rig's table; the renderer's parts and the ragdoll index bones by it.
static_assert(rig::kHumanoidBones.size() == size_t(kHumanBoneCount));
// Checked while compiling, because a reordered enum or table would otherwise still build and put
// parts on the wrong bones.
static_assert(rig::kHumanoidBones[size_t(HumanBone::Pelvis)].name == rig::kPelvis);
static_assert(rig::kHumanoidBones[size_t(HumanBone::Spine)].name == rig::kSpine);
static_assert(rig::kHumanoidBones[size_t(HumanBone::Head)].name == rig::kHead);
static_assert(rig::kHumanoidBones[size_t(HumanBone::UpperArmL)].name == rig::kUpperArmL);
static_assert(rig::kHumanoidBones[size_t(HumanBone::LowerArmL)].name == rig::kLowerArmL);
static_assert(rig::kHumanoidBones[size_t(HumanBone::UpperArmR)].name == rig::kUpperArmR);
static_assert(rig::kHumanoidBones[size_t(HumanBone::LowerArmR)].name == rig::kLowerArmR);
static_assert(rig::kHumanoidBones[size_t(HumanBone::UpperLegL)].name == rig::kUpperLegL);
static_assert(rig::kHumanoidBones[size_t(HumanBone::LowerLegL)].name == rig::kLowerLegL);
static_assert(rig::kHumanoidBones[size_t(HumanBone::UpperLegR)].name == rig::kUpperLegR);
static_assert(rig::kHumanoidBones[size_t(HumanBone::LowerLegR)].name == rig::kLowerLegR);

const std::array<HumanBoneInfo, kHumanBoneCount>& HumanoidSkeleton() {
  // The body part drawn on each bone, in HumanBone's order.
  static constexpr std::array<const char*, kHumanBoneCount> kModels = {
      "humanoid.pelvis",   "humanoid.spine",    "humanoid.head",     "humanoid.upperArm",
      "humanoid.lowerArm", "humanoid.upperArm", "humanoid.lowerArm", "humanoid.upperLeg",
      "humanoid.lowerLeg", "humanoid.upperLeg", "humanoid.lowerLeg"};
  // Built once, on the first call, and shared by later callers.
  static const std::array<HumanBoneInfo, kHumanBoneCount> bones = [] {
    std::array<HumanBoneInfo, kHumanBoneCount> out{};
    for (size_t i = 0; i < out.size(); ++i) {
      const rig::HumanoidBone& b = rig::kHumanoidBones[i];
      int parent = -1;
      // Only earlier bones are searched, so the table must list a parent before its children; a
      // parent that comes later would leave -1. For bone 0 the loop does not run, which makes it
      // the root.
      for (size_t j = 0; j < i; ++j)
        if (rig::kHumanoidBones[j].name == b.parent) parent = int(j);
      out[i] = {b.name, parent, Vec3(b.rest[0], b.rest[1], b.rest[2]), b.length, kModels[i]};
    }
    return out;
  }();
  return bones;
}

// The match is exact, and the index can be cast to HumanBone because the checks above tie both
// orders together.
int HumanBoneIndex(std::string_view name) {
  auto& bones = HumanoidSkeleton();
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (name == bones[i].name) return i;
  return -1;
}

void ModelParams::Describe(TypeBuilder<ModelParams>& t) {
  t.Field("size", &ModelParams::size,
          "Overall size in world units (room pieces: width, height, depth; others scale with it)")
      .Field("color", &ModelParams::color, "The main colour (a humanoid's shirt, a hat, a wall)")
      .Field("accent", &ModelParams::accent,
             "A second colour (trims, the pupils, a wall's skirting)")
      .Field("variant", &ModelParams::variant,
             "Picks one of a model's shapes (a shard's outline, a picture's motif)");
}

}  // namespace fw
