// Every hazard that takes a double enemy kills it for good: knocked into it the first time, it
// never gets up again (a punch alone only stuns it).
#include <gtest/gtest.h>

#include <functional>

#include "game/enemies/DoubleEnemy.h"
#include "game/hazards/Door.h"
#include "game/hazards/Electro.h"
#include "game/hazards/FireExtinguisher.h"
#include "game/hazards/HazardScene.h"
#include "game/hazards/Vent.h"

namespace fw::game::test {
namespace {

TEST(Hazards, EveryHazardKillsADoubleEnemyForGoodAtItsFirstKnockDown) {
  struct Row {
    const char* hazard;
    Vec3 at;  // where the double enemy stands
    std::function<void(HazardScene&, DoubleEnemy&)> act;
    double seconds;  // how long the hazard may take
  };
  const Row rows[] = {
      {"the electric trap, thrown into",
       {0, 0, 2.5f},
       [](HazardScene& s, DoubleEnemy& e) {
         s.Place("ElectroPanel", {0, 1, 4.3f}, {0, 180, 0});
         s.Frames(2);
         s.Throw(e, {0, 2, 6});
       },
       5},
      {"the extinguisher, thrown into",
       {0, 0, 2.5f},
       [](HazardScene& s, DoubleEnemy& e) {
         s.Place("Extinguisher", {0, 0, 4});
         s.Frames(2);
         s.Throw(e, {0, 1, 7});
       },
       1.5},
      {"the extinguisher's blast, standing in its way",
       {0, 0, 5.2f},
       [](HazardScene& s, DoubleEnemy&) {
         GameObject& ext = s.Place("Extinguisher", {0, 0, 4});
         s.Enemy({0, 0, 6.6f}).timeAttack = 100;  // the blast's ray to him passes through
         s.Frames(3);
         ext.GetComponent<FireExtinguisher>()->effectExplosion->SetActive(true);
       },
       0.5},
      {"a running fan, standing in it",
       {0, 0, 6},
       [](HazardScene& s, DoubleEnemy&) {
         s.Place("Fan", {0, 0, 6}).GetComponent<Vent>()->work = true;
       },
       3},
      {"a glass pane, thrown through",
       {0, 0, 2.5f},
       [](HazardScene& s, DoubleEnemy& e) {
         s.Place("templates/rooms/Window", {0, 0, 4});
         s.Frames(2);
         s.Throw(e, {0, 3, 8});
       },
       1.5},
      {"a flying door, struck by",
       {0, 0, 6},
       [](HazardScene& s, DoubleEnemy& e) {
         Door& door = *s.Place("Door", {0, 0.8f, 8}, {0, 0, 0}).GetComponent<Door>();
         s.Frames(2);
         door.danger = true;
         Contact contact;
         contact.gameObject = &door.gameObject();
         contact.collider = door.gameObject().GetComponent<Collider>();
         contact.rigidbody = door.rb.get();
         e.OnContactBegin(contact);
       },
       0.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hazard);
    HazardScene s;
    s.BuildRun(20, 1.5f);
    DoubleEnemy& e = s.Spawn<DoubleEnemy>(row.at);
    e.timeAttack = 100;
    s.Frames(1);
    row.act(s, e);
    s.RunUntil([&] { return e.deathFull; }, row.seconds);
    EXPECT_TRUE(e.deathFull);
    s.Seconds(4);  // past the time a stunned double enemy takes to get up
    EXPECT_TRUE(e.death) << "it never got up";
    EXPECT_EQ(e.KnockDowns(), 1) << "at its first knock-down";
  }
}

}  // namespace
}  // namespace fw::game::test
