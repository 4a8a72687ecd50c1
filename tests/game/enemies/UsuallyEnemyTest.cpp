// The common enemy's walk-up and fight cycle: its timing, target points within and beyond the
// reach of the player, and a dead player.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "game/enemies/EnemyScene.h"
#include "game/player/ObjectGroup.h"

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

TEST(UsuallyEnemy, SwingsAudiblyBeforeEachBlowLandsAndNotOnceDown) {
  EnemyScene s;
  auto& audio = s.world.AddSystem<AudioSystem>(s.world);
  GamePlay& play = s.BuildRun();
  UsuallyEnemy& e = s.Enemy({0, 0, 2});
  e.timeAttack = 0.2f;
  e.timePunch = 0.5f;
  s.Frames(2);
  e.attack = true;
  auto hits = HitTimes(s, play, 3.4);
  std::vector<double> swings;
  for (const PlayedSound& p : audio.played().entries())
    if (p.clip == "swing") swings.push_back(p.time);
  ASSERT_EQ(hits.size(), 2u);
  ASSERT_EQ(swings.size(), hits.size()) << "one swish per blow";
  double start = s.world.time.time - 3.4;
  for (size_t i = 0; i < hits.size(); ++i) {
    double lead = hits[i] - (swings[i] - start);
    EXPECT_GT(lead, 0.25) << "heard well before blow " << i << " lands";
    EXPECT_LT(lead, 0.6) << "and still part of it";
  }
  e.death = true;
  HitTimes(s, play, 3);
  int after = 0;
  for (const PlayedSound& p : audio.played().entries()) after += p.clip == "swing";
  EXPECT_EQ(after, int(swings.size())) << "a body that is down makes no swish";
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

TEST(UsuallyEnemy, GoesOnFromATargetPointBeyondReachToThePlayerInAFightThatHoldsTheRun) {
  // The point lies 7.2 from the player at the origin. In a fight the run stops for, the enemy
  // passes through it, walks on to where the player is by then and hits him; in a fight the
  // run passes through, it waits at its point for the player to come by.
  struct Row {
    const char* how;
    bool holdsRun;
    Vec3 playerLater;  // where the player stands once the enemy is on its way
    bool hits;
  };
  const Row rows[] = {
      {"a fight that holds the run", true, {0, 0, 0}, true},
      {"a player who moved since the walk-up began", true, {-3, 0, 2}, true},
      {"a fight the run passes through", false, {0, 0, 0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    EnemyScene s;
    GamePlay& play = s.BuildRun();
    GameObject& point = s.world.CreateObject("Target");
    point.transform().SetPosition({4, 0, 6});
    GameObject& group = s.world.CreateObject("Group");
    UsuallyEnemy& e = s.Enemy({0, 0, 10});
    e.transform().SetParent(&group.transform(), true);
    group.AddComponent<ObjectGroup>();
    e.targetPoint = Ref<Transform>(&point.transform());
    e.timeAttack = 0;
    e.timePunch = 0.5f;
    e.speed = 3;
    s.Frames(2);
    if (row.holdsRun)
      play.WaitForKill(&group.transform());
    else
      play.ForKill(&group.transform());
    ASSERT_TRUE(e.attack);
    s.Frames(3);  // Go captures the player's position
    // The run carries the player along: he stands where the path's point is.
    if (play.target)
      play.target->SetPosition(row.playerLater);
    else
      s.rig.transform().SetPosition(row.playerLater);
    double start = s.world.time.time;
    double at = s.RunUntil(
        [&] { return glm::distance(e.transform().position(), Vec3(4, 0, 6)) <= 0.26f; }, 3);
    EXPECT_LT(at - start, 3) << "it walks to its point first";
    s.Seconds(5);
    ASSERT_LE(glm::distance(s.rig.transform().position(), row.playerLater), 1e-3f);
    if (row.hits) {
      EXPECT_LE(glm::distance(e.transform().position(), row.playerLater), 2.23f);
      EXPECT_GT(play.damage, 0) << "it reached the player and hit him";
    } else {
      EXPECT_LE(glm::distance(e.transform().position(), Vec3(4, 0, 6)), 0.26f);
      EXPECT_EQ(play.damage, 0);
    }
  }
}

TEST(UsuallyEnemy, StandsAtATargetPointBeyondReachOfADeadPlayer) {
  EnemyScene s;
  GamePlay& play = s.BuildRun(1);
  play.Damage(1);
  GameObject& point = s.world.CreateObject("Target");
  point.transform().SetPosition({4, 0, 6});
  UsuallyEnemy& e = s.Enemy({0, 0, 10});
  e.targetPoint = Ref<Transform>(&point.transform());
  e.timeAttack = 0;
  e.speed = 3;
  s.Frames(2);
  e.attack = true;
  s.Seconds(5);
  EXPECT_LE(glm::distance(e.transform().position(), Vec3(4, 0, 6)), 0.26f);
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
