// Building the frame: culling by the camera's frustum, sorting transparent parts back to front,
// and the debug lines and overlay.
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>

#include "engine/core/World.h"
#include "engine/path/PathDebug.h"
#include "engine/path/PathFollower.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextMesh3D.h"
#include "engine/ui/Font.h"

namespace fw {

// Builds one RenderFrame from the world's state on each Render() call. The overlay and the
// environment are filled in first; lines, mesh parts, shadows, particles and texts follow only
// when there is a main camera, since culling, depth sorting and camera-facing quads depend on its
// view. Two lists gather input between frames: shadows_, kept by the constructor and
// AddShadow/RemoveShadow, and requested_, which DrawLine fills and Render() hands over or drops.
RenderSystem::RenderSystem(World& world) : world_(world) {
  // Shadows enabled before the system was installed join now.
  for (Component* c : world.allComponents())
    if (auto* s = dynamic_cast<BlobShadow*>(c))
      if (!s->destroyed() && s->isActiveAndEnabled()) shadows_.emplace_back(s);
}

void RenderSystem::AddShadow(BlobShadow& shadow) {
  // A shadow that is already listed is not added again, so joining twice still builds it once per
  // frame.
  for (auto& s : shadows_)
    if (s.get() == &shadow) return;
  shadows_.emplace_back(&shadow);
}

void RenderSystem::RemoveShadow(BlobShadow& shadow) {
  std::erase_if(shadows_, [&](const Ref<BlobShadow>& s) { return s.get() == &shadow; });
}

void RenderSystem::Render() {
  // Timed for the frames-per-second counter; the guard stops the clock on every way out.
  struct Clock {
    double& out;
    std::chrono::steady_clock::time_point from = std::chrono::steady_clock::now();
    ~Clock() {
      out = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from)
                .count();
    }
  } clock{buildUs_};
  RenderFrame& f = frame_;
  // Emptying the lists keeps their memory for the next build. It happens before the camera check,
  // so a frame without a camera holds no parts left from the one before; the interface list stays,
  // as it is set through SetInterface().
  f.opaque.clear();
  f.transparent.clear();
  f.particleVertices.clear();
  f.particleIndices.clear();
  f.shadowVertices.clear();
  f.shadowIndices.clear();
  f.texts.clear();
  f.lines.clear();
  culled_ = 0;
  // The overlay shows even where the scene has no camera.
  BuildOverlay();

  const RenderSettings& rs = RenderSettings::Of(world_);
  Environment& env = f.environment;
  env.ambientSky = rs.ambientSky;
  env.ambientGround = rs.ambientGround;
  env.fog = rs.fog;
  env.fogColor = rs.fogColor;
  env.fogStart = rs.fogStart;
  env.fogEnd = rs.fogEnd;
  env.sky = *rs.skybox;
  // With no enabled light the intensity stays 0 and the backend's direct light comes to nothing,
  // leaving the ambient colours; otherwise the first enabled light found is the one used.
  env.lightIntensity = 0;
  for (Light* l : world_.FindComponents<Light>())
    if (l->enabled()) {
      env.lightDirection = glm::normalize(l->transform().forward());
      env.lightColor = l->color;
      env.lightIntensity = l->intensity;
      break;
    }

  Camera* cam = Camera::Main(world_);
  f.hasCamera = cam != nullptr;
  if (!cam) {
    // Lines asked for are dropped here, or they would pile up and all appear in the first frame
    // that has a camera.
    requested_.clear();
    return;
  }
  BuildLines();
  f.camera = cam->View();
  // The jolt turns the view about the camera's own axes. It must go in before the matrices and
  // planes are derived, so culling, depths and particle quads agree with what is drawn.
  f.camera.rotation = f.camera.rotation * cam->viewJolt;
  Mat4 view = f.camera.ViewMatrix();
  auto planes = CalculateFrustumPlanes(f.camera.ViewProjection());
  auto depthOf = [&](const Vec3& p) { return (view * Vec4(p, 1)).z; };

  auto add = [&](const MeshPtr& mesh, const Mat4& model, const std::vector<Material>& mats) {
    // One depth, taken at the centre of the bounds, serves all parts of the mesh; a larger value
    // is farther away.
    float depth = depthOf(Vec3(model * Vec4(mesh->bounds.center, 1)));
    for (size_t i = 0; i < mesh->subMeshes.size(); ++i) {
      const SubMesh& part = mesh->subMeshes[i];
      if (part.indexCount == 0) continue;
      const Material& m = MaterialFor(mats, part);
      // A fully clear part shows nothing when blended. An opaque one with alpha 0 is kept, because
      // opaque parts are drawn without blending.
      if (m.color.a <= 0 && m.transparent) continue;
      (m.transparent ? f.transparent : f.opaque).push_back({mesh, int(i), model, m, depth});
    }
  };

