// Stored settings: round trip, atomic replacement, and the unreadable-file path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Opens Prefs stores over a folder in the temporary directory and checks what reaches prefs.json,
// what a later store reads back, and what becomes of a file that cannot be used. A test usually
// writes through one store, or plants a file by hand, and then opens another store on the same
// folder, because only a new store shows what is really on disk. Loading happens while the store
// is constructed, so a planted file and a LogCapture must both be there first. The folder is
// emptied before and after each test.
struct PrefsTest : ::testing::Test {
  // Named for the test and the process, so runs of the same test by two builds at once (the
  // release and the sanitizer build, two checkouts) never share a folder.
  fs::path dir = fs::temp_directory_path() /
                 ("fistway-prefs-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    Log::SetQuiet(true);
  }
  void TearDown() override {
    fs::remove_all(dir);
    Log::SetQuiet(false);
  }
  // Yields an empty text for a missing file too, so tests that care about absence ask fs::exists
  // instead.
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
  // The block above calls no Flush: the values are expected to reach the file when its store is
  // destroyed.
  Prefs again(FilePrefsBacking(dir.string()));
  EXPECT_EQ(again.GetInt("CurrentLevelCount"), 3);
  EXPECT_EQ(again.GetInt("LastLevelIndex"), -1);
  EXPECT_TRUE(again.HasKey("LastLevelIndex"));
  again.DeleteKey("LastLevelIndex");
  ASSERT_TRUE(again.Flush());
  // `again` is still alive here, so this reads the flushed file and not the memory of the store
  // that deleted the key.
  EXPECT_FALSE(Prefs(FilePrefsBacking(dir.string())).HasKey("LastLevelIndex"));
}

TEST_F(PrefsTest, TheFileIsAlwaysTheOldOrTheNewContent) {
  Prefs p(FilePrefsBacking(dir.string()));
  p.SetInt("a", 1);
  ASSERT_TRUE(p.Flush());
  std::string old = Read(dir / "prefs.json");
  // A crash between writing the temporary file and renaming it leaves the old file intact.
  std::ofstream(dir / "prefs.json.tmp") << "{\"a\": 2, \"b\"";
  // The half-written temporary file holds a 2, so an answer of 1 proves that loading ignores it.
  EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("a"), 1);
  EXPECT_EQ(Read(dir / "prefs.json"), old);
  p.SetInt("a", 2);
  ASSERT_TRUE(p.Flush());
  EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("a"), 2);
  // The leftover temporary file must not block the next write, and that write renames its own
  // away.
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, ChangesOfOneFrameLandTogetherAtTheCommit) {
  Prefs p(FilePrefsBacking(dir.string()));
  p.SetInt("ALL_LEVELS", 2);
  p.SetInt("CurrentLevelCount", 1);
  // Nothing is written before the commit, and both keys arrive in the one write.
  EXPECT_FALSE(fs::exists(dir / "prefs.json"));
  ASSERT_TRUE(p.Flush());
  Prefs read(FilePrefsBacking(dir.string()));
  EXPECT_EQ(read.GetInt("ALL_LEVELS"), 2);
  EXPECT_EQ(read.GetInt("CurrentLevelCount"), 1);
  // stored() is what the last successful write put on disk and values() is what memory holds; they
  // agree after a commit.
  EXPECT_EQ(p.stored(), p.values());
}

TEST_F(PrefsTest, AnUnreadableFileIsReportedKeptAsideAndReplacedByDefaults) {
  // Some of these are broken JSON, while [1, 2] and null parse well but are not an object of keys
  // and so count as unreadable too.
  const char* bad[] = {"{\"a\": 1", "[1, 2]", "\xff\xfe garbage", "", "null"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    fs::create_directories(dir);
    // With the previous round's copy still there, the new one would get a numbered name and the
    // comparison below would read the older text.
    fs::remove(dir / "prefs.json.corrupt");
    std::ofstream(dir / "prefs.json") << text;
    LogCapture log;
    Prefs p(FilePrefsBacking(dir.string()));
    EXPECT_EQ(p.GetInt("a", 5), 5);
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("prefs.json.corrupt"), std::string::npos);
    EXPECT_EQ(Read(dir / "prefs.json.corrupt"), text);
    p.SetInt("a", 6);
    ASSERT_TRUE(p.Flush());
    EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("a"), 6);
  }
}

TEST_F(PrefsTest, OneBadValueCostsOnlyThatKeyAndTheFileIsKeptAside) {
  // The bad values are a text, a fraction, a number beyond a 32-bit int, 2^64 - 1, which is beyond
  // even a signed 64-bit one, and a list. None may be cut down or wrapped to fit.
  const char* bad[] = {"{\"ALL_LEVELS\": 7, \"a\": \"x\"}", "{\"ALL_LEVELS\": 7, \"a\": 1.5}",
                       "{\"ALL_LEVELS\": 7, \"a\": 99999999999}",
                       "{\"ALL_LEVELS\": 7, \"a\": 18446744073709551615}",
                       "{\"ALL_LEVELS\": 7, \"a\": [1]}"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json") << text;
    LogCapture log;
    {
      Prefs p(FilePrefsBacking(dir.string()));
      EXPECT_EQ(p.GetInt("ALL_LEVELS"), 7);
      EXPECT_FALSE(p.HasKey("a"));
      ASSERT_EQ(log.warnings().size(), 1u);
      EXPECT_NE(log.warnings()[0].find("'a'"), std::string::npos);
    }
    EXPECT_EQ(Read(dir / "prefs.json.corrupt"), text);
    // The first store is gone by now, so this also shows that its closing left the good key in the
    // file.
    EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("ALL_LEVELS"), 7);
  }
}

