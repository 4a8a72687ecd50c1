// The attribution connector and the other service hooks over the app's lifecycle: a connect on
// start and on each resume, none on pause; the social hook's time switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/attribution/Attribution.h"
#include "engine/core/Log.h"
#include "game/services/AttributionManager.h"
#include "game/services/SocialSdkManager.h"
#include "tests/game/services/ServicesScene.h"

namespace fw::game {
namespace {

using attribution::Attribution;
using test::kTestKey;
using test::ServicesScene;

// Quiets the log for the length of each test and turns it back on afterwards. Connects reads a
// running total, so a test compares it with a count taken earlier.
struct AttributionManagerTest : ::testing::Test {
  AttributionManagerTest() { Log::SetQuiet(true); }
  ~AttributionManagerTest() override { Log::SetQuiet(false); }
  int Connects(World& world) { return Attribution::SharedInstance(world, kTestKey).connectCount(); }
};

TEST_F(AttributionManagerTest, ConnectsOnceAtStartNoneOnPauseAndOnceOnEachResume) {
  ServicesScene s;
  LogCapture log;
  // Taken before the component exists, so the later counts are steps from it: one for the start,
  // two after the first resume, three after the second.
  int base = Connects(s.world);
  s.world.CreateObject("Attribution").AddComponent<AttributionManager>();
  EXPECT_EQ(Connects(s.world), base) << "the connect comes with the start handler, not creation";
  s.Run(0.5f);
  EXPECT_EQ(Connects(s.world), base + 1);

  s.world.Pause(true);
  s.Run(0.5f);
  EXPECT_EQ(Connects(s.world), base + 1);
  s.world.Pause(false);
  EXPECT_EQ(Connects(s.world), base + 2);
  // No frame runs between these two calls and the count, so the connect has to happen inside the
  // resume call itself.
  s.world.Pause(true);
  s.world.Pause(false);
  EXPECT_EQ(Connects(s.world), base + 3);

  for (auto& line : log.texts()) EXPECT_EQ(line.find(kTestKey), std::string::npos) << line;
}

TEST_F(AttributionManagerTest, ConnectsAreRecordedInTheSaveFolderWithTheKeyMasked) {
  ServicesScene s;
  auto save = s.root / "save";
  // Set before the component is created, so that the connect made on start is recorded too.
  Attribution::SetRecordFolder(s.world, save.string());
  s.world.CreateObject("Attribution").AddComponent<AttributionManager>();
  s.Run(0.1f);
  s.world.Pause(true);
  s.world.Pause(false);
  std::ifstream in(save / Attribution::kRecordFile);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // One line for the start and one for the resume; the pause adds none.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2);
  EXPECT_EQ(all.find(kTestKey), std::string::npos);
  // Without this check an empty record would also pass the one above.
  EXPECT_NE(all.find(Attribution::MaskKey(kTestKey)), std::string::npos);
}

// The argument tells whether the game is shown. Showing sets the scale to 1 and does not bring
// back an earlier one: 0.3 goes to 0 and then to 1, and 0.078 becomes 1 even with no hiding before
// it.
TEST(SocialSdkManager, HidingTheGameStopsTimeAndShowingItRunsTimeAtScaleOne) {
  World world;
  auto& social = world.CreateObject("Social").AddComponent<SocialSdkManager>();
  world.time.timeScale = 0.3f;
  social.OnHideGame(false);
  EXPECT_EQ(world.time.timeScale, 0.0f);
  social.OnHideGame(true);
  EXPECT_EQ(world.time.timeScale, 1.0f);
  world.time.timeScale = 0.078f;
  social.OnHideGame(true);
  EXPECT_EQ(world.time.timeScale, 1.0f);
}

}  // namespace
}  // namespace fw::game
