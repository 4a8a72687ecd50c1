// Conversions between the game's math types and Bullet's. Internal to engine/physics.
//
// Both frames are plain coordinates (Bullet has no handedness of its own), so vectors and
// rotations map one to one; only the quaternion component order differs.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

static_assert(sizeof(btScalar) == 4, "the Debian Bullet libraries are single precision");

namespace fw::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 ToVec3(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

}  // namespace fw::physics_detail
