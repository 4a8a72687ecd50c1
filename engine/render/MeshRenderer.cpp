// Renderer set-up and bounds.
#include "engine/render/MeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/CameraMath.h"

namespace fw {

// Turns model names from data into meshes, gives each material slot a look, and works out world
// boxes. On creation both renderers ask models::Get for their meshes, then pass them to
// FillDefaultMaterials, so the materials can only be completed after the meshes exist. The plain
// renderer holds one mesh; the skinned one keeps bones, model names and meshes as parallel lists
// joined by index. Its box is cached and made again when a recorded bone, mesh or pose version
// differs.
void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("model", &MeshRenderer::model, "The procedural model to show (see models::Names())")
      .Field("modelParams", &MeshRenderer::modelParams,
             "The model's shape and colours (size, color, accent and the model's own keys)")
      .Field("materials", &MeshRenderer::materials, "Looks by slot")
      .Field("mesh", &MeshRenderer::mesh, "The mesh drawn");
}

std::vector<std::string> MeshRenderer::Problems() const {
  if (model.empty() || models::Has(model)) return {};
  return {"model: unknown model '" + model + "' (the data format reference lists them)"};
}

// Null clears the mesh, and a value of another type reports an error and leaves the old mesh in
// place. The name is looked up with default parameters, so data that needs a size or colour has to
// go through model and modelParams instead.
void FieldCodec<MeshPtr>::Read(MeshPtr& v, const nlohmann::json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a model name");
  v = models::Get(j.get<std::string>());
  if (!v) ctx.Error("unknown model '" + j.get<std::string>() + "'");
}

// Only gaps are filled: with one material given and parts using slots 0 to 2, entry 0 stays and
// entries 1 and 2 come from the parts. Where several parts share a slot, the first in mesh order
// decides. Extra entries are kept, and a slot no part uses gets a plain Material.
void FillDefaultMaterials(std::vector<Material>& materials, const std::vector<MeshPtr>& meshes) {
  int slots = 0;
  for (auto& m : meshes)
    if (m)
      for (auto& part : m->subMeshes) slots = std::max(slots, part.slot + 1);
  std::vector<bool> given(size_t(slots), false);
  // Marked before the resize below, since afterwards a given entry and a blank one look the same.
  for (size_t i = 0; i < materials.size() && i < given.size(); ++i) given[i] = true;
  if (int(materials.size()) < slots) materials.resize(size_t(slots));
  for (auto& m : meshes)
    if (m)
      for (auto& part : m->subMeshes)
        if (!given[size_t(part.slot)]) {
          materials[size_t(part.slot)] = part.defaultMaterial;
          given[size_t(part.slot)] = true;
        }
}

// The result refers into the list or the part, so it lasts only until that list is resized or the
// part goes away.
const Material& MaterialFor(const std::vector<Material>& materials, const SubMesh& part) {
  if (part.slot >= 0 && size_t(part.slot) < materials.size()) return materials[size_t(part.slot)];
  return part.defaultMaterial;
}

// A mesh that is already set wins, and then model and modelParams are not read.
void MeshRenderer::OnCreate() {
  if (!mesh && !model.empty()) {
    mesh = models::Get(model, modelParams);
    if (!mesh) Log::Warning(DebugName() + ": unknown model '" + model + "'");
  }
  FillDefaultMaterials(materials, {mesh});
}

void MeshRenderer::SetModel(std::string name, const ModelParams& params) {
  model = std::move(name);
  modelParams = params;
  mesh = models::Get(model, modelParams);
  if (!mesh) Log::Warning(DebugName() + ": unknown model '" + model + "'");
  // Old entries would count as given and keep the previous model's looks, so the list is emptied
  // before filling.
  materials.clear();
  FillDefaultMaterials(materials, {mesh});
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return {transform().position(), Vec3(0)};
  return TransformBounds(mesh->bounds, transform().localToWorldMatrix());
}

