// The Bullet bridge: poses, the collider behind a Bullet object, and the pairing hooks.
#include "engine/physics/BulletBridge.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace fw::physics_detail {

namespace {

/// Pairs of particular colliders inside compound bodies are filtered here, since the
/// broadphase only sees whole bodies.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  if (!c0 || !c1) return true;
  return !PhysicsSystem::IgnoredInItsWorld(*c0, *c1);
}

}  // namespace

btTransform ObjectPose(const Transform& t) {
  return ToBt(t.position(), t.rotation());
}

Vec3 ShapeScale(const Collider& c) {
  return glm::abs(c.transform().lossyScale());
}

/// The pose of a collider's shape: its object's pose moved to the (scaled) centre.
btTransform ColliderPose(const Collider& c, const btTransform& objectPose) {
  return Shifted(objectPose, ToBt(c.center() * c.transform().lossyScale()));
}
btTransform ColliderPose(const Collider& c) {
  return ColliderPose(c, ObjectPose(c.transform()));
}

Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
  auto* info = static_cast<const ProxyInfo*>(o->getUserPointer());
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  auto* shape = o->getCollisionShape();
  if (!shape || !shape->isCompound()) return nullptr;
  auto* compound = static_cast<const btCompoundShape*>(shape);
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  auto* i0 = o0 ? static_cast<const ProxyInfo*>(o0->getUserPointer()) : nullptr;
  auto* i1 = o1 ? static_cast<const ProxyInfo*>(o1->getUserPointer()) : nullptr;
  if (!i0 || !i1)
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
  return system->ShouldPair(*i0, *i1);
}

void ExactBoundsNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
  const btBroadphaseProxy* p0 = pair.m_pProxy0;
  const btBroadphaseProxy* p1 = pair.m_pProxy1;
  // The proxies hold the bounds last set; the tree the pair came from holds them padded.
  if (TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (!pair.m_algorithm) return;
  thread_local btManifoldArray manifolds;  // kept between calls: a step allocates nothing
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) manifolds[i]->clearManifold();
}

void InstallChildPairFilter() {
  gCompoundChildShapePairCallback = &ChildPairFilter;
  gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
}

}  // namespace fw::physics_detail
