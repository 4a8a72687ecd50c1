// The game's view of physics queries: layer masks, ray tests, sphere overlaps, ignore pairs.
//
// These act on the physics system of the world they are given. Whether queries see
// trigger colliders is one project-wide choice, kQueriesHitTriggers: they do not, so invisible
// volumes (path triggers, held ragdoll bones, a thrown cup's first moments) never stop the punch
// aim or count as colliders of a sphere overlap. A world may still change its own setting
// (PhysicsSystem::settings.queriesHitTriggers), for tests.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class World;

/// Layer 2 is the layer that ray tests skip unless a mask asks for it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// The mask ray tests use when none is given: every layer but 2.
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
/// The project-wide choice: ray tests and overlaps pass through trigger colliders.
inline constexpr bool kQueriesHitTriggers = false;
/// Ray tests "without length limit" stop here (far beyond any room of the game).
inline constexpr float kMaxRayLength = 100000.0f;

/// The first collider a ray meets. The pointers are valid until the scene next changes; hold a
/// Ref to keep one.
struct RaycastHit {
  Collider* collider = nullptr;
  /// The collider's own object.
  GameObject* gameObject = nullptr;
  /// The body the collider belongs to, or null for a static collider.
  Rigidbody* rigidbody = nullptr;
  /// The body's transform when there is a body, else the collider's.
  Transform* transform = nullptr;
  Vec3 point{0};
  /// The surface normal at the point, facing the ray's origin.
  Vec3 normal{0, 1, 0};
  /// From the ray's origin to the point, in world units.
  float distance = 0;
};

/// Physics queries on one world. They see colliders where the last physics step left
/// them (and objects created since); a transform moved by game code is seen after the next step.
class Physics {
 public:
  /// The first collider on a layer in `layerMask` along the ray, within `maxDistance`.
  /// A zero direction hits nothing. Costs one broadphase ray walk (a few microseconds).
  static bool Raycast(World& world, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers);
  /// Whether anything on the mask lies along the ray.
  static bool Raycast(World& world, const Vec3& origin, const Vec3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers);
  /// Every collider on a layer in `layerMask` that touches the sphere, in creation order of the
  /// colliders (stable from run to run).
  static std::vector<Collider*> OverlapSphere(World& world, const Vec3& center, float radius,
                                              uint32_t layerMask = kAllLayers);
  /// Makes two particular colliders pass through each other (or collide again). Symmetric; it
  /// lasts until undone or until one of them is destroyed. Other colliders of the same bodies
  /// still collide.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);
  static Vec3 gravity(World& world);
  static void SetGravity(World& world, const Vec3& g);
};

}  // namespace fw
