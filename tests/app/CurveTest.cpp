// The difficulty curve: a skilled player (the autopilot) takes more hits on the last levels than
// on the first, and still wins every one of them. Plays the first five and the last five of the
// shipped list at one seed, each level alone, and prints their hits.
#include <gtest/gtest.h>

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

constexpr unsigned kSeed = 1;
/// Levels at each end of the list that are played.
constexpr int kEnd = 5;
/// The last levels' mean hits are at least this many above the first levels' (the levels as
/// shipped: 0 early, 2.2 late at seed 1). A fall below it means the late fights got easier
/// or the early ones harder.
constexpr double kRise = 1.5;

struct Played {
  bool won = false;
  int hits = 0;
};

Played Play(int level) {
  Played p;
  int seen = 0;  // the run's damage counts from the last cleared group: each rise is a hit
  p.won = test::PlayLevel(level, kSeed, [&](World& world) {
    if (game::GamePlay* play = game::GamePlay::Current(world)) {
      if (play->damage > seen) p.hits += play->damage - seen;
      seen = play->damage;
    }
    return true;
  });
  return p;
}

TEST(Curve, TheLastLevelsCostTheAutopilotMoreHitsThanTheFirstAndAllAreWon) {
  const int count = int(test::LevelTemplates().size());
  ASSERT_GE(count, 2 * kEnd) << "the list is too short to have two ends";
  std::vector<int> levels;
  for (int i = 1; i <= kEnd; ++i) levels.push_back(i);
  for (int i = count - kEnd + 1; i <= count; ++i) levels.push_back(i);
  double early = 0, late = 0;
  std::string table;
  for (int level : levels) {
    Played p = Play(level);
    EXPECT_TRUE(p.won) << "level " << level << ", seed " << kSeed << ": not won (" << p.hits
                       << " hits)";
    (level <= kEnd ? early : late) += p.hits;
    table += " " + std::to_string(level) + ":" + std::to_string(p.hits);
  }
  early /= kEnd;
  late /= kEnd;
  std::printf("curve: hits by level at seed %u:%s; mean %.1f early, %.1f late\n", kSeed,
              table.c_str(), early, late);
  std::fflush(stdout);
  EXPECT_GE(late - early, kRise) << "hits by level:" << table;
}

}  // namespace
}  // namespace fw::app
