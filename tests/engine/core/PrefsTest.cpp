// Stored settings: round trip, atomic replacement, and the unreadable-file path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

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
  /// The names in the folder, sorted.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
  // A copy killed between writing its temporary file and renaming it leaves the old file
  // intact, and the next write (under the lock, where no copy can be writing) clears it away.
  std::ofstream(dir / "prefs.json.0badc0de.tmp") << "{\"a\": 2, \"b\"";
  EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("a"), 1);
  EXPECT_EQ(Read(dir / "prefs.json"), old);
  p.SetInt("a", 2);
  ASSERT_TRUE(p.Flush());
  EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("a"), 2);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.0badc0de.tmp"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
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
  // A folder in the way of the lock: the write fails as on a full disk, whoever runs it.
  fs::create_directories(dir / "prefs.json.lock" / "x");
  LogCapture log;
  Prefs p(FilePrefsBacking(dir.string()));
  p.SetInt("ALL_LEVELS", 2);
  p.SetInt("a", 1);
  EXPECT_FALSE(p.Flush());
  EXPECT_NE(p.error().find("prefs.json.lock"), std::string::npos);
  EXPECT_TRUE(p.stored().empty());
  EXPECT_EQ(p.GetInt("ALL_LEVELS"), 2);
  // Once writes are taken again the next one carries what the failed one could not store.
  fs::remove_all(dir / "prefs.json.lock");
  p.SetInt("ALL_LEVELS", 3);
  EXPECT_TRUE(p.Flush());
  EXPECT_EQ(p.stored(), (Prefs::Values{{"ALL_LEVELS", 3}, {"a", 1}}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
}

TEST_F(PrefsTest, AFifoInPlaceOfTheStoreOrItsLockIsRefusedWithoutWaiting) {
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0644), 0);
  LogCapture log;
  {
    // Opening a FIFO to read waits for a writer; the store must not.
    Prefs p(FilePrefsBacking(dir.string()));
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("not a regular file"), std::string::npos) << log.warnings()[0];
    p.SetInt("a", 1);
    EXPECT_TRUE(p.Flush());
  }
  EXPECT_TRUE(fs::is_fifo(dir / "prefs.json.corrupt"));
  fs::remove(dir / "prefs.json.lock");
  ASSERT_EQ(::mkfifo((dir / "prefs.json.lock").c_str(), 0644), 0);
  Prefs p(FilePrefsBacking(dir.string()));
  p.SetInt("a", 2);
  EXPECT_FALSE(p.Flush());
  EXPECT_NE(p.error().find("prefs.json.lock is not a regular file"), std::string::npos)
      << p.error();
  EXPECT_EQ(Read(dir / "prefs.json"), "{\"a\":1}\n");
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

