// Every boss calls its men before it goes down, as the autopilot plays its level: a boss knocked
// out from an earlier fight, before its own begins, would never be seen doing what it is for.
// One test per level that holds a boss.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "game/bosses/UsuallyBoss.h"
#include "tests/app/LevelPlay.h"

namespace fw::app {
namespace {

/// The levels of the list whose template holds a boss.
std::vector<int> BossLevels() {
  std::vector<int> levels;
  std::vector<std::string> templates = test::LevelTemplates();
  for (size_t i = 0; i < templates.size(); ++i)
    if (test::ReadText(test::AssetRoot() + "/" + templates[i] + ".json")
            .find("\"templates/bosses/") != std::string::npos)
      levels.push_back(int(i) + 1);
  return levels;
}

class BossCall : public ::testing::TestWithParam<int> {};

TEST_P(BossCall, EveryBossCallsBeforeItGoesDown) {
  int level = GetParam();
  // The calls each boss had made when it went down, by the boss's object.
  std::map<const game::UsuallyBoss*, int> callsWhenDown;
  int bosses = 0;
  bool won = test::PlayLevel(level, 1, [&](World& world) {
    auto* audio = AudioSystem::Of(world);
    std::vector<game::UsuallyBoss*> found = world.FindComponents<game::UsuallyBoss>();
    bosses = std::max(bosses, int(found.size()));
    for (game::UsuallyBoss* boss : found) {
      if (!boss->death || callsWhenDown.count(boss)) continue;
      callsWhenDown[boss] = audio && boss->audioCall ? audio->played().Count(*boss->audioCall) : 0;
    }
    return true;
  });
  EXPECT_TRUE(won) << "the autopilot wins level " << level;
  EXPECT_GT(bosses, 0);
  EXPECT_EQ(int(callsWhenDown.size()), bosses) << "every boss of level " << level << " goes down";
  for (auto& [boss, calls] : callsWhenDown) {
    std::printf("boss call: level %d: %d calls before the boss went down\n", level, calls);
    EXPECT_GT(calls, 0) << "level " << level << ": the boss went down before it called";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBossLevel, BossCall, ::testing::ValuesIn(BossLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace fw::app
