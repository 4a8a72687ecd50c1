// The record of each level's run: what the end panels say, the best time kept with the progress
// (lower is better, never overwritten by a slower run), and the list of ended levels.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "game/RunTotals.h"
#include "game/levels/LevelLog.h"
#include "game/player/PlayerScene.h"

namespace fw::game::test {
namespace {

TEST(LevelLog, TheReportSaysWhatWasKnockedOutTheTimesAndWhatDidTheDamage) {
  auto run = [](bool won, double time, LevelRun::Counts kos, LevelRun::Counts hits,
                LevelRun::Counts hazards, double bestBefore, bool newBest) {
    LevelRun r;
    r.ended = true;
    r.won = won;
    r.time = time;
    r.knockedOut = std::move(kos);
    r.playerHits = std::move(hits);
    // Adds up the hits by kind, so 3 from brawlers and 1 from a cup give 4. It reads r.playerHits
    // because the parameter has already been moved from.
    for (auto& [k, v] : r.playerHits) r.hits += v;
    r.hazards = std::move(hazards);
    r.bestBefore = bestBefore;
    r.newBest = newBest;
    return r;
  };
  struct Row {
    const char* what;
    LevelRun run;
    const char* text;
  };
  // Times are cut to tenths, not rounded: 9.16 reads 9.1. From a minute on they read as minutes
  // and seconds, so 72.5 is 1:12 and 80 is 1:20. A win does not mention hits taken: the third row
  // has one from a cup, and its text leaves it out.
  const Row rows[] = {
      {"a first win, one kind", run(true, 9.16, {{"UsuallyEnemy", 3}}, {}, {}, 0, true),
       "Knock-outs: 3 brawlers\nTime 9.1 s - best"},
      {"a faster win, kinds and hazards",
       run(true, 72.5, {{"UsuallyEnemy", 4}, {"DoubleEnemy", 1}, {"Chicken", 2}}, {},
           {{"Vent", 1}, {"Electro", 2}}, 80.0, true),
       "Knock-outs: 7\n4 brawlers, 2 chickens, 1 tough\nTime 1:12 - new best (was 1:20)\n"
       "Hazards set off: 3"},
      {"a slower win", run(true, 12.0, {{"CupEnemy", 1}}, {{"Cup", 1}}, {}, 9.5, false),
       "Knock-outs: 1 cup thrower\nTime 12.0 s - best 9.5 s"},
      {"a loss",
       run(false, 7.3, {{"UsuallyEnemy", 1}}, {{"UsuallyEnemy", 3}, {"Cup", 1}}, {}, 0, false),
       "Hits taken: 4\nfrom 3 brawlers, 1 cup\nKnock-outs: 1\nTime 7.3 s"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ReportText(row.run), row.text);
  }
}

struct LogScene : PlayerScene {
  LevelLog& log = canvas.AddComponent<LevelLog>();
  /// A level copy played for `seconds` of game time, then won (or lost).
  const LevelRun& Play(double seconds, bool win, int hits = 0) {
    GamePlay& play = Build();
    Frames(2);
    play.start = true;
    Frames(1);
    // The hits go straight into the totals, so they are counted without costing the player any
    // health.
    for (int i = 0; i < hits; ++i) RunTotals::Of(world).PlayerHit("UsuallyEnemy");
    // The condition is never true, so this simply plays for the full time.
    RunUntil([] { return false; }, seconds);
    if (win)
      play.Finish();
    else
      play.Damage(play.playerHealth);
    Frames(2);
    // The copy goes only with the next frame, which has to run before the following Build. The
    // result is a reference into the list of ended levels, so the tests copy it before they play
    // again.
    world.Destroy(*levelCopy);
    Frames(1);
    return LevelResults::Of(world).ended().back();
  }
};

TEST(LevelLog, TheBestTimeIsTheLowestWonAndEveryEndedLevelIsListed) {
  LogScene s;
  Prefs& prefs = Prefs::Of(s.world);
  const std::string key = LevelResults::BestTimeKey(0);
  LevelRun first = s.Play(5, true);
  EXPECT_TRUE(first.won);
  EXPECT_NEAR(first.time, 5, 0.1);
  EXPECT_TRUE(first.newBest);
  // The best time is stored in whole milliseconds: 5 s is kept as about 5000, and divided by 1000
  // it gives the seconds in bestBefore.
  int best = prefs.GetInt(key);
  EXPECT_NEAR(best, 5000, 100);

  LevelRun slower = s.Play(8, true);
  EXPECT_FALSE(slower.newBest);
  EXPECT_NEAR(slower.bestBefore, best / 1000.0, 1e-9);
  EXPECT_EQ(prefs.GetInt(key), best) << "a slower win kept the best";

  // One second is shorter than the best so far, so only the loss can keep it from being stored.
  LevelRun lost = s.Play(1, false, 2);
  EXPECT_FALSE(lost.won);
  EXPECT_EQ(lost.hits, 2);
  EXPECT_EQ(prefs.GetInt(key), best) << "a fast loss is no best time";

  LevelRun faster = s.Play(3, true);
  EXPECT_TRUE(faster.newBest);
  EXPECT_NEAR(prefs.GetInt(key), 3000, 100);

  // All four runs are listed in the order played, the slower win and the loss included.
  const auto& ended = LevelResults::Of(s.world).ended();
  ASSERT_EQ(ended.size(), 4u);
  EXPECT_EQ((std::vector<bool>{ended[0].won, ended[1].won, ended[2].won, ended[3].won}),
            (std::vector<bool>{true, true, false, true}));
}

// Here start is never set, unlike in Play, so the death alone must not make an entry.
TEST(LevelLog, ALevelNotStartedIsNotListed) {
  LogScene s;
  GamePlay& play = s.Build();
  s.Frames(5);
  play.Damage(play.playerHealth);  // dead before the start button: no run to report
  s.Frames(3);
  EXPECT_TRUE(LevelResults::Of(s.world).ended().empty());
}

}  // namespace
}  // namespace fw::game::test