  for (MeshRenderer* r : world_.FindComponents<MeshRenderer>()) {
    if (!r->enabled() || !r->mesh) continue;
    if (!TestPlanesAABB(planes, r->bounds())) {
      ++culled_;
      continue;
    }
    add(r->mesh, r->transform().localToWorldMatrix(), r->materials);
  }
  for (SkinnedMeshRenderer* r : world_.FindComponents<SkinnedMeshRenderer>()) {
    if (!r->enabled()) continue;
    if (!TestPlanesAABB(planes, r->bounds())) {
      ++culled_;
      continue;
    }
    auto& meshes = r->meshes();
    // Mesh i follows bone i; the loop ends at the shorter list and skips empty slots.
    for (size_t i = 0; i < meshes.size() && i < r->bones.size(); ++i)
      if (meshes[i] && r->bones[i]) add(meshes[i], r->bones[i]->localToWorldMatrix(), r->materials);
  }

  // Opaque parts grouped by mesh so a backend binds each once; transparent ones far to near.
  std::sort(f.opaque.begin(), f.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
    return a.mesh->id() != b.mesh->id() ? a.mesh->id() < b.mesh->id() : a.subMesh < b.subMesh;
  });
  std::stable_sort(f.transparent.begin(), f.transparent.end(),
                   [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });

  // Empty references go first, because the loop below uses each one without a null check.
  std::erase_if(shadows_, [](const Ref<BlobShadow>& s) { return !s; });
  for (auto& ref : shadows_) {
    BlobShadow* s = ref.get();
    if (s->isActiveAndEnabled()) s->Build(planes, f.shadowVertices, f.shadowIndices);
  }

  Mat4 camPose = glm::mat4_cast(f.camera.rotation);
  Vec3 right(camPose[0]), up(camPose[1]);
  for (ParticleEmitter* e : world_.FindComponents<ParticleEmitter>())
    if (e->enabled())
      AppendParticleQuads(e->simulation(), f.camera.position, right, up, f.particleVertices,
                          f.particleIndices);

  for (TextMesh3D* t : world_.FindComponents<TextMesh3D>()) {
    if (!t->enabled()) continue;
    TextDraw d;
    if (t->Build(d)) f.texts.push_back(std::move(d));
  }
}

void RenderSystem::DrawLine(const Vec3& from, const Vec3& to, const Color& color) {
  requested_.push_back({from, color});
  requested_.push_back({to, color});
}

void RenderSystem::BuildLines() {
  std::vector<LineVertex>& out = frame_.lines;
  // The swap hands the requested segments to the frame and takes back its emptied buffer, so both
  // keep their memory.
  out.swap(requested_);
  requested_.clear();
  if (!showPathLines) return;
  auto append = [&out](const std::vector<DebugLine>& lines) {
    for (const DebugLine& l : lines) {
      out.push_back({l.from, l.color});
      out.push_back({l.to, l.color});
    }
  };
  for (Path* p : world_.FindComponents<Path>())
    if (p->enabled()) append(PathDebugLines(*p));
  for (PathFollower* f : world_.FindComponents<PathFollower>())
    if (f->enabled()) append(FollowerDebugLines(*f));
}

void RenderSystem::BuildOverlay() {
  DrawList& o = frame_.overlay;
  o.Clear();
  o.screenSize = world_.screenSize;
  if (overlayText_.empty()) return;
  // Sized for a phone-width screen and grown with larger ones, so it stays readable on
  // high-DPI windows.
  float size = std::max(22.0f, float(world_.screenSize.x) / 20);
  // For example, a screen 1280 wide gives size 64 and margin 25.6, while anything up to 440 wide
  // stays at 22 and 8.8.
  float margin = size * 0.4f;
  Font* font = Font::Default();
  Vec2 text = font ? font->Measure(overlayText_, size)
                   : Vec2(size * 0.6f * float(overlayText_.size()), size);
  Vec2 topLeft(margin, float(world_.screenSize.y) - margin);
  DrawItem plate;
  plate.shape = DrawShape::RoundedRect;
  plate.radius = size * 0.3f;
  plate.color = {0, 0, 0, 0.55f};
  plate.rect = {{topLeft.x, topLeft.y - text.y - margin},
                {topLeft.x + text.x + 2 * margin, topLeft.y}};
  o.items.push_back(plate);
  if (!font) return;
  DrawItem glyphs;
  glyphs.shape = DrawShape::Glyphs;
  glyphs.color = {1.0f, 0.95f, 0.4f, 1};
  // The plate is two margins wider and one taller than the text; taking them off again leaves an
  // area of exactly the text's size.
  Rect area{{plate.rect.min.x + margin, plate.rect.min.y + margin * 0.5f},
            {plate.rect.max.x - margin, plate.rect.max.y - margin * 0.5f}};
  glyphs.glyphs = font->Layout(overlayText_, size, area, TextAlignment::MiddleLeft);
  o.items.push_back(std::move(glyphs));
  o.atlas = &font->atlas();
}

}  // namespace fw
