// The game's part of the run-state report: every enemy and chicken by kind, place and flags,
// and the markers shown with the enemy each points at (the elevator's number is read from a
// shipped level by tests/e2e/headless_state.sh).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameSetup.h"
#include "game/bosses/BossScene.h"

namespace fw::game::test {
namespace {

/// The report's entry for the enemy object named `name`.
const nlohmann::json& Entry(const nlohmann::json& state, const std::string& name) {
  static const nlohmann::json none;
  for (const auto& e : state["enemyList"])
    if (e["name"] == name) return e;
  ADD_FAILURE() << "no entry for " << name << " in " << state["enemyList"].dump();
  return none;
}

TEST(StateReport, NamesEachEnemyWithItsKindPlaceAndFlagsAndEachMarkerWithItsEnemy) {
  BossScene s;
  s.BuildRun();
  GameObject& group = s.Group("Group A");
  auto named = [&](EnemyBody& e, const char* name) -> EnemyBody& {
    e.gameObject().name = name;
    e.transform().SetParent(&group.transform(), true);
    if (auto* walker = dynamic_cast<WalkUpEnemy*>(&e)) walker->timeAttack = 100;  // stays put
    return e;
  };
  EnemyBody& ahead = named(s.Enemy({0, 0, 6}), "ahead");
  EnemyBody& behind = named(s.Enemy({1, 0, -8}), "behind");  // the camera looks along +Z
  EnemyBody& waiting = named(s.Enemy({-3, 0, 10}), "waiting");
  EnemyBody& down = named(s.Spawn<DoubleEnemy>({3, 0, 8}), "down");
  EnemyBody& dead = named(s.Enemy({-1, 0, 4}), "dead");
  Chicken& chicken = s.SpawnChicken({2, 0, 5});
  chicken.gameObject().name = "chicken";
  s.Frames(2);
  for (EnemyBody* e : {&ahead, &behind, &down, &dead}) e->attack = true;
  down.death = true;
  dead.death = true;
  chicken.death = true;
  s.Seconds(1.5);  // the dead body comes to lie on the floor

  nlohmann::json state;
  FillState(state, s.world);
  ASSERT_EQ(state["enemyList"].size(), 6u) << state["enemyList"].dump();
  struct Row {
    const char* name;
    const char* kind;
    const char* status;
    bool death, deathFull, floor, engaged;
  };
  for (const Row& r : {Row{"ahead", "UsuallyEnemy", "alive", false, false, false, true},
                       Row{"behind", "UsuallyEnemy", "alive", false, false, false, true},
                       Row{"waiting", "UsuallyEnemy", "alive", false, false, false, false},
                       Row{"down", "DoubleEnemy", "down", true, false, true, true},
                       Row{"dead", "UsuallyEnemy", "dead", true, true, true, true}}) {
    const nlohmann::json& e = Entry(state, r.name);
    EXPECT_EQ(e["kind"], r.kind) << r.name;
    EXPECT_EQ(e["status"], r.status) << r.name;
    EXPECT_EQ(e["death"], r.death) << r.name;
    EXPECT_EQ(e["deathFull"], r.deathFull) << r.name;
    EXPECT_EQ(e["floor"], r.floor) << r.name;
    EXPECT_EQ(e["engaged"], r.engaged) << r.name;
    EXPECT_EQ(e["group"], "Group A") << r.name;
  }
  const nlohmann::json& c = Entry(state, "chicken");
  EXPECT_EQ(c["kind"], "Chicken");
  EXPECT_EQ(c["death"], true);
  Vec3 at = waiting.transform().position();
  EXPECT_EQ(Entry(state, "waiting")["position"], nlohmann::json({at.x, at.y, at.z}));

  // The one engaged enemy out of view has the one marker, and the marker names its entry.
  ASSERT_EQ(state["markers"].size(), 1u) << state["markers"].dump();
  const nlohmann::json& marker = state["markers"][0];
  EXPECT_EQ(marker["name"], "behind");
  int index = marker["enemy"];
  ASSERT_GE(index, 0);
  EXPECT_EQ(state["enemyList"][size_t(index)]["name"], "behind");
  EXPECT_EQ(marker["screen"].size(), 2u);
  EXPECT_FALSE(state.contains("elevatorNumber")) << "no elevator in this room";
}

}  // namespace
}  // namespace fw::game::test
