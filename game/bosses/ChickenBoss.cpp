// The chicken boss: the throwing phase, the throws and the chickens' end with their boss.
#include "game/bosses/ChickenBoss.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "game/Tags.h"
#include "game/bosses/Chicken.h"

namespace fw::game {

void ChickenBoss::Describe(TypeBuilder<ChickenBoss>& t) {
  DescribeBoss(t);
  t.Field("timeAfterLastChicken", &ChickenBoss::timeAfterLastChicken,
          "Seconds from the last throw to the walk-up")
      .Field("chicken", &ChickenBoss::chicken, "The chicken template")
      .Field("chickenPointSpawn", &ChickenBoss::chickenPointSpawn, "Where thrown chickens appear")
      .Field("countChicken", &ChickenBoss::countChicken, "Chickens still to throw")
      .Field("powerDropForward", &ChickenBoss::powerDropForward,
             "Forward and upward parts of the throw's impulse")
      .Field("powerDropUp", &ChickenBoss::powerDropUp, "Upward part of the throw's impulse")
      .Op("SpawnChicken", &ChickenBoss::SpawnChicken,
          "One throw, from the throw clip: a chicken at the spawn point, in a random orientation, "
          "pushed forward, up and a random step sideways, left in the boss's group")
      .Op("Wave", &ChickenBoss::Wave, "Throws one chicken into the fight (from the throw clip)");
}

void ChickenBoss::CallingPhase() {
  // Its marker is kept as every kind keeps one: one made afresh each step would be drawn where
  // the template puts it, in the middle of the screen, before the marker manager places it.
  if (!wave) Invoke(&ChickenBoss::Wave, timeAttack);
  wave = true;
  if (countChicken <= 0) Invoke(&ChickenBoss::Go, timeAfterLastChicken);
}

void ChickenBoss::Wave() {
  if (countChicken <= 0) return;
  ShowWave();
  Invoke(&ChickenBoss::Wave, timeWave);
  --countChicken;
}

void ChickenBoss::SpawnChicken() {
  if (!chicken || !chickenPointSpawn) return;
  float x = float(Random::Of(world()).Range(0, 361));
  float y = float(Random::Of(world()).Range(0, 361));
  float z = float(Random::Of(world()).Range(0, 361));
  GameObject& copy =
      world().Instantiate(*chicken, chickenPointSpawn->position(), math::Euler(x, y, z));
  // Its own chickens pass through its main box from the throw on. Left to the first touch, each
  // chicken that leapt or was punched into the boss shoved it back before the pair was let go:
  // three chickens kept it walking up at a fraction of its speed.
  if (auto* thrown = copy.GetComponent<Chicken>())
    if (BoxCollider* box = MainBox()) {
      if (CapsuleCollider* body = thrown->Body()) Physics::IgnoreCollision(*box, *body);
      if (thrown->boxCollider) Physics::IgnoreCollision(*box, *thrown->boxCollider);
    }
  // Solid only once clear of the boss's hands (the chicken sees to it).
  if (auto* body = copy.GetComponent<CapsuleCollider>()) body->SetTrigger(true);
  float side = float(Random::Of(world()).Range(-1, 2));
  if (auto* body = copy.GetComponent<Rigidbody>())
    body->AddForce(
        powerDropForward * trans->forward() + powerDropUp * Vec3(0, 1, 0) + side * trans->right(),
        ForceMode::Impulse);
  if (Transform* group = trans->parent()) copy.transform().SetParent(group, true);
}

void ChickenBoss::AfterRagdollSwitch() {
  Transform* group = trans->parent();
  if (!group) return;
  for (int i = 0; i < group->childCount(); ++i) {
    GameObject& child = group->GetChild(i).gameObject();
    if (!child.CompareTag(tag::Chicken)) continue;
    if (auto* c = child.GetComponent<Chicken>()) c->death = true;
  }
}

void ChickenBoss::OtherContact(GameObject& other) {
  if (!other.CompareTag(tag::Chicken)) return;
  auto* c = other.GetComponent<Chicken>();
  BoxCollider* box = MainBox();
  CapsuleCollider* body = c ? c->Body() : nullptr;
  if (box && body) Physics::IgnoreCollision(*box, *body);
}

}  // namespace fw::game
