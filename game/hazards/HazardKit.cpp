// The hazards' shared helpers.
#include "game/hazards/HazardKit.h"

#include "engine/core/Object.h"
#include "engine/physics/RagdollJoint.h"
#include "game/RunTotals.h"
#include "game/enemies/EnemyBody.h"
#include "game/levels/LevelManagement.h"
#if __has_include("game/enemies/DoubleEnemy.h")
#include "game/enemies/DoubleEnemy.h"
#define FISTWAY_HAS_DOUBLE_ENEMY 1
#endif

namespace fw::game::hazards {

bool IsLimb(const GameObject& object) {
  return object.GetComponent<RagdollJoint>() != nullptr;
}

EnemyBody* KindAbove(GameObject& object, std::string_view kind) {
  for (GameObject* o = &object; o; o = o->parent())
    for (auto* body : o->GetComponents<EnemyBody>())
      if (body->type().name == kind) return body;
  return nullptr;
}

bool IsDouble(const EnemyBody& enemy) {
  return enemy.type().name == std::string_view("DoubleEnemy");
}

void SetDeathFull([[maybe_unused]] EnemyBody& enemy) {
#ifdef FISTWAY_HAS_DOUBLE_ENEMY
  if (auto* d = dynamic_cast<DoubleEnemy*>(&enemy)) d->deathFull = true;
#endif
}

Scatter::Scatter(const Vec3& where) {
  auto bits = [](float f) { return uint32_t(int32_t(f * 1000.0f)); };
  state_ = bits(where.x) * 73856093u ^ bits(where.y) * 19349663u ^ bits(where.z) * 83492791u;
  if (state_ == 0) state_ = 1;
}

float Scatter::Range(float lo, float hi) {
  // xorshift32: plenty for where a shard flies.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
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
