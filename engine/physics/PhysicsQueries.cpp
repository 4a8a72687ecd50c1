// The physics system's queries: ray tests and sphere overlaps, judged collider by collider by
// layer and trigger flag.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsPairs.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

using namespace physics_detail;

namespace {

/// Distance from a point to a shape's surface (0 inside); exact for boxes, spheres and
/// capsules, the bounding box for the rest.
float DistanceToShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& p) {
  // The point moves into the shape's own frame, where the box is axis-aligned and centred on the
  // origin. A pose only turns and shifts, so distances measured there hold in the world too.
  btVector3 q = pose.invXform(p);
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return std::max(0.0f, q.length() - static_cast<const btSphereShape&>(shape).getRadius());
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 he = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // Clamping each coordinate gives the box's nearest point. With half extents of 1, q = (3,
      // 0.5, 0) clamps to (1, 0.5, 0), a distance of 2; a point inside clamps to itself and gives
      // 0.
      btVector3 c(std::clamp(q.x(), -he.x(), he.x()), std::clamp(q.y(), -he.y(), he.y()),
                  std::clamp(q.z(), -he.z(), he.z()));
      return (q - c).length();
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& cap = static_cast<const btCapsuleShape&>(shape);
      int axis = cap.getUpAxis();
      btVector3 c = q;
      // The half height leaves out the round caps, so this finds the nearest point of the core
      // segment. With half height 1 and radius 0.5, a point 2 up the axis clamps to 1 and lies 0.5
      // from the surface.
      c[axis] = std::clamp(q[axis], -cap.getHalfHeight(), cap.getHalfHeight());
      return std::max(0.0f, (q - c).length() - cap.getRadius());
    }
    default: {
      btVector3 mn, mx;
      // These bounds are in world axes, so p is clamped here and not q. The box encloses the
      // shape, so the result may fall short of the true distance.
      shape.getAabb(pose, mn, mx);
      btVector3 c(std::clamp(p.x(), mn.x(), mx.x()), std::clamp(p.y(), mn.y(), mx.y()),
                  std::clamp(p.z(), mn.z(), mx.z()));
      return (p - c).length();
    }
  }
}

bool LayerIn(const Collider& c, uint32_t mask) {
  int layer = c.gameObject().layer;
  // The range is tested before the shift because shifting a 32-bit value by a negative count or by
  // 32 and more is undefined. Layer 5 tests bit value 32 of the mask.
  return layer >= 0 && layer < 32 && (mask & (1u << layer));
}

}  // namespace

