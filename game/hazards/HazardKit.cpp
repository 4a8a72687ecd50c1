// The hazards' shared helpers.
#include "game/hazards/HazardKit.h"

#include "engine/core/Object.h"
#include "engine/physics/RagdollJoint.h"
#include "game/RunTotals.h"
#include "game/enemies/EnemyBody.h"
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

void SetOff(World& world, std::string_view component) {
  RunTotals::Of(world).HazardSetOff(component);
}

}  // namespace fw::game::hazards
