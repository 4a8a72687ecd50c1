// Stored-settings benchmark: what a win's save costs the frame. The frame pays for Commit (the
// two keys handed to the writer thread as one snapshot); the write itself, with its fsync and
// rename, runs off the frame and is timed apart as Flush. Prints one line per case,
// `case=... median_us=... p99_us=... ratio_to_write=...`, in a temporary folder on the disk
// the save folder would use ($TMPDIR or /tmp).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Figures {
  double median, p99;
};

Figures Of(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

}  // namespace

int main() {
  fw::Log::SetQuiet(true);
  fs::path dir = fs::temp_directory_path() / "fistway-prefs-bench";
  fs::remove_all(dir);
  constexpr int kWins = 200;
  std::vector<double> commit, write;
  {
    fw::Prefs prefs(fw::FilePrefsBacking(dir.string()));
    for (int level = 1; level <= kWins; ++level) {
      auto t0 = Clock::now();
      // A win: both progress keys change in one frame, then the frame's commit.
      prefs.SetInt("CurrentLevelCount", level);
      prefs.SetInt("ALL_LEVELS", level + 1);
      prefs.Commit();
      auto t1 = Clock::now();
      prefs.Flush();
      auto t2 = Clock::now();
      commit.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      write.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
  }
  fs::remove_all(dir);
  Figures c = Of(commit), w = Of(write);
  std::printf("case=commit_in_frame wins=%d median_us=%.1f p99_us=%.1f ratio_to_write=%.3f\n",
              kWins, c.median, c.p99, c.median / w.median);
  std::printf("case=write_off_frame wins=%d median_us=%.1f p99_us=%.1f ratio_to_write=1.000\n",
              kWins, w.median, w.p99);
  return 0;
}
