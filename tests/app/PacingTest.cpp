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
};

/// Plays level `level` with the autopilot at kSeed and times its fights.
Pace Play(int level) {
  Pace pace;
  double startedAt = -1, lullFrom = 0;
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
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Pacing, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace fw::app