// The reference stops being valid once the list grows or is cleared, as SetModel does.
Material& MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back();
  return materials[0];
}

void MeshRenderer::SetColor(const Color& c) {
  for (auto& m : materials) m.color = c;
}

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Field("rig", &SkinnedMeshRenderer::rig, "\"humanoid\": the 11-bone body")
      .Field("bones", &SkinnedMeshRenderer::bones, "The objects its parts follow, one a mesh part")
      .Field("models", &SkinnedMeshRenderer::models,
             "One model name per bone (empty entries draw nothing)")
      .Field("modelParams", &SkinnedMeshRenderer::modelParams,
             "Shirt (the main colour) and accent (trousers) for the humanoid's parts")
      .Field("materials", &SkinnedMeshRenderer::materials,
             "Shared by every part: for the humanoid, slot 0 is the shirt (the tint an enemy "
             "changes), then skin, trousers, shoes, hair");
}

void SkinnedMeshRenderer::OnCreate() {
  if (rig == "humanoid") {
    auto& skeleton = HumanoidSkeleton();
    if (bones.empty()) {
      for (auto& b : skeleton) {
        GameObject* o = gameObject().FindDescendant(b.name);
        // A bone that isn't found still takes a null entry, so later bones keep the index of their
        // model.
        bones.emplace_back(o ? &o->transform() : nullptr);
      }
    }
    if (models.empty())
      for (auto& b : skeleton) models.emplace_back(b.model);
  }
  meshes_.clear();
  for (size_t i = 0; i < models.size(); ++i) {
    MeshPtr m = models[i].empty() ? nullptr : models::Get(models[i], modelParams);
    if (!models[i].empty() && !m) Log::Warning(DebugName() + ": unknown model '" + models[i] + "'");
    // Null meshes are stored too, which keeps meshes_ in step with bones.
    meshes_.push_back(m);
  }
  FillDefaultMaterials(materials, meshes_);
}

// Clearing the materials lets the new parts' looks in. Lists that OnCreate filled earlier are no
// longer empty, so bones and models stay as they are.
void SkinnedMeshRenderer::Rebuild() {
  materials.clear();
  OnCreate();
}

Bounds SkinnedMeshRenderer::bounds() const {
  // Asked for several times a frame (the view's culling, the blob shadow, the off-screen
  // marker): the box is the one last made while no bone has moved, nor the body itself.
  size_t n = std::min(meshes_.size(), bones.size());
  // The sizes are compared first; when they differ the loop never starts, so boundsParts_ is not
  // read past its end.
  bool same = boundsKnown_ && boundsParts_.size() == n && boundsSelf_ == transform().version();
  for (size_t i = 0; same && i < n; ++i) {
    const Transform* bone = bones[i].get();
    const BoundsPart& was = boundsParts_[i];
    same = was.bone.get() == bone && was.mesh == meshes_[i] &&
           (!bone || was.version == bone->version());
  }
  if (same) return bounds_;
  boundsParts_.resize(n);
  bool any = false;
  Bounds out{transform().position(), Vec3(0)};
  for (size_t i = 0; i < n; ++i) {
    Transform* bone = bones[i].get();
    // Recorded before the skip below, so a part with no mesh or bone is also part of the
    // comparison next time.
    boundsParts_[i] = {Ref<Transform>(bone), meshes_[i], bone ? bone->version() : 0};
    if (!meshes_[i] || !bone) continue;
    Bounds b = TransformBounds(meshes_[i]->bounds, bone->localToWorldMatrix());
    if (any)
      out.Encapsulate(b);
    else
      out = b;
    any = true;
  }
  bounds_ = out;
  boundsSelf_ = transform().version();
  boundsKnown_ = true;
  return out;
}

void SkinnedMeshRenderer::SetAllMaterials(const Material& m) {
  for (auto& x : materials) x = m;
}

}  // namespace fw
