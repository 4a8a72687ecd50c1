// The floor disc: its ray, its outline, its fade.
#include "engine/render/BlobShadow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace fw {
namespace {

// The disc floats this far over the floor; the backend adds a depth offset on top, so the
// two never fight however far away the floor is.
constexpr float kLift = 0.012f;
// The thing moves this far across the floor before its floor is looked for again; rising or
// falling alone keeps the floor it is over.
constexpr float kMoveBeforeRay = 0.25f;
// How many bodies a ray passes through on its way down (the thing's own parts, a body lying
// below it) before it gives up.
constexpr int kRayHops = 4;

}  // namespace

void BlobShadow::Describe(TypeBuilder<BlobShadow>& t) {
  t.Field("radius", &BlobShadow::radius, "The smallest half width of the disc, world units")
      .Field("opacity", &BlobShadow::opacity,
             "Darkness at the middle of the disc under something that touches the floor (0..1)")
      .Field("fadeHeight", &BlobShadow::fadeHeight,
             "Height of the thing's lowest point over the floor at which the shadow has faded out")
      .Field("reach", &BlobShadow::reach, "How far below the thing the floor is looked for");
}

void BlobShadow::OnEnable() {
  if (auto* s = world().GetSystem<RenderSystem>()) {
    s->AddShadow(*this);
    registered_ = true;
  }
}

void BlobShadow::OnDisable() {
  if (!registered_) return;
  if (auto* s = world().GetSystem<RenderSystem>()) s->RemoveShadow(*this);
  registered_ = false;
}

void BlobShadow::OnDestroyed() {
  OnDisable();
}

void BlobShadow::FindRenderers() {
  searched_ = true;
  if (auto* skinned = gameObject().GetComponentInChildren<SkinnedMeshRenderer>()) {
    body_ = Ref<SkinnedMeshRenderer>(skinned);
    return;
  }
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>())
    parts_.emplace_back(r);
}

Bounds BlobShadow::Outline() {
  if (!searched_) FindRenderers();
  if (SkinnedMeshRenderer* b = body_.get()) return b->bounds();
  Bounds out;
  bool any = false;
  for (auto& ref : parts_) {
    MeshRenderer* r = ref.get();
    if (!r || !r->mesh || !r->isActiveAndEnabled()) continue;
    Bounds b = r->bounds();
    if (any) {
      out.Encapsulate(b);
    } else {
      out = b;
      any = true;
    }
  }
  if (!any) out = Bounds{transform().position(), Vec3(0)};
  return out;
}

void BlobShadow::FindFloor(const Vec3& from) {
  hasRay_ = true;
  rayFrom_ = from;
  floorFound_ = false;
  Transform& self = transform();
  Vec3 origin = from;
  float left = reach;
  for (int hop = 0; hop < kRayHops && left > 0; ++hop) {
    RaycastHit hit;
    ++rays_;
    if (!Physics::Raycast(world(), origin, Vec3(0, -1, 0), hit, left)) return;
    // A floor is something that stays put: static, or moved by code (a lift). The thing's own
    // parts and loose bodies (a ragdoll lying below, a crate) are passed through.
    bool own = hit.transform && (hit.transform == &self || hit.transform->IsChildOf(self));
    bool loose = hit.rigidbody && !hit.rigidbody->isKinematic();
    if (!own && !loose) {
      floorY_ = hit.point.y;
      floorFound_ = true;
      return;
    }
    float step = hit.distance + 0.02f;
    origin.y -= step;
    left -= step;
  }
}

bool BlobShadow::Build(const std::array<Plane, 6>& view, std::vector<QuadVertex>& vertices,
                       std::vector<uint32_t>& indices) {
  if (opacity <= 0 || fadeHeight <= 0) return false;
  Bounds o = Outline();
  Vec3 bottom(o.center.x, o.Min().y, o.center.z);
  // The box the disc may cover: the outline widened to the disc, down to the floor last found.
  Vec3 mn = o.Min(), mx = o.Max();
  float wide = std::max({radius, o.extents.x, o.extents.z}) * 1.35f;
  mn = glm::min(mn,
                Vec3(o.center.x - wide, floorFound_ ? floorY_ : mn.y - reach, o.center.z - wide));
  mx = glm::max(mx, Vec3(o.center.x + wide, mx.y, o.center.z + wide));
  if (!TestPlanesAABB(view, Bounds::FromMinMax(mn, mx))) return false;
  // Looked for from a little above the lowest point, so feet sunk a few millimetres into the
  // floor still find it.
  Vec3 from = bottom + Vec3(0, 0.25f, 0);
  float across = glm::length(Vec2(from.x - rayFrom_.x, from.z - rayFrom_.z));
  bool sunk = floorFound_ && bottom.y < floorY_ - 0.05f;  // dropped to a floor further down
  if (!hasRay_ || across > kMoveBeforeRay || sunk) {
    // A body flying high over the floor it left casts nothing and no ray either, until it
    // comes down within its fade height.
    if (hasRay_ && floorFound_ && bottom.y - floorY_ >= fadeHeight) return false;
    FindFloor(from);
  }
  if (!floorFound_) return false;
  float height = std::max(0.0f, bottom.y - floorY_);
  float fade = 1.0f - height / fadeHeight;
  if (fade <= 0) return false;
  // The outline seen from above, a little inside it (arms and a sofa's corners cast little),
  // never narrower than the radius; a disc high above spreads a little as it fades.
  float spread = 1.0f + 0.35f * (1.0f - fade);
  float hx = std::max(radius, o.extents.x * 0.85f) * spread;
  float hz = std::max(radius, o.extents.z * 0.85f) * spread;
  Color c{0, 0, 0, std::clamp(opacity, 0.0f, 1.0f) * fade * fade};
  float y = floorY_ + kLift;
  auto base = uint32_t(vertices.size());
  vertices.push_back({{o.center.x - hx, y, o.center.z - hz}, {0, 0}, c});
  vertices.push_back({{o.center.x + hx, y, o.center.z - hz}, {1, 0}, c});
  vertices.push_back({{o.center.x + hx, y, o.center.z + hz}, {1, 1}, c});
  vertices.push_back({{o.center.x - hx, y, o.center.z + hz}, {0, 1}, c});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  return true;
}

}  // namespace fw
