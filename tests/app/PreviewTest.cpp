// The level preview without its window: what it draws and names of a shipped level, the map,
// and a level file edited while it is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Preview.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/EngineTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/GameSetup.h"

namespace fw::app {
namespace {

namespace fs = std::filesystem;

std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

class PreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterEngineTypes();
    game::RegisterTypes();
  }
  void SetUp() override {
    tmp = fs::temp_directory_path() /
          ("fistway-preview-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(tmp);
    fs::create_directories(tmp / "save");
    options.saveDir = (tmp / "save").string();
    options.dataDir = AssetRoot();
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::SetQuiet(false);
    fs::remove_all(tmp);
  }
  /// A copy of the shipped assets to edit, so the shipped files are never touched.
  void UseCopyOfAssets() {
    fs::copy(AssetRoot(), tmp / "assets", fs::copy_options::recursive);
    options.dataDir = (tmp / "assets").string();
  }
  static bool HasLabel(const Preview& p, const std::string& text) {
    for (auto& l : p.labels())
      if (l.text == text) return true;
    return false;
  }
  static std::string Labels(const Preview& p) {
    std::string out;
    for (auto& l : p.labels()) out += "  " + l.text + "\n";
    return out;
  }
  fs::path tmp;
  Options options;
};

TEST_F(PreviewTest, ALevelIsShownFromItsPathsStartWithItsTriggersGroupsAndHazardsNamed) {
  options.preview = "levels/Level22";
  Preview preview(options);
  ASSERT_TRUE(preview.Load()) << preview.error();
  preview.Frame(1.0f / 60);
  EXPECT_TRUE(preview.problems().empty());
  // The eye stands at the path's first point, looking along it.
  EXPECT_NEAR(preview.eye().x, 0, 1e-3);
  EXPECT_NEAR(preview.eye().y, 1.6f, 1e-3);
  EXPECT_NEAR(preview.eye().z, 1, 1e-3);
  EXPECT_NEAR(preview.yaw(), 0, 1e-3);
  for (const char* text :
       {"start", "0: WaitForKill Group 1", "1: StopLook", "5: WaitForKill Group 4", "6: StopLook",
        "7: Finish", "Group 1: 4 UsuallyEnemy", "Group 3: CupEnemy 4 UsuallyEnemy",
        "fan, runs 4.0 s", "fan button", "door"})
    EXPECT_TRUE(HasLabel(preview, text)) << text << " is not among\n" << Labels(preview);
  // The path, the walks and the hazards' volumes are drawn.
  EXPECT_GT(preview.render().frame().lines.size(), 200u);
}

TEST_F(PreviewTest, TheMapLooksDownOnTheWholeLevelWithoutItsCeilingsAndBack) {
  options.preview = "levels/Level16.json";  // a file name does as well as the level's name
  Preview preview(options);
  ASSERT_TRUE(preview.Load()) << preview.error();
  auto ceilingsShown = [&] {
    int shown = 0;
    for (MeshRenderer* r : preview.world().FindComponents<MeshRenderer>())
      if (r->gameObject().name == "ceiling" && r->enabled()) ++shown;
    return shown;
  };
  int ceilings = ceilingsShown();
  ASSERT_GT(ceilings, 0);
  preview.ToggleMap();
  preview.Frame(1.0f / 60);
  Camera* cam = Camera::Main(preview.world());
  ASSERT_NE(cam, nullptr);
  EXPECT_LT(cam->transform().forward().y, -0.99f);
  EXPECT_EQ(ceilingsShown(), 0);
  // Every floor of the level is on the screen.
  for (MeshRenderer* r : preview.world().FindComponents<MeshRenderer>()) {
    if (r->gameObject().name.find("Cube") == std::string::npos) continue;
    for (Vec3 corner : {r->bounds().Min(), r->bounds().Max()}) {
      Vec3 p = cam->WorldToScreenPoint(corner);
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, preview.world().screenSize.x);
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, preview.world().screenSize.y);
    }
  }
  preview.ToggleMap();
  EXPECT_EQ(ceilingsShown(), ceilings);
  EXPECT_NEAR(cam->transform().position().z, preview.eye().z, 1e-3);
}

TEST_F(PreviewTest, ALevelEditedOnDiskIsReadAgainWithTheCameraWhereItWas) {
  UseCopyOfAssets();
  options.preview = "levels/Level16";
  Preview preview(options);
  ASSERT_TRUE(preview.Load()) << preview.error();
  preview.Move(Vec3(1, 0, 3));
  preview.Look(Vec2(40, 0));
  Vec3 eye = preview.eye();
  float yaw = preview.yaw();
  EXPECT_FALSE(preview.FileChanged());

  // The second group's trigger taken out: read again, the group is shown as never engaged.
  nlohmann::json level = nlohmann::json::parse(std::ifstream(preview.file()));
  auto& triggers = level["object"]["children"][2]["components"][0]["fields"]["triggers"];
  size_t second = 0;
  while (second < triggers.size() &&
         triggers[second].value("object", nlohmann::json::object()).value("ref", "") != "group2")
    ++second;
  ASSERT_LT(second, triggers.size());
  triggers.erase(second);
  std::ofstream(preview.file()) << level.dump(1);
  EXPECT_TRUE(preview.FileChanged());
  ASSERT_TRUE(preview.Load()) << preview.error();
  EXPECT_FALSE(preview.FileChanged());
  preview.Frame(1.0f / 60);
  EXPECT_EQ(preview.loads(), 2);
  EXPECT_EQ(preview.eye(), eye);
  EXPECT_EQ(preview.yaw(), yaw);
  EXPECT_EQ(Camera::Main(preview.world())->transform().position(), eye);
  EXPECT_TRUE(HasLabel(preview, "Group 2: DoubleEnemy 3 UsuallyEnemy (never engaged)"))
      << Labels(preview);
  ASSERT_EQ(preview.problems().size(), 1u);
  EXPECT_NE(preview.problems()[0].find("Group 2: no path trigger engages this group"),
            std::string::npos)
      << preview.problems()[0];

  // A file half written (or mistyped) is not shown: the last good reading stays, with why.
  std::ofstream(preview.file()) << level.dump(1).substr(0, 300);
  EXPECT_FALSE(preview.Load());
  EXPECT_NE(preview.error().find("Level16.json: /: not valid JSON"), std::string::npos)
      << preview.error();
  preview.Frame(1.0f / 60);
  EXPECT_TRUE(HasLabel(preview, "5: Finish")) << Labels(preview);
  EXPECT_EQ(preview.eye(), eye);
}

}  // namespace
}  // namespace fw::app