namespace fw {
namespace {

/// Two copies of the game on one folder: what each wrote, and what neither may lose.
struct SharedFolderTest : PrefsTest {
  Prefs::Keys progress{"ALL_LEVELS", "CurrentLevelCount"};
  std::unique_ptr<Prefs> Copy() {
    return std::make_unique<Prefs>(FilePrefsBacking(dir.string()), progress);
  }
  Prefs::Values OnDisk() { return Prefs(FilePrefsBacking(dir.string())).values(); }
};

TEST_F(SharedFolderTest, ACopyBehindNeverTakesProgressBackAndWritesOnlyWhatItChanged) {
  auto stale = Copy();  // started first, on level 1
  stale->SetInt("ALL_LEVELS", 1);
  ASSERT_TRUE(stale->Flush());
  auto winner = Copy();
  winner->SetInt("ALL_LEVELS", 21);
  winner->SetInt("CurrentLevelCount", 20);
  winner->SetInt("SettingsMusic", 0);
  ASSERT_TRUE(winner->Flush());
  // The stale copy wins its level 1 and quits: its level and count meet higher ones, its
  // index is the last one changed, and the music setting it never touched stays.
  stale->SetInt("ALL_LEVELS", 2);
  stale->SetInt("CurrentLevelCount", 1);
  stale->SetInt("LastLevelIndex", 1);
  ASSERT_TRUE(stale->Flush());
  Prefs::Values want{
      {"ALL_LEVELS", 21}, {"CurrentLevelCount", 20}, {"LastLevelIndex", 1}, {"SettingsMusic", 0}};
  EXPECT_EQ(OnDisk(), want);
  EXPECT_EQ(stale->stored(), want);
  // Its own view of the game is its own: it plays on from level 2.
  EXPECT_EQ(stale->GetInt("ALL_LEVELS"), 2);
  // A setting is not progress: the last change wins, lower or not.
  stale->SetInt("SettingsLookSensitivity", 150);
  winner->SetInt("SettingsLookSensitivity", 60);
  ASSERT_TRUE(stale->Flush());
  EXPECT_EQ(OnDisk().at("SettingsLookSensitivity"), 150);
  ASSERT_TRUE(winner->Flush());
  EXPECT_EQ(OnDisk().at("SettingsLookSensitivity"), 60);
}

TEST_F(SharedFolderTest, ABestTimeKeepsTheLowerOfTwoCopiesTimes) {
  auto slow = Copy();
  auto fast = Copy();
  fast->SetInt("BestTime3", 41000);
  ASSERT_TRUE(fast->Flush());
  // The other copy had no time yet and stores its slower one: the faster stays.
  slow->SetInt("BestTime3", 52000);
  slow->SetInt("BestTime4", 30000);
  ASSERT_TRUE(slow->Flush());
  EXPECT_EQ(OnDisk().at("BestTime3"), 41000);
  EXPECT_EQ(OnDisk().at("BestTime4"), 30000);
  // A faster time goes in; forgetting one on purpose still does.
  slow->SetInt("BestTime3", 39000);
  ASSERT_TRUE(slow->Flush());
  EXPECT_EQ(OnDisk().at("BestTime3"), 39000);
  fast->DeleteKey("BestTime3");
  ASSERT_TRUE(fast->Flush());
  EXPECT_EQ(OnDisk().count("BestTime3"), 0u);
}

TEST_F(SharedFolderTest, AResetLowersProgressOnPurposeAndIsCounted) {
  auto other = Copy();
  other->SetInt("ALL_LEVELS", 9);
  other->SetInt("CurrentLevelCount", 8);
  ASSERT_TRUE(other->Flush());
  auto p = Copy();
  // The settings panel's reset: the keys go, the level starts again at 1.
  p->DeleteKey("ALL_LEVELS");
  p->DeleteKey("CurrentLevelCount");
  p->SetInt("ALL_LEVELS", 1);
  ASSERT_TRUE(p->Flush());
  EXPECT_EQ(OnDisk(), (Prefs::Values{{"ALL_LEVELS", 1}, {Prefs::kResetsKey, 1}}));
  // A later win of the copy is merged as any other.
  p->SetInt("ALL_LEVELS", 2);
  ASSERT_TRUE(p->Flush());
  EXPECT_EQ(OnDisk().at("ALL_LEVELS"), 2);
  p->DeleteAll();
  ASSERT_TRUE(p->Flush());
  EXPECT_EQ(OnDisk(), (Prefs::Values{{Prefs::kResetsKey, 2}}));
}

TEST_F(SharedFolderTest, ManyCopiesSavingAtOnceLoseNothing) {
  constexpr int kCopies = 6, kWins = 20;
  std::vector<std::unique_ptr<Prefs>> copies;
  for (int i = 0; i < kCopies; ++i) copies.push_back(Copy());
  std::vector<std::thread> threads;
  for (int i = 0; i < kCopies; ++i)
    threads.emplace_back([&, i] {
      Prefs& p = *copies[i];
      for (int win = 1; win <= kWins; ++win) {
        p.SetInt("ALL_LEVELS", win * (i + 1));
        p.SetInt("Copy" + std::to_string(i), win);
        p.Commit();
      }
      EXPECT_TRUE(p.Flush()) << p.error();
    });
  for (auto& t : threads) t.join();
  Prefs::Values disk = OnDisk();
  EXPECT_EQ(disk.at("ALL_LEVELS"), kWins * kCopies);
  for (int i = 0; i < kCopies; ++i) EXPECT_EQ(disk.at("Copy" + std::to_string(i)), kWins);
  copies.clear();
  EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
}

/// A store shared by two tabs of a browser: one text, no lock (a tab's script runs alone).
struct SharedText final : PrefsBacking {
  std::shared_ptr<std::optional<std::string>> text = std::make_shared<std::optional<std::string>>();
  bool asideFails = false;
  std::optional<PrefsValues> cleared;
  Loaded Load() override {
    Loaded out;
    if (!*text) return out;
    if ((*text)->size() > Prefs::kMaxBytes) return {Loaded::State::Unreadable, "", "too large"};
    out.state = Loaded::State::Text;
    out.text = **text;
    return out;
  }
  bool Store(const std::string& t, std::string&) override {
    *text = t;
    return true;
  }
  std::optional<std::string> SetAside(std::string& why) override {
    if (asideFails) {
      why = "the browser refused a copy";
      return std::nullopt;
    }
    text->reset();
    return std::string("aside");
  }
  std::optional<PrefsValues> Clear(const std::set<std::string, std::less<>>&,
                                   std::string&) override {
    text->reset();
    return cleared;
  }
  std::string Where() const override { return "shared"; }
};

TEST_F(SharedFolderTest, ATabTakesBackProgressAStaleTabOverwroteButNotAReset) {
  auto backing = std::make_unique<SharedText>();
  auto text = backing->text;
  Prefs tab(std::move(backing), progress);
  tab.SetInt("ALL_LEVELS", 4);
  ASSERT_TRUE(tab.Flush());
  // Another tab's write that never saw level 4 (the storage event tells of it afterwards).
  *text = "{\"ALL_LEVELS\":2,\"SettingsSound\":0}\n";
  tab.Reconcile();
  EXPECT_EQ(**text, "{\"ALL_LEVELS\":4,\"SettingsSound\":0}\n");
  // Nothing to take back: no write, so two tabs never answer each other for ever.
  *text = "{\"ALL_LEVELS\":5}";
  tab.Reconcile();
  EXPECT_EQ(**text, "{\"ALL_LEVELS\":5}");
  // A reset in the other tab counts one more reset: the lower level is what the player asked.
  *text = "{\"ALL_LEVELS\":1,\"ProgressResets\":1}";
  tab.Reconcile();
  EXPECT_EQ(**text, "{\"ALL_LEVELS\":1,\"ProgressResets\":1}");
  tab.SetInt("ALL_LEVELS", 5);
  ASSERT_TRUE(tab.Flush());
  EXPECT_EQ(**text, "{\"ALL_LEVELS\":5,\"ProgressResets\":1}\n");
}

TEST_F(SharedFolderTest, ATabTakesBackABestTimeAnotherTabWroteSlowerOrDropped) {
  auto backing = std::make_unique<SharedText>();
  auto text = backing->text;
  Prefs tab(std::move(backing), progress);
  tab.SetInt("BestTime3", 41000);
  tab.SetInt("BestTime4", 52000);
  ASSERT_TRUE(tab.Flush());
  // The other tab wrote a slower time for level 3 and never had level 4's.
  *text = "{\"BestTime3\":47000,\"SettingsSound\":0}";
  tab.Reconcile();
  EXPECT_EQ(**text, "{\"BestTime3\":41000,\"BestTime4\":52000,\"SettingsSound\":0}\n");
  // A faster time from the other tab stands, and nothing is written back.
  *text = "{\"BestTime3\":39000,\"BestTime4\":52000}";
  tab.Reconcile();
  EXPECT_EQ(**text, "{\"BestTime3\":39000,\"BestTime4\":52000}");
  // After a reset elsewhere the times are gone on purpose.
  *text = "{\"ProgressResets\":1}";
  tab.Reconcile();
  EXPECT_EQ(**text, "{\"ProgressResets\":1}");
}

TEST_F(SharedFolderTest, AStoreIsWrittenCompactAndNeverGrownPastWhatAStartReads) {
  auto backing = std::make_unique<SharedText>();
  auto text = backing->text;
  // 60,000 small keys another program left, just under the limit as written compact.
  std::string big = "{";
  for (int i = 0; i < 60000; ++i) big += (i ? ",\"" : "\"") + std::to_string(100000 + i) + "\":1";
  big += "}\n";
  ASSERT_LT(big.size(), Prefs::kMaxBytes);
  *text = big;
  LogCapture log;
  Prefs p(std::move(backing), progress);
  p.SetInt("ALL_LEVELS", 2);
  ASSERT_TRUE(p.Flush());
  EXPECT_LT((*text)->size(), Prefs::kMaxBytes);
  EXPECT_EQ((*text)->find('\n'), (*text)->size() - 1);
  // A value that would take it past the limit is refused, and the store is left as it was.
  std::string before = **text;
  p.SetInt(std::string(Prefs::kMaxBytes - before.size(), 'k'), 1);
  EXPECT_FALSE(p.Flush());
  EXPECT_NE(p.error().find("would grow past"), std::string::npos) << p.error();
  EXPECT_EQ(**text, before);
}

TEST_F(SharedFolderTest, AStoreThatCanBeNeitherReadNorCopiedIsClearedKeepingItsProgress) {
  auto backing = std::make_unique<SharedText>();
  auto text = backing->text;
  backing->asideFails = true;
  backing->cleared = PrefsValues{{"ALL_LEVELS", 7}, {"CurrentLevelCount", 6}};
  *text = std::string(Prefs::kMaxBytes + 1, ' ');
  LogCapture log;
  Prefs p(std::move(backing), progress);
  EXPECT_EQ(p.GetInt("ALL_LEVELS"), 7);
  EXPECT_NE(p.readProblem().find("cleared"), std::string::npos) << p.readProblem();
  // Saving works again at once, the progress read first.
  p.SetInt("ALL_LEVELS", 8);
  ASSERT_TRUE(p.Flush()) << p.error();
  EXPECT_EQ(**text, "{\"ALL_LEVELS\":8,\"CurrentLevelCount\":6}\n");
}

}  // namespace
}  // namespace fw
