// The bridge between the physics system and Bullet: the Bullet world one level runs in, the
// pairing hooks Bullet calls back, and the conversions between objects' poses and Bullet's.
//
// Internal to engine/physics: the physics system's own files include it, game code never does.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <utility>
#include <vector>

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
/// `pose * btTransform(identity, offset)`, bit for bit, without the matrix product: every
/// held bone and its trigger is moved through it at every step. Multiplying a basis by the
/// identity keeps each element as it is, except a zero, whose sign the product's sum of zero
/// terms decides (negative only when every element of its row is).
inline btTransform Shifted(const btTransform& pose, const btVector3& offset) {
  const btMatrix3x3& a = pose.getBasis();
  // Element (i, j) of the product is 1 * a[i][j] + 0 * a[i][k] + 0 * a[i][l]: a[i][j] itself
  // unless it is a zero, which stays negative only when all three terms are negative zeros.
  auto zero = [](const btVector3& row) {
    bool negative = std::signbit(row.x()) & std::signbit(row.y()) & std::signbit(row.z());
    return negative ? btScalar(-0.0f) : btScalar(0.0f);
  };
  auto kept = [](btScalar x, btScalar zero) { return x != 0 ? x : zero; };
  btScalar z0 = zero(a[0]), z1 = zero(a[1]), z2 = zero(a[2]);
  // The origin is the product's own: the pose applied to the offset.
  return btTransform(btMatrix3x3(kept(a[0].x(), z0), kept(a[0].y(), z0), kept(a[0].z(), z0),
                                 kept(a[1].x(), z1), kept(a[1].y(), z1), kept(a[1].z(), z1),
                                 kept(a[2].x(), z2), kept(a[2].y(), z2), kept(a[2].z(), z2)),
                     pose(offset));
}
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
  /// The object poses that held bones (kinematic bodies asleep, of triggers only) were last
  /// moved to and that their Bullet bodies have not taken yet: nothing reads those bodies but a
  /// caller of the body, a change of its motion or pairs, or a joint acting on it, and each of
  /// those takes its pose first (`PhysicsSystem::Pay`), as the sync itself would have written it.
  std::vector<std::pair<const Rigidbody*, btTransform>> owed;
  size_t owedHoles = 0;
};

}  // namespace fw
