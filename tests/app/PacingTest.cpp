// The pace of every level as the autopilot plays it: how soon after Start the first fight is
// on, the longest stretch of the run with no fight on, the run from the last fight to the
// finish included, and the dead time: how long a cleared fight holds the run up. Each level is
// its own test, so they run side by side; each prints its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/GameSetup.h"
#include "game/enemies/DoubleEnemy.h"
#include "game/enemies/EnemyBody.h"
#include "game/player/GamePlay.h"
#include "game/player/ObjectGroup.h"
#include "game/player/SuperPunch.h"
#include "tests/app/LevelPlay.h"

namespace fw::app {
namespace {

/// Level 1's first fight starts within this many seconds of Start.
constexpr double kFirstFightBy = 3.0;
/// No level runs longer than this without a fight on.
constexpr double kLongestLull = 6.0;
/// No cleared fight holds the run up longer than this, in real seconds.
constexpr double kLongestClearedWait = 1.0;
/// No extinguisher's blast slows the game for longer than this, in real seconds.
constexpr double kLongestBlast = 2.0;
/// A double enemy up again is back at the fists within this many seconds.
constexpr double kLongestWalkBack = 1.5;
/// The seed of every play, named in each failure so it can be played again.
constexpr unsigned kSeed = 1;

/// The levels of the list, 1 to its length.
std::vector<int> Levels() {
  std::vector<int> levels;
  for (size_t i = 0; i < test::LevelTemplates().size(); ++i) levels.push_back(int(i) + 1);
  return levels;
}

/// A fight is on: the run held for a group or a passing group's enemies still to punch (as
/// the autopilot sees it), or an enemy of the group engaged last still at work (a cup thrower
/// beside the path throws while the run goes on).
bool FightOn(World& world) {
  if (game::AutopilotAim(world).engaged) return true;
  for (game::EnemyBody* e : world.FindComponents<game::EnemyBody>())
    if (e->attack && !e->otherOG && !e->CountsDead() && !e->gameObject().destroying()) return true;
  return false;
}

struct Pace {
  bool ended = false;  // won or failed within the time allowed
  bool won = false;
  double endedAt = 0;               // seconds from Start
  double firstFight = -1;           // seconds from Start; -1 for none
  double longestLull = 0;           // seconds, the finish run included
  double lullFrom = 0, lullTo = 0;  // when the longest gap began and ended, seconds from Start
  double finishRun = 0;  // seconds from the end of the last fight to the end of the level
  // Dead time: the longest wait from a held fight's last enemy counted dead to the run going
  // on (real seconds), the longest walk of a double enemy from standing up again to being back
  // at the player (within the fists' reach, or knocked down again on the way; seconds of game
  // time, as a slow motion slows it with everything else), and the longest slow motion of an
  // extinguisher's blast (real seconds).
  double longestClearedWait = 0, clearedWaitAt = 0;
  double longestWalkBack = 0, walkBackAt = 0;
  double longestBlast = 0, blastAt = 0;
  int clearedFights = 0, walksBack = 0, blasts = 0;
};

/// The distance between two points along the floor.
float Flat(Vec3 a, Vec3 b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

/// Watches the dead time of a level's play frame by frame (see Pace).
struct DeadTime {
  double clearedAt = -1;  // real time the held fight was seen cleared; -1: none pending
  double blastFrom = -1;
  struct Walk {
    Ref<game::DoubleEnemy> enemy;  // empty once the enemy is gone
    double stoodAt;                // game time
  };
  std::vector<Ref<game::DoubleEnemy>> rising;
  std::vector<Walk> walks;

  void Frame(World& world, game::GamePlay& play, Pace& pace, double startedAt) {
    double now = world.time.unscaledTime;
    // A held fight: every enemy of every group that holds the run counted dead.
    if (play.attack) {
      bool live = false;
      for (game::ObjectGroup* g : world.FindComponents<game::ObjectGroup>()) {
        if (!g->gp) continue;
        Transform& t = g->transform();
        for (int i = 0; i < t.childCount(); ++i)
          if (game::EnemyBody* e = game::ObjectGroup::Member(t.GetChild(i)))
            live = live || !e->CountsDead();
      }
      if (!live && clearedAt < 0) clearedAt = now;
      if (live) clearedAt = -1;
    } else if (clearedAt >= 0 && (play.IsFinished() || play.door ||
                                  (play.pathFollower && play.pathFollower->follow))) {
      ++pace.clearedFights;
      if (now - clearedAt > pace.longestClearedWait) {
        pace.longestClearedWait = now - clearedAt;
        pace.clearedWaitAt = world.time.time - startedAt;
      }
      clearedAt = -1;
    }
    // The double enemies getting up and walking back within the fists' reach.
    float reach = play.settingsProject ? play.settingsProject->PlayerAttackDistance() : 3;
    for (game::DoubleEnemy* d : world.FindComponents<game::DoubleEnemy>()) {
      auto was = std::find(rising.begin(), rising.end(), d);
      if (d->Rising() && was == rising.end()) rising.emplace_back(d);
      if (!d->Rising() && was != rising.end()) {
        rising.erase(was);
        if (!d->death && !d->deathFull)
          walks.push_back({Ref<game::DoubleEnemy>(d), world.time.time});
      }
    }
    for (size_t i = 0; i < walks.size(); ++i) {
      game::DoubleEnemy* d = walks[i].enemy.get();
      bool back = !d || d->gameObject().destroying() || d->death || !play.transPlayer ||
                  Flat(d->transform().position(), play.transPlayer->position()) <= reach;
      if (!back) continue;
      ++pace.walksBack;
      if (world.time.time - walks[i].stoodAt > pace.longestWalkBack) {
        pace.longestWalkBack = world.time.time - walks[i].stoodAt;
        pace.walkBackAt = world.time.time - startedAt;
      }
      walks.erase(walks.begin() + long(i--));
    }
    // An extinguisher's slow motion.
    game::SuperPunch* meter = game::SuperPunch::Shown(world);
    bool boom = meter && meter->boom;
    if (boom && blastFrom < 0) blastFrom = now;
    if (!boom && blastFrom >= 0) {
      ++pace.blasts;
      if (now - blastFrom > pace.longestBlast) {
        pace.longestBlast = now - blastFrom;
        pace.blastAt = world.time.time - startedAt;
      }
      blastFrom = -1;
    }
  }
};

/// Plays level `level` with the autopilot at kSeed and times its fights.
Pace Play(int level) {
  Pace pace;
  double startedAt = -1, lullFrom = 0;
  DeadTime dead;
  // A gap from `lullFrom` to `now` that may be the longest so far.
  auto gapTo = [&](double now) {
    if (now - lullFrom <= pace.longestLull) return;
    pace.longestLull = now - lullFrom;
    pace.lullFrom = lullFrom - startedAt;
    pace.lullTo = now - startedAt;
  };
  pace.won = test::PlayLevel(level, kSeed, [&](World& world) {
    game::LevelStatus status = game::CurrentLevel(world);
    game::GamePlay* play = game::GamePlay::Current(world);
    if (!play) return true;
    double now = world.time.time;
    if (status.won || status.failed) {
      pace.ended = true;
      if (startedAt >= 0) {
        pace.endedAt = now - startedAt;
        pace.finishRun = now - lullFrom;
        gapTo(now);
      }
      return false;
    }
    if (!play->start) return true;
    if (startedAt < 0) startedAt = lullFrom = now;
    dead.Frame(world, *play, pace, startedAt);
    if (!FightOn(world)) return true;
    if (pace.firstFight < 0) pace.firstFight = now - startedAt;
    gapTo(now);
    lullFrom = now;
    return true;
  });
  return pace;
}

/// Seconds as the figures print them, to a tenth.
std::string S(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

class Pacing : public ::testing::TestWithParam<int> {};

TEST_P(Pacing, AFightIsOnSoonAfterStartAndNeverLongAfterTheLast) {
  int level = GetParam();
  Pace pace = Play(level);
  std::printf(
      "pacing: level %d: first engagement %.1f s after Start, longest gap %.1f s (the run from "
      "the last fight to the finish %.1f s)\n",
      level, pace.firstFight, pace.longestLull, pace.finishRun);
  std::printf(
      "dead time: level %d: longest wait after a cleared fight %.2f s (of %d, at %.1f s), "
      "longest walk back %.2f s (of %d, at %.1f s), longest blast slow motion %.2f s (of %d, at "
      "%.1f s)\n",
      level, pace.longestClearedWait, pace.clearedFights, pace.clearedWaitAt, pace.longestWalkBack,
      pace.walksBack, pace.walkBackAt, pace.longestBlast, pace.blasts, pace.blastAt);
  std::fflush(stdout);
  RecordProperty("firstEngagement", std::to_string(pace.firstFight));
  RecordProperty("longestGap", std::to_string(pace.longestLull));
  const std::string run = "level " + std::to_string(level) + ", seed " + std::to_string(kSeed);
  EXPECT_TRUE(pace.ended) << run << ": the level did not end within 180 s of play";
  EXPECT_TRUE(!pace.ended || pace.won)
      << run << ": the autopilot failed the level " << S(pace.endedAt) << " after Start";
  EXPECT_GE(pace.firstFight, 0) << run << ": no enemy came into play";
  if (level == 1) {
    EXPECT_LE(pace.firstFight, kFirstFightBy)
        << run << ": the first fight came " << S(pace.firstFight) << " after Start";
  }
  EXPECT_LE(pace.longestLull, kLongestLull)
      << run << ": no fight on from " << S(pace.lullFrom) << " to " << S(pace.lullTo)
      << " after Start (" << S(pace.longestLull)
      << (pace.ended && pace.lullTo >= pace.endedAt ? ", the run from the last fight to the end"
                                                    : "")
      << ")";
  // Dead time: what the player waits through for nothing.
  EXPECT_LE(pace.longestClearedWait, kLongestClearedWait)
      << run << ": a cleared fight held the run " << pace.longestClearedWait
      << " real seconds before it went on (" << S(pace.clearedWaitAt) << " after Start)";
  EXPECT_LT(pace.longestWalkBack, kLongestWalkBack)
      << run << ": a double enemy up again took " << pace.longestWalkBack
      << " s to come back within the fists' reach (" << S(pace.walkBackAt) << " after Start)";
  EXPECT_LE(pace.longestBlast, kLongestBlast)
      << run << ": an extinguisher's slow motion lasted " << pace.longestBlast
      << " real seconds (it ended " << S(pace.blastAt) << " after Start)";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Pacing, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace fw::app