namespace {

// Gathers the nearest accepted hit of one ray: needsCollision turns away whole objects before
// their shapes are tested, and addSingleResult judges what was hit. A null best afterwards means
// nothing was accepted.
struct LayerRay final : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  bool triggers;
  Collider* best = nullptr;
  btVector3 normal{0, 1, 0};
  LayerRay(uint32_t m, bool t) : mask(m), triggers(t) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* info = o ? static_cast<const ProxyInfo*>(o->getUserPointer()) : nullptr;
    if (!info) return false;
    if (info->trigger && !triggers) return false;
    if (info->collider) return LayerIn(*info->collider, mask);
    return true;  // a compound body: its parts are judged one by one
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // On equal fractions the hit found first stays. The returned fraction is the limit beyond
    // which Bullet may drop later hits.
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    auto* info = static_cast<const ProxyInfo*>(r.m_collisionObject->getUserPointer());
    Collider* c = info ? info->collider : nullptr;
    if (!c) {
      // For a compound body Bullet reports the child's index in the triangle field.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      c = ColliderOf(r.m_collisionObject, child);
      // A part on an unwanted layer leaves the closest fraction as it was, so the ray can still
      // hit what lies behind it.
      if (!c || !LayerIn(*c, mask)) return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = c;
    // Some shape tests report the normal in the object's frame; the flag tells which, and those
    // are turned by the object's rotation.
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

/// Bullet's closest-hit ray test, but for the walk of the broadphase's trees: Bullet enters
/// every box the ray crosses up to its end, and tests each object in them; this walk, in the
/// same order, skips a box that the ray enters only beyond the closest hit found so far (with a
/// centimetre and a little more to spare for rounding), as nothing in it can be met sooner.
/// Every object it does test is tested as Bullet's own walk tests it, so the hit is the same.
void ClosestRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                btCollisionWorld::RayResultCallback& cb) {
  btTransform fromPose = btTransform::getIdentity(), toPose = btTransform::getIdentity();
  fromPose.setOrigin(from);
  toPose.setOrigin(to);
  btVector3 dir = to - from;
  dir.normalize();
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to an axis would divide by zero here, so a huge number stands in.
    inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    signs[i] = inverse[i] < 0;
  }
  // The inverse comes from a unit direction, so box entries are measured as distances along the
  // ray, not as fractions; length and reach must be in the same unit.
  const btScalar length = dir.dot(to - from);
  btScalar reach = length;  // the ray's length, then just past the closest hit
  std::vector<const btDbvtNode*> stack;
  // The broadphase keeps two trees, and reach carries over, so a hit in the first already prunes
  // the second.
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.assign(1, tree.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
      btScalar enter = 1;
      if (!btRayAabb2(from, inverse, signs, bounds, enter, 0, reach)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
        continue;
      }
      // A hit at the very start of the ray cannot be beaten.
      if (cb.m_closestHitFraction == btScalar(0)) continue;
      auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!cb.needsCollision(object->getBroadphaseHandle())) continue;
      btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                      object->getWorldTransform(), cb);
      // With length 100 and a hit at fraction 0.25, reach becomes 25.0125. While nothing is hit
      // the fraction is 1, and the minimum holds reach at 100.
      reach =
          std::min(length, cb.m_closestHitFraction * length * btScalar(1.0001) + btScalar(0.01));
    }
  }
}

struct BoxQuery final : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*> found;
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace

// On a false return hit is left untouched.
bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                            float maxDistance, uint32_t layerMask) {
  float len = glm::length(direction);
  // The negated comparisons also reject values that are not a number, which fail every ordering
  // test.
  if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return false;
  Flush();
  float reach = std::min(maxDistance, kMaxRayLength);
  Vec3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  LayerRay cb(layerMask, queriesHitTriggers);
  ClosestRay(bt_->broadphase, from, to, cb);
  if (!cb.best) return false;
  hit = RaycastHit{};
  hit.collider = cb.best;
  hit.gameObject = &cb.best->gameObject();
  hit.rigidbody = cb.best->body_;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &cb.best->transform();
  // The fraction is of the capped reach, not of maxDistance: 0.2 of a 50 unit reach is 10.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(ToVec3(cb.normal));
  return true;
}

// The broadphase first gives the objects whose bounds meet the sphere's bounding box, then each
// collider is measured against the sphere itself.
std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius,
                                                    uint32_t layerMask) {
  std::vector<Collider*> out;
  // A radius of zero is allowed and finds the shapes that contain or touch the point.
  if (!(radius >= 0) || !std::isfinite(radius)) return out;
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return out;
  Flush();
  btVector3 c = ToBt(center), r(radius, radius, radius);
  BoxQuery q;
  bt_->broadphase.aabbTest(c - r, c + r, q);
  auto consider = [&](Collider* col, const btCollisionShape& shape, const btTransform& pose) {
    if (!col || !LayerIn(*col, layerMask)) return;
    if (col->isTrigger_ && !queriesHitTriggers) return;
    if (DistanceToShape(shape, pose, c) <= radius) out.push_back(col);
  };
  for (auto* o : q.found) {
    auto* info = static_cast<const ProxyInfo*>(o->getUserPointer());
    if (!info) continue;
    if (info->collider) {
      consider(info->collider, *o->getCollisionShape(), o->getWorldTransform());
    } else if (o->getCollisionShape() && o->getCollisionShape()->isCompound()) {
      auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        auto* child = compound->getChildShape(i);
        // A child's pose is relative to its body, so the two are combined to place it in the
        // world.
        consider(static_cast<Collider*>(child->getUserPointer()), *child,
                 o->getWorldTransform() * compound->getChildTransform(i));
      }
    }
  }
  // Ordering by id makes the result independent of the broadphase's order, and puts repeats of a
  // collider side by side, as std::unique needs.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace fw
