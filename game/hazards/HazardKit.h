// What the hazards share: how they tell a ragdoll limb, scatter their debris, and count
// themselves in the run totals. What a hazard does to an enemy is the enemy's own answer
// (EnemyBody's kind questions), never a list of kinds here.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace fw {
class GameObject;
class World;
}  // namespace fw

namespace fw::game {

namespace hazards {

/// A ragdoll limb: an object that carries a ragdoll joint.
bool IsLimb(const GameObject& object);
/// The scatter of shards and debris. It has its own numbers, drawn from where the break
/// happens, so that a window breaking leaves the game's random draws (who attacks when) as
/// they would have been.
class Scatter {
 public:
  explicit Scatter(const Vec3& where);
  /// A number from `lo` to `hi`.
  float Range(float lo, float hi);
  /// A point in the box from `lo` to `hi`. Its three numbers are drawn one statement at a
  /// time, z first (the order the desktop build always drew them in): the arguments of one
  /// call are evaluated in an order each compiler picks for itself, which once put the browser's
  /// shards a few centimetres from the desktop's.
  Vec3 In(const Vec3& lo, const Vec3& hi);

 private:
  uint32_t state_;
};

/// Counts one setting-off of a hazard in the run totals, by its component name; not while the
/// level copy up is the one built silently at start.
void SetOff(World& world, std::string_view component);

}  // namespace hazards
}  // namespace fw::game
