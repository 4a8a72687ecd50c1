// The hazards' shared helpers.
#include "game/hazards/HazardKit.h"

#include "engine/core/Object.h"
#include "engine/physics/RagdollJoint.h"
#include "game/RunTotals.h"
#include "game/levels/LevelManagement.h"

namespace fw::game::hazards {

bool IsLimb(const GameObject& object) {
  return object.GetComponent<RagdollJoint>() != nullptr;
}

Scatter::Scatter(const Vec3& where) {
  // Truncates to thousandths, so 1.2345 gives 1234. Going through a signed integer keeps negative
  // coordinates well defined.
  auto bits = [](float f) { return uint32_t(int32_t(f * 1000.0f)); };
  state_ = bits(where.x) * 73856093u ^ bits(where.y) * 19349663u ^ bits(where.z) * 83492791u;
  // Xorshift never leaves zero, and a break at the origin hashes to it.
  if (state_ == 0) state_ = 1;
}

float Scatter::Range(float lo, float hi) {
  // xorshift32: plenty for where a shard flies.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly: 8388608 / 16777216 is 0.5, so Range(-2, 2) gives 0.
  return lo + (hi - lo) * float(state_ >> 8) / float(1u << 24);
}

Vec3 Scatter::In(const Vec3& lo, const Vec3& hi) {
  float z = Range(lo.z, hi.z);
  float y = Range(lo.y, hi.y);
  float x = Range(lo.x, hi.x);
  return {x, y, z};
}

void SetOff(World& world, std::string_view component) {
  // A fan running from the level data would count twice: once in the copy built silently at
  // start, once in the copy played.
  if (LevelManagement* levels = LevelManagement::Of(world); levels && levels->BuildingSilently())
    return;
  RunTotals::Of(world).HazardSetOff(component);
}

}  // namespace fw::game::hazards
