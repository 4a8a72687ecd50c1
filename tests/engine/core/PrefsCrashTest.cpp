// The store's write survives a crash at every step: a copy of the program killed after the
// temporary file is written, after it is synced, just before or just after the rename leaves
// either the old or the new store, whole, and the next copy saves over what it left.
//
// The crash is made, not waited for: this test program provides its own fsync and rename,
// which pass through to the system's unless a step is armed; a forked child arms one, saves,
// and ends with _exit at that step, as a killed process ends (no destructor, no flush).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {

/// Where the armed child dies: the `nth` call (from 1) of the call, before or after it runs.
struct CrashPoint {
  const char* call = nullptr;  // "fsync" or "rename"
  int nth = 0;
  bool after = false;
};
CrashPoint armed;
int calls[2];  // fsync, rename
constexpr int kCrashed = 77;

void Step(const char* call, int& count, bool after) {
  if (!armed.call || std::string(armed.call) != call) return;
  if (!after) ++count;
  if (count == armed.nth && after == armed.after) _exit(kCrashed);
}

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  Step("fsync", calls[0], false);
  int r = real(fd);
  Step("fsync", calls[0], true);
  return r;
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  Step("rename", calls[1], false);
  int r = real(from, to);
  Step("rename", calls[1], true);
  return r;
}

namespace fw {
namespace {

namespace fs = std::filesystem;

struct PrefsCrashTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("fistway-prefs-crash-" +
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
  std::string Text() {
    std::ifstream in(dir / "prefs.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// The old store: many keys, so that a torn file could not pass for a whole one.
constexpr int kKeys = 400;

TEST_F(PrefsCrashTest, AKillAtAnyStepOfTheWriteLeavesTheOldOrTheNewStoreWhole) {
  struct Row {
    const char* when;
    CrashPoint at;
    bool newStore;  // what the next copy reads
  };
  const Row rows[] = {
      {"the temporary file written, not yet synced", {"fsync", 1, false}, false},
      {"the temporary file synced", {"fsync", 1, true}, false},
      {"just before the rename", {"rename", 1, false}, false},
      {"just after the rename", {"rename", 1, true}, true},
      {"the folder synced", {"fsync", 2, true}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.when);
    fs::remove_all(dir);
    {
      Prefs old(FilePrefsBacking(dir.string()));
      for (int i = 0; i < kKeys; ++i) old.SetInt("key" + std::to_string(i), i);
      old.SetInt("ALL_LEVELS", 3);
      ASSERT_TRUE(old.Flush());
    }
    const std::string oldText = Text();

    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The new store: every key changed, and more of them.
      armed = row.at;
      Prefs p(FilePrefsBacking(dir.string()));
      for (int i = 0; i < kKeys * 2; ++i) p.SetInt("key" + std::to_string(i), -i - 1);
      p.SetInt("ALL_LEVELS", 4);
      p.Flush();
      _exit(0);  // the step was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kCrashed) << "the write never came to that step";

    std::string text = Text();
    nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(stored.is_object()) << "torn: " << text.substr(0, 200);
    if (!row.newStore) {
      EXPECT_EQ(text, oldText) << "the old store, untouched";
    } else {
      EXPECT_EQ(stored.size(), size_t(kKeys * 2 + 1));
      EXPECT_EQ(stored.value("ALL_LEVELS", 0), 4);
      EXPECT_EQ(stored.value("key399", 0), -400);
    }

    // The next copy reads it as a store (nothing set aside) and saves over what the dead one
    // left, its temporary file and its lock included.
    Prefs next(FilePrefsBacking(dir.string()));
    EXPECT_EQ(next.readProblem(), "");
    EXPECT_EQ(next.GetInt("ALL_LEVELS"), row.newStore ? 4 : 3);
    EXPECT_EQ(next.GetInt("key7"), row.newStore ? -8 : 7);
    next.SetInt("ALL_LEVELS", 5);
    EXPECT_TRUE(next.Flush()) << next.error();
    for (const std::string& name : Files())
      EXPECT_TRUE(name == "prefs.json" || name == "prefs.json.lock") << "left over: " << name;
    EXPECT_EQ(Prefs(FilePrefsBacking(dir.string())).GetInt("ALL_LEVELS"), 5);
  }
}

}  // namespace
}  // namespace fw
