// Renderer set-up and bounds.
#include "engine/render/MeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/CameraMath.h"

namespace fw {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("model", &MeshRenderer::model)
      .Field("modelParams", &MeshRenderer::modelParams)
      .Field("materials", &MeshRenderer::materials)
      .Field("mesh", &MeshRenderer::mesh);
}

std::vector<std::string> MeshRenderer::Problems() const {
  if (model.empty() || models::Has(model)) return {};
  return {"model: unknown model '" + model + "' (the data format reference lists them)"};
}

void FieldCodec<MeshPtr>::Read(MeshPtr& v, const nlohmann::json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) return ctx.Error("expected a model name");
  v = models::Get(j.get<std::string>());
  if (!v) ctx.Error("unknown model '" + j.get<std::string>() + "'");
}

void FillDefaultMaterials(std::vector<Material>& materials, const std::vector<MeshPtr>& meshes) {
  int slots = 0;
  for (auto& m : meshes)
    if (m)
      for (auto& part : m->subMeshes) slots = std::max(slots, part.slot + 1);
  std::vector<bool> given(size_t(slots), false);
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

const Material& MaterialFor(const std::vector<Material>& materials, const SubMesh& part) {
  if (part.slot >= 0 && size_t(part.slot) < materials.size()) return materials[size_t(part.slot)];
  return part.defaultMaterial;
}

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
  materials.clear();
  FillDefaultMaterials(materials, {mesh});
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return {transform().position(), Vec3(0)};
  return TransformBounds(mesh->bounds, transform().localToWorldMatrix());
}

Material& MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back();
  return materials[0];
}

void MeshRenderer::SetColor(const Color& c) {
  for (auto& m : materials) m.color = c;
}

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Field("rig", &SkinnedMeshRenderer::rig)
      .Field("bones", &SkinnedMeshRenderer::bones)
      .Field("models", &SkinnedMeshRenderer::models)
      .Field("modelParams", &SkinnedMeshRenderer::modelParams)
      .Field("materials", &SkinnedMeshRenderer::materials);
}

void SkinnedMeshRenderer::OnCreate() {
  if (rig == "humanoid") {
    auto& skeleton = HumanoidSkeleton();
    if (bones.empty()) {
      for (auto& b : skeleton) {
        GameObject* o = gameObject().FindDescendant(b.name);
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
    meshes_.push_back(m);
  }
  FillDefaultMaterials(materials, meshes_);
}

void SkinnedMeshRenderer::Rebuild() {
  materials.clear();
  OnCreate();
}

Bounds SkinnedMeshRenderer::bounds() const {
  bool any = false;
  Bounds out{transform().position(), Vec3(0)};
  for (size_t i = 0; i < meshes_.size() && i < bones.size(); ++i) {
    Transform* bone = bones[i].get();
    if (!meshes_[i] || !bone) continue;
    Bounds b = TransformBounds(meshes_[i]->bounds, bone->localToWorldMatrix());
    if (any)
      out.Encapsulate(b);
    else
      out = b;
    any = true;
  }
  return out;
}

void SkinnedMeshRenderer::SetAllMaterials(const Material& m) {
  for (auto& x : materials) x = m;
}

}  // namespace fw
