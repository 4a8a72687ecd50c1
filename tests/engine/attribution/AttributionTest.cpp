// The attribution layer: masking the key, one shared instance per key, and the append-only
// record of connects in the save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/attribution/Attribution.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw::attribution {
namespace {

namespace fs = std::filesystem;

// Checks how attribution keys are masked and validated, then how connects are counted and
// recorded. An instance is looked up by world and key, and a connect appends a line to the record
// in the folder set for that world. Tests that write use a temporary folder of their own and read
// the lines back, looking for the masked key and making sure the full one is in neither the record
// nor the log.
TEST(AttributionKey, AllButTheLastFourCharactersAreMasked) {
  struct Case {
    std::string key, masked;
  };
  // Nine characters are the shortest here to show their last four; at eight or fewer the whole key
  // turns to stars, and the length stays the same.
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", std::string(28, '*') + "2345"},
      {"ABCDEFGHI", "*****FGHI"},
      {"ABCDEFGH", "********"},  // too short to show any of it
      {"AB", "**"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Attribution::MaskKey(c.key), c.masked) << c.key;
}

TEST(AttributionKey, AWellFormedKeyIs32CapitalLettersOrDigits) {
  EXPECT_TRUE(Attribution::IsWellFormedKey("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
  // The three refused keys each break one rule: 31 characters, small letters, and a dash at the
  // right length.
  EXPECT_FALSE(Attribution::IsWellFormedKey("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"));
  EXPECT_FALSE(Attribution::IsWellFormedKey("abcdefghijklmnopqrstuvwxyz012345"));
  EXPECT_FALSE(Attribution::IsWellFormedKey("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234-"));
}

struct AttributionRecordTest : ::testing::Test {
  World world;
  // The test's name is part of the path, so tests do not read each other's records. The inner
  // "save" folder is not created here.
  fs::path dir = fs::temp_directory_path() /
                 ("fistway-attribution-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) /
                 "save";
  void SetUp() override {
    // Removes the parent, so lines left by an earlier run cannot upset the counts.
    fs::remove_all(dir.parent_path());
    Log::SetQuiet(true);
  }
  void TearDown() override {
    fs::remove_all(dir.parent_path());
    Log::SetQuiet(false);
  }
  std::vector<std::string> Lines() {
    std::ifstream in(dir / Attribution::kRecordFile);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(AttributionRecordTest, EachConnectAppendsOneLineWithTheKeyMasked) {
  const std::string key = "RECORDKEY00000000000000000000A1B";
  LogCapture log;
  Attribution::SetRecordFolder(world, dir.string());
  Attribution& a = Attribution::SharedInstance(world, key);
  EXPECT_EQ(&a, &Attribution::SharedInstance(world, key));
  // The count is compared with its value before the connects, so the check does not depend on
  // where it starts.
  int before = a.connectCount();
  a.Connect();
  a.Connect();
  EXPECT_EQ(a.connectCount(), before + 2);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  for (auto& l : lines) {
    EXPECT_NE(l.find("key " + Attribution::MaskKey(key)), std::string::npos) << l;
    EXPECT_EQ(l.find(key), std::string::npos) << l;
  }
  EXPECT_FALSE(log.texts().empty());
  for (auto& l : log.texts()) EXPECT_EQ(l.find(key), std::string::npos) << l;

  // A later run appends to what is there and never rewrites it.
  Attribution::SetRecordFolder(world, dir.string());
  // Setting the folder again stands in for a new run. The third line must come after the first
  // two, with the first unchanged.
  a.Connect();
  auto again = Lines();
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0], lines[0]);
}

TEST_F(AttributionRecordTest, AMalformedKeyIsReportedMaskedAndConnectsStillRecord) {
  const std::string key = "not-a-key-but-a-secret";
  LogCapture log;
  Attribution::SetRecordFolder(world, dir.string());
  Attribution::SharedInstance(world, key).Connect();
  ASSERT_EQ(log.warnings().size(), 1u);
  EXPECT_NE(log.warnings()[0].find(Attribution::MaskKey(key)), std::string::npos);
  // Masking leaves just the last four characters, "cret", so the word "secret" must not turn up in
  // any logged text.
  for (auto& l : log.texts()) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(AttributionRecordTest, WithoutARecordFolderNothingIsWritten) {
  Attribution::SharedInstance(world, "NOFOLDER000000000000000000000000").Connect();
  EXPECT_FALSE(fs::exists(dir));
}

TEST(AttributionWorlds, TwoWorldsKeepTheirOwnInstancesAndRecordFolders) {
  const std::string key = "TWOWORLDS0000000000000000000000A";
  World first, second;
  Attribution::SetRecordFolder(first, "first-folder");
  Attribution& a = Attribution::SharedInstance(first, key);
  Attribution& b = Attribution::SharedInstance(second, key);
  EXPECT_NE(&a, &b);
  Log::SetQuiet(true);
  // An empty folder name turns recording off, so the connect below is counted without writing to
  // "first-folder".
  Attribution::SetRecordFolder(first, "");
  a.Connect();
  Log::SetQuiet(false);
  EXPECT_EQ(a.connectCount(), 1);
  EXPECT_EQ(b.connectCount(), 0);
  EXPECT_EQ(Attribution::RecordFolder(second), "") << "the other world's folder is its own";
}

}  // namespace
}  // namespace fw::attribution