TEST_F(PrefsTest, ASecondCorruptFileNeverReplacesTheFirstCopy) {
  fs::create_directories(dir);
  for (const char* text : {"first", "second", "third"}) {
    std::ofstream(dir / "prefs.json") << text;
    // Constructing the store is enough to move the file away, which frees the name prefs.json for
    // the next round.
    Prefs p(FilePrefsBacking(dir.string()));
  }
  EXPECT_EQ(Read(dir / "prefs.json.corrupt"), "first");
  EXPECT_EQ(Read(dir / "prefs.json.corrupt.2"), "second");
  EXPECT_EQ(Read(dir / "prefs.json.corrupt.3"), "third");
}

/// A backing whose file cannot be read and cannot be moved: the stored progress stays as it is.
struct StuckBacking final : PrefsBacking {
  int stores = 0;
  Loaded Load() override { return {Loaded::State::Unreadable, "", "Permission denied"}; }
  // Would succeed if called, so a count of zero shows that Prefs itself held the write back.
  bool Store(const std::string&, std::string&) override {
    ++stores;
    return true;
  }
  std::optional<std::string> SetAside(std::string& why) override {
    why = "cannot move it: Read-only file system";
    return std::nullopt;
  }
  std::string Where() const override { return "stuck/prefs.json"; }
};

TEST_F(PrefsTest, AFileThatCannotBeReadOrMovedIsNeverOverwritten) {
  auto backing = std::make_unique<StuckBacking>();
  // Taken before the move, since `backing` is empty afterwards; it is good for as long as the
  // store keeps the object.
  StuckBacking& stuck = *backing;
  LogCapture log;
  Prefs p(std::move(backing));
  ASSERT_EQ(log.warnings().size(), 1u);
  // The message must not promise a copy that was never made.
  EXPECT_EQ(log.warnings()[0].find("kept aside"), std::string::npos) << log.warnings()[0];
  EXPECT_NE(log.warnings()[0].find("stuck/prefs.json"), std::string::npos);
  p.SetInt("ALL_LEVELS", 1);
  EXPECT_FALSE(p.Flush());
  EXPECT_EQ(stuck.stores, 0);
  EXPECT_NE(p.error().find("nothing is saved"), std::string::npos);
}

TEST_F(PrefsTest, AFileWithoutReadPermissionIsNotTakenAsAbsent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.json") << "{\"ALL_LEVELS\": 9}";
  // Renaming needs rights on the folder, not on the file, so the unreadable file can still be set
  // aside.
  fs::permissions(dir / "prefs.json", fs::perms::none);
  {
    LogCapture log;
    Prefs p(FilePrefsBacking(dir.string()));
    p.SetInt("ALL_LEVELS", 1);
    ASSERT_TRUE(p.Flush());
  }
  // The renamed file keeps its empty permissions and must be opened up before the test can read
  // it.
  fs::permissions(dir / "prefs.json.corrupt", fs::perms::owner_read);
  EXPECT_EQ(Read(dir / "prefs.json.corrupt"), "{\"ALL_LEVELS\": 9}");
}

TEST_F(PrefsTest, AFailedWriteIsReportedLeavesNoTemporaryFileAndIsNotClaimedAsStored) {
  fs::create_directories(dir);
  // A folder in the way of the temporary file: the write fails as on a full disk.
  fs::create_directories(dir / "prefs.json.tmp" / "x");
  LogCapture log;
  Prefs p(FilePrefsBacking(dir.string()));
  p.SetInt("ALL_LEVELS", 2);
  EXPECT_FALSE(p.Flush());
  EXPECT_NE(p.error().find("prefs.json.tmp"), std::string::npos);
  // The failed write changes neither side: stored() stays empty while the value 2 remains in
  // memory for a later attempt.
  EXPECT_TRUE(p.stored().empty());
  EXPECT_EQ(p.GetInt("ALL_LEVELS"), 2);
  // Once the disk takes writes again the last one decides.
  fs::remove_all(dir / "prefs.json.tmp");
  p.SetInt("ALL_LEVELS", 3);
  EXPECT_TRUE(p.Flush());
  EXPECT_EQ(p.stored().at("ALL_LEVELS"), 3);
}

TEST_F(PrefsTest, DiscardKeepsTheStoredFileAsideAndStartsFromDefaults) {
  {
    Prefs p(FilePrefsBacking(dir.string()));
    p.SetInt("ALL_LEVELS", -5);
  }
  // Created after the first store has closed, so the one warning counted below comes from the
  // second store.
  LogCapture log;
  Prefs p(FilePrefsBacking(dir.string()));
  // The store accepts -5 as a valid int; the caller judges the range and gives the reason that
  // ends up in the warning.
  p.Discard("stored level -5 is out of range");
  EXPECT_FALSE(p.HasKey("ALL_LEVELS"));
  EXPECT_NE(Read(dir / "prefs.json.corrupt").find("-5"), std::string::npos);
  ASSERT_EQ(log.warnings().size(), 1u);
  EXPECT_NE(log.warnings()[0].find("out of range"), std::string::npos);
}

}  // namespace
}  // namespace fw
