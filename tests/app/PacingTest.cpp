// The pace of every level as the autopilot plays it: how soon after Start the first fight is
// on, and the longest stretch of the run with no fight on, the run from the last fight to the
// finish included. Each level is its own test, so they run side by side; each prints its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/GameSetup.h"
#include "game/enemies/EnemyBody.h"
#include "game/player/GamePlay.h"
#include "tests/app/LevelPlay.h"

namespace fw::app {
namespace {

/// Level 1's first fight starts within this many seconds of Start.
constexpr double kFirstFightBy = 3.0;
/// No level runs longer than this without a fight on.
constexpr double kLongestLull = 6.0;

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
  bool won = false;
  double firstFight = -1;  // seconds from Start; -1 for none
  double longestLull = 0;  // seconds, the finish run included
  double finishRun = 0;    // seconds from the end of the last fight to the end of the level
};

/// Plays level `level` with the autopilot at seed 1 and times its fights.
Pace Play(int level) {
  Pace pace;
  double startedAt = -1, lullFrom = 0;
  pace.won = test::PlayLevel(level, 1, [&](World& world) {
    game::LevelStatus status = game::CurrentLevel(world);
    game::GamePlay* play = game::GamePlay::Current(world);
    if (!play) return true;
    double now = world.time.time;
    if (status.won || status.failed) {
      if (startedAt >= 0) {
        pace.finishRun = now - lullFrom;
        pace.longestLull = std::max(pace.longestLull, pace.finishRun);
      }
      return false;
    }
    if (!play->start) return true;
    if (startedAt < 0) startedAt = lullFrom = now;
    if (!FightOn(world)) return true;
    if (pace.firstFight < 0) pace.firstFight = now - startedAt;
    pace.longestLull = std::max(pace.longestLull, now - lullFrom);
    lullFrom = now;
    return true;
  });
  return pace;
}

class Pacing : public ::testing::TestWithParam<int> {};

TEST_P(Pacing, AFightIsOnSoonAfterStartAndNeverLongAfterTheLast) {
  int level = GetParam();
  Pace pace = Play(level);
  std::printf(
      "pacing: level %d: first engagement %.1f s after Start, longest gap %.1f s (the run from "
      "the last fight to the finish %.1f s)\n",
      level, pace.firstFight, pace.longestLull, pace.finishRun);
  std::fflush(stdout);
  RecordProperty("firstEngagement", std::to_string(pace.firstFight));
  RecordProperty("longestGap", std::to_string(pace.longestLull));
  EXPECT_TRUE(pace.won) << "the autopilot wins the level";
  EXPECT_GE(pace.firstFight, 0) << "an enemy came into play";
  if (level == 1) {
    EXPECT_LE(pace.firstFight, kFirstFightBy);
  }
  EXPECT_LE(pace.longestLull, kLongestLull);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Pacing, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace fw::app
