// The bridge between the physics system and Bullet: the Bullet world one level runs in, the
// pairing hooks Bullet calls back, and the conversions between objects' poses and Bullet's.
//
// Internal to engine/physics: the physics system's own files include it, game code never does.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace fw {

namespace physics_detail {

/// An object's pose (position and rotation, no scale) as a Bullet transform.
btTransform ObjectPose(const Transform& t);
/// The scale a collider's shape is built with: its object's lossy scale, made positive.
Vec3 ShapeScale(const Collider& c);
/// The pose of a collider's shape: its object's pose moved to the (scaled) centre; the first
/// form takes the object's pose when the caller has it already.
btTransform ColliderPose(const Collider& c, const btTransform& objectPose);
btTransform ColliderPose(const Collider& c);
/// The collider behind a Bullet object, or behind child `childIndex` of a compound body.
Collider* ColliderOf(const btCollisionObject* o, int childIndex);

/// The broadphase's pair filter: objects the layer built are judged by its pairing rule,
/// anything else by Bullet's filter groups.
struct PairFilter final : btOverlapFilterCallback {
  const PhysicsSystem* system = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// The dispatcher's near callback: a pair whose exact bounds do not overlap (the broadphase
/// keeps pairs until their padded bounds part) skips the narrow phase, and the points it kept
/// go, as the narrow phase would drop them at that distance.
void ExactBoundsNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

/// Points Bullet's compound child-pair hooks (process-wide function pointers without user
/// data) at the filter that asks the system of the two colliders themselves.
void InstallChildPairFilter();

}  // namespace physics_detail

/// One Bullet dynamics world: a level's simulation.
struct PhysicsSystem::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  physics_detail::PairFilter filter;
};

}  // namespace fw
