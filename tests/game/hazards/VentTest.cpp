// The fan and its switch: what starts it, how long it runs, what it catches and lifts.
#include <gtest/gtest.h>

#include "game/bosses/ChickenBoss.h"
#include "game/hazards/ButtonVent.h"
#include "game/hazards/HazardScene.h"
#include "game/hazards/Vent.h"
#include "game/levels/LevelManagement.h"

namespace fw::game::test {
namespace {

// Switches a fan on through its `work` flag, by hand, by a button or from data, and checks how
// long it runs and what it does to enemies standing in it. The fan clears `work` itself once
// timeWork is over, so the tests wait on that flag. A catch sets an enemy's vent flag and clears
// attack; death follows later. FanRoom places its fan before building the run; the last two tests
// set up their own scene, as they need fans that are on from the start.
struct FanRoom : HazardScene {
  GameObject& fanObject = Place("Fan", {0, 0, 6});
  Vent& fan = *fanObject.GetComponent<Vent>();
  FanRoom() { BuildRun(20, 1.5f); }
  // A fan with no effects object counts as not spinning.
  bool Spinning() { return fan.effects && fan.effects->activeSelf(); }
};

TEST(Vent, AFanLeftOffNeverSpinsShowsNothingAndLeavesEnemiesAlone) {
  FanRoom s;
  UsuallyEnemy& e = s.Enemy({0, 0, 6});
  e.timeAttack = 100;
  e.attack = true;
  Quat blades = s.fan.vint->localRotation();
  s.Seconds(1);
  EXPECT_FALSE(s.Spinning());
  // An exact comparison is right here: blades that nobody turns keep the very same rotation.
  EXPECT_EQ(s.fan.vint->localRotation(), blades);
  EXPECT_FALSE(e.vent);
  EXPECT_TRUE(e.attack);
  EXPECT_EQ(s.SetOff("Vent"), 0);
}

TEST(Vent, ABodyFallingOnTheButtonStartsOneRunOfTimeWorkThatAnotherPressDoesNotLengthen) {
  FanRoom s;
  GameObject& button = s.Place("FanButton", {0, 0.05f, 3}, {-90, 0, 0});
  // Wires the button to this fan; a button may hold several.
  button.GetComponent<ButtonVent>()->vent = {Ref<Vent>(&s.fan)};
  // An upright enemy standing on it is no press.
  UsuallyEnemy& e = s.Enemy({0, 0.3f, 3});
  e.timeAttack = 100;
  s.Seconds(0.5);
  EXPECT_FALSE(s.fan.work) << "only a flying limb presses it";
  e.death = true;  // it drops onto the button
  // A point in game time, kept so that the length of the run can be measured from the press.
  double pressed = s.RunUntil([&] { return s.fan.work; }, 2);
  ASSERT_TRUE(s.fan.work);
  s.Frames(1);
  EXPECT_TRUE(s.Spinning());
  EXPECT_EQ(s.SetOff("Vent"), 1);
  s.Seconds(s.fan.timeWork * 0.5);
  // If this press restarted the run, it would last one and a half times timeWork and miss the
  // tolerance of 0.1 below.
  s.fan.work = true;  // pressed again mid-run
  double stopped = s.RunUntil([&] { return !s.fan.work; }, s.fan.timeWork + 1);
  EXPECT_NEAR(stopped - pressed, s.fan.timeWork, 0.1);
  EXPECT_FALSE(s.Spinning());
  EXPECT_EQ(s.SetOff("Vent"), 1) << "one run";
}

TEST(Vent, CatchesEveryEnemyInItsVolumeButLengthensTheirGroupsDelayOncePerRun) {
  FanRoom s;
  UsuallyEnemy& a = s.Enemy({-0.4f, 0, 6});
  UsuallyEnemy& b = s.Enemy({0.4f, 0, 6.2f});
  UsuallyEnemy& outside = s.Enemy({4, 0, 6});
  for (UsuallyEnemy* e : {&a, &b, &outside}) {
    e->timeAttack = 100;
    e->attack = true;
  }
  ObjectGroup& group = s.Group({&a, &b});
  s.fan.work = true;
  s.Seconds(0.3);
  for (UsuallyEnemy* e : {&a, &b}) {
    EXPECT_TRUE(e->vent);
    EXPECT_FALSE(e->attack);
    EXPECT_FALSE(e->death) << "dead only TimeDeathVent later";
  }
  EXPECT_FALSE(outside.vent);
  EXPECT_TRUE(outside.attack);
  // Two members of the group were caught, yet the delay grew by 1 and not by 2.
  EXPECT_FLOAT_EQ(group.dopTime, 1.0f);
  // The bodies go limp and float in the stream.
  s.Seconds(1.0);
  EXPECT_GT(a.GetRigidbodies[1]->position().y, 1.2f) << "the pelvis is lifted";
  s.Seconds(0.5);
  EXPECT_TRUE(a.death) << "TimeDeathVent after the catch";
  // A second run may lengthen a delay again.
  s.RunUntil([&] { return !s.fan.work; }, 5);
  s.fan.work = true;
  UsuallyEnemy& late = s.Enemy({0, 0, 6});
  late.timeAttack = 100;
  // Joins the group that was already lengthened once, so the total of 2 below shows that a new run
  // may add to it again.
  late.transform().SetParent(&group.transform(), true);
  s.Seconds(0.3);
  EXPECT_FLOAT_EQ(group.dopTime, 2.0f);
  EXPECT_EQ(s.SetOff("Vent"), 2);
}

TEST(Vent, TheChickenBossIsNotCaughtAndAFanWithoutAGroupAboveStillCatches) {
  FanRoom s;
  auto& boss = *s.Place("templates/bosses/ChickenBoss", {0.5f, 0, 6}).GetComponent<ChickenBoss>();
  UsuallyEnemy& loner = s.Enemy({-0.5f, 0, 6});
  // The casts give the boss and the enemy one common pointer type, which the braced list needs.
  for (WalkUpEnemy* e : {static_cast<WalkUpEnemy*>(&boss), static_cast<WalkUpEnemy*>(&loner)}) {
    e->timeAttack = 100;
    e->attack = true;
  }
  s.fan.work = true;
  s.Seconds(0.3);
  EXPECT_FALSE(boss.vent);
  EXPECT_TRUE(boss.attack);
  EXPECT_TRUE(loner.vent) << "no group to lengthen, caught all the same";
}

TEST(Vent, AFanStartedByTheSceneStopsTimeWorkAfterTheLevelStarts) {
  HazardScene s;
  GameObject* t = s.assets.LoadTemplate("templates/hazards/Fan");
  ASSERT_TRUE(t);
  // Changed on the template before the copy is made, so the fan is already on when it enters the
  // world.
  t->GetComponent<Vent>()->work = true;
  Vent& fan = *s.world.Instantiate(*t).GetComponent<Vent>();
  s.BuildRun();
  double end = s.RunUntil([&] { return !fan.work; }, fan.timeWork + 1);
  // No frame ran before the wait, so the time it returns is also the length of the run.
  EXPECT_NEAR(end, fan.timeWork, 0.05);
}

TEST(Vent, AFanRunningFromTheLevelDataCountsOnceThoughTheLevelIsBuiltTwiceAtStart) {
  // The level list builds its level silently at start and again 0.01 s later: only the copy
  // played counts in the run totals.
  HazardScene s;
  std::vector<DataError> errors;
  GameObject* level = s.assets.LoadTemplateText(
      R"({"object": {"name": "Fan Room", "children": [
          {"instance": "templates/hazards/Fan", "set": {"Vent": {"work": true}}},
          {"instance": "templates/hazards/Fan", "position": [3, 0, 0], "set": {"Vent": {"work": true}}}]}})",
      "levels/FanRoom.json", errors);
  ASSERT_TRUE(level) << (errors.empty() ? "" : errors[0].ToString());
  auto& levels = s.world.CreateObject("LevelManagement").AddComponent<LevelManagement>();
  levels.Levels.push_back({Ref<GameObject>(level), nullptr});
  s.Frames(1);
  EXPECT_TRUE(levels.BuildingSilently());
  s.Frames(4);
  EXPECT_FALSE(levels.BuildingSilently());
  int running = 0;
  // Counts only fans that are on and inside an active hierarchy, which leaves out any copy of the
  // level that is not being played.
  for (Vent* fan : s.world.FindComponents<Vent>())
    if (fan->work && fan->gameObject().activeInHierarchy()) ++running;
  EXPECT_EQ(running, 2) << "the copy played runs its fans";
  // One for each of the two fans; had the silent build been counted as well, the total would be 4.
  EXPECT_EQ(s.SetOff("Vent"), 2);
}

}  // namespace
}  // namespace fw::game::test
