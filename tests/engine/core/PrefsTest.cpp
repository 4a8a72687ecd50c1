// Stored settings: round trip, atomic replacement, and the unreadable-file path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

struct PrefsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("fistway-prefs-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override {
    fs::remove_all(dir);
    Log::SetQuiet(true);
  }
  void TearDown() override {
    fs::remove_all(dir);
    Log::SetQuiet(false);
  }
  std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(PrefsTest, ValuesSurviveANewStoreOnTheSameFolder) {
  {
    Prefs p(FilePrefsBacking(dir.string()));
    EXPECT_EQ(p.GetInt("CurrentLevelCount", 7), 7);
    p.SetInt("CurrentLevelCount", 3);
    p.SetInt("LastLevelIndex", -1);
  }
  Prefs again(FilePrefsBacking(dir.string()));
  EXPECT_EQ(again.GetInt("CurrentLevelCount"), 3);
  EXPECT_EQ(again.GetInt("LastLevelIndex"), -1);
  EXPECT_TRUE(again.HasKey("LastLevelIndex"));
  again.DeleteKey("LastLevelIndex");
  EXPECT_FALSE(Prefs(FilePrefsBacking(dir.string())).HasKey("LastLevelIndex"));
}

TEST_F(PrefsTest, TheFileIsAlwaysTheOldOrTheNewContent) {
  Prefs p(FilePrefsBacking(dir.string()));
  p.SetInt("a", 1);
  std::string old = Read(dir / "prefs.json");
  // A crash between writing the temporary file and renaming it leaves the old file intact.
  std::ofstream(dir / "prefs.json.tmp") << "{\"a\": 2, \"b\"";
  EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("a"), 1);
  EXPECT_EQ(Read(dir / "prefs.json"), old);
  p.SetInt("a", 2);
  EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("a"), 2);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, AnUnreadableFileIsReportedKeptAsideAndReplacedByDefaults) {
  const char* bad[] = {"{\"a\": 1", "[1, 2]", "{\"a\": \"x\"}", "{\"a\": 1.5}",
                       "{\"a\": 99999999999}", "\xff\xfe garbage"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    fs::create_directories(dir);
    fs::remove(dir / "prefs.json.corrupt");
    std::ofstream(dir / "prefs.json") << text;
    LogCapture log;
    Prefs p(FilePrefsBacking(dir.string()));
    EXPECT_EQ(p.GetInt("a", 5), 5);
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("prefs.json.corrupt"), std::string::npos);
    EXPECT_EQ(Read(dir / "prefs.json.corrupt"), text);
    p.SetInt("a", 6);
    EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("a"), 6);
  }
}

}  // namespace
}  // namespace fw
