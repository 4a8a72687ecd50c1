// The physics queries of one world.
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/FiniteCheck.h"
#include "engine/physics/PhysicsSystem.h"

namespace fw {

// Forwards each query to the PhysicsSystem of the given world and holds no state of its own;
// without a system, queries report nothing and changes are dropped. It also holds the
// finite-number check behind the collider setters, which stops at the first bad value and returns
// false every time, but logs only while the caller's warned flag is unset.
bool physics_detail::CheckFinite(const Component& who, const char* call,
                                 std::initializer_list<float> values, bool& warned) {
  for (float v : values)
    if (!std::isfinite(v)) {
      if (!warned) {
        warned = true;
        Log::Warning(who.DebugName() + ": " + call +
                     " was given a number that is not finite; the call is ignored and the last "
                     "good values kept (said once for each body or collider)");
      }
      return false;
    }
  return true;
}

bool Physics::Raycast(World& world, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask) {
  auto* s = PhysicsSystem::Of(world);
  // Without a system this returns false and leaves hit as the caller passed it.
  return s && s->Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
                      uint32_t layerMask) {
  RaycastHit hit;
  return Raycast(world, origin, direction, hit, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(World& world, const Vec3& center, float radius,
                                              uint32_t layerMask) {
  auto* s = PhysicsSystem::Of(world);
  return s ? s->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  // The system comes from a's world alone, so both colliders should belong to the same world.
  if (auto* s = PhysicsSystem::Of(a.world())) s->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  auto* s = PhysicsSystem::Of(a.world());
  return s && s->GetIgnoreCollision(a, b);
}

Vec3 Physics::gravity(World& world) {
  auto* s = PhysicsSystem::Of(world);
  // The fallback is a constant: with no system, a value given to SetGravity is not kept and this
  // still returns -9.81 on y.
  return s ? s->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(World& world, const Vec3& g) {
  if (auto* s = PhysicsSystem::Of(world)) s->SetGravity(g);
}

}  // namespace fw
