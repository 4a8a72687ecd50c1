// The common enemy's walk-up and fight cycle: its timing, target points within and beyond the
// reach of the player, and a dead player.
#include <gtest/gtest.h>

#include "game/enemies/EnemyScene.h"

namespace fw::game::test {
namespace {

/// Times (since engagement) at which the player's hits went up.
std::vector<double> HitTimes(EnemyScene& s, GamePlay& play, double seconds) {
  std::vector<double> hits;
  double start = s.world.time.time;
  int last = play.damage;
  while (s.world.time.time - start < seconds) {
    s.world.Frame(EnemyScene::kFrame);
    if (play.damage != last) hits.push_back(s.world.time.time - start);
    last = play.damage;
  }
  return hits;
}

TEST(UsuallyEnemy, PunchesEveryTimePunchPlusOneSecondsOnceWithinReach) {
  EnemyScene s;
  GamePlay& play = s.BuildRun();
  UsuallyEnemy& e = s.Enemy({0, 0, 2});  // already within reach of the player at the origin
  e.timeAttack = 0.5f;
  e.timePunch = 0.5f;
  s.Frames(2);
  e.attack = true;
  auto hits = HitTimes(s, play, 5.2);
  // Go after timeAttack, first punch timePunch later, the blow 0.35 s into the clip.
  ASSERT_GE(hits.size(), 3u);
  EXPECT_NEAR(hits[0], 0.5 + 0.5 + 0.35, 0.06);
  EXPECT_NEAR(hits[1] - hits[0], 1.5, 0.06);
  EXPECT_NEAR(hits[2] - hits[1], 1.5, 0.06);
}

TEST(UsuallyEnemy, StartsAtOnceWithNoTimeAttackAndStopsPunchingWhenKnockedDown) {
  EnemyScene s;
  GamePlay& play = s.BuildRun();
  UsuallyEnemy& e = s.Enemy({0, 0, 2});
  e.timeAttack = 0;
  e.timePunch = 0.5f;
  s.Frames(2);
  e.attack = true;
  auto hits = HitTimes(s, play, 1.0);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0], 0.85, 0.06);
  e.death = true;  // knocked down with a Fight pending
  EXPECT_TRUE(HitTimes(s, play, 3).empty());
}

TEST(UsuallyEnemy, WalksToATargetPointBeyondReachAndStandsThere) {
  EnemyScene s;
  GamePlay& play = s.BuildRun();
  GameObject& point = s.world.CreateObject("Target");
  point.transform().SetPosition({4, 0, 6});
  UsuallyEnemy& e = s.Enemy({0, 0, 10});
  e.targetPoint = Ref<Transform>(&point.transform());
  e.timeAttack = 0;
  e.speed = 3;
  s.Frames(2);
  e.attack = true;
  s.Seconds(4);
  EXPECT_LE(glm::distance(e.transform().position(), Vec3(4, 0, 6)), 0.26f);
  EXPECT_EQ(play.damage, 0) << "the player is out of reach from there";
}

TEST(UsuallyEnemy, FightsBeforeReachingATargetPointWithinReachOfThePlayer) {
  EnemyScene s;
  GamePlay& play = s.BuildRun();
  GameObject& point = s.world.CreateObject("Target");
  point.transform().SetPosition({0, 0, 1.0f});
  UsuallyEnemy& e = s.Enemy({0, 0, 8});
  e.targetPoint = Ref<Transform>(&point.transform());
  e.timeAttack = 0;
  e.timePunch = 0.5f;
  e.speed = 3;
  s.Frames(2);
  e.attack = true;
  s.Seconds(5);
  float z = e.transform().position().z;
  EXPECT_GT(z, 1.5f) << "stopped once the player was within reach";
  EXPECT_LE(z, 2.23f);
  EXPECT_GT(play.damage, 0);
}

TEST(UsuallyEnemy, WalksLevelAtTheCapturedPlayerPosition) {
  EnemyScene s;
  s.BuildRun();
  UsuallyEnemy& e = s.Enemy({0, 0, 10});
  e.timeAttack = 0;
  e.speed = 4;
  s.Frames(2);
  e.attack = true;
  s.Frames(3);                                // Go captures the player's position
  s.rig.transform().SetPosition({0, 3, 20});  // the player moves later: the enemy does not follow
  s.Seconds(3);
  Vec3 p = e.transform().position();
  EXPECT_NEAR(p.z, 2.225f, 0.1f);
  Vec3 fwd = e.transform().forward();
  EXPECT_NEAR(fwd.y, 0.0f, 1e-4) << "the heading is levelled";
}

TEST(UsuallyEnemy, ReachingADeadPlayerOnlyStandsIdle) {
  EnemyScene s;
  GamePlay& play = s.BuildRun(1);
  play.Damage(1);  // dead
  ASSERT_TRUE(play.death);
  UsuallyEnemy& e = s.Enemy({0, 0, 5});
  e.timeAttack = 0;
  e.speed = 4;
  s.Frames(2);
  e.attack = true;
  s.Seconds(4);
  EXPECT_EQ(play.damage, 1);
  EXPECT_NEAR(e.transform().position().z, 2.225f, 0.1f) << "it slides up while idling";
}

}  // namespace
}  // namespace fw::game::test
