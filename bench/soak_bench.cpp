// Soak run: the program as a user runs it, `fistway --headless --autoplay --levels 200` from a
// fresh save, timed, with its peak resident memory once the first level has ended and at exit.
// Memory that grows level after level (objects, bodies or sounds left behind by rebuilt levels)
// shows as a gap between the peak once all 15 levels have been built (after the 16th) and the
// peak at exit; the first level is the smallest, so the start figure is lower anyway. Prints
// `soak levels=N seconds=... rss_start_kb=... rss_end_kb=...` and the levels per second.
//
// usage: soak_bench [--levels N] [--exe PATH]   (FISTWAY_SOAK_EXE also names the program, for
// instance a sanitizer build's). Google Benchmark's own flags are ignored.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// VmHWM (peak resident set) of a live process, in kB; 0 if it cannot be read.
long PeakKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int levels = 200;
  std::string exe = FISTWAY_EXE;
  if (const char* e = std::getenv("FISTWAY_SOAK_EXE"); e && *e) exe = e;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--levels") && i + 1 < argc)
      levels = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--exe") && i + 1 < argc)
      exe = argv[++i];
  }
  namespace fs = std::filesystem;
  fs::path save = fs::temp_directory_path() / ("fistway_soak_" + std::to_string(::getpid()));
  fs::remove_all(save);
  fs::create_directories(save);
  // The program's warnings go aside, and are shown only when the run went wrong.
  std::string errPath = (save / "stderr.txt").string();
  std::string levelsArg = std::to_string(levels), saveArg = save.string();
  // A level takes well under a minute of game time; the limit only ends a run that is stuck.
  std::string framesArg = std::to_string(static_cast<long long>(levels) * 5400);
  std::vector<const char*> args = {
      exe.c_str(),       "--headless",  "--seed",          "1",          "--save-dir",
      saveArg.c_str(),   "--log-level", "warning",         "--autoplay", "--levels",
      levelsArg.c_str(), "--frames",    framesArg.c_str(), nullptr};

  int out[2];
  if (::pipe(out) != 0) return 1;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    if (FILE* err = std::fopen(errPath.c_str(), "w")) ::dup2(::fileno(err), STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(exe.c_str(), const_cast<char* const*>(args.data()));
    std::perror(exe.c_str());
    std::_Exit(127);
  }
  ::close(out[1]);
  FILE* lines = ::fdopen(out[0], "r");
  char buf[512];
  long rssStart = 0, rssAllLevels = 0;
  int played = 0, won = 0;
  std::string summary;
  while (std::fgets(buf, sizeof buf, lines)) {
    std::string line = buf;
    if (line.rfind("level ", 0) == 0) {
      ++played;
      if (line.find(": won after") != std::string::npos) ++won;
      // The first level has been built, played and left: the run's working set is in place.
      if (played == 1) rssStart = PeakKb(pid);
      // Every level of the list has been built once: later growth is what the rebuilds leave.
      if (played == 16) rssAllLevels = PeakKb(pid);
    } else if (line.rfind("autoplay:", 0) == 0) {
      summary = line.substr(0, line.find('\n'));
    }
  }
  std::fclose(lines);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && played == levels && won == levels;
  if (!ok) {
    std::fprintf(stderr, "soak: %s ended with status %d after %d levels, %d won; its log:\n",
                 exe.c_str(), status, played, won);
    std::ifstream err(errPath);
    std::string line;
    std::vector<std::string> tail;
    while (std::getline(err, line)) tail.push_back(line);
    for (size_t i = tail.size() > 20 ? tail.size() - 20 : 0; i < tail.size(); ++i)
      std::fprintf(stderr, "  %s\n", tail[i].c_str());
  }
  fs::remove_all(save);
  std::printf(
      "soak levels=%d seconds=%.1f rss_start_kb=%ld rss_end_kb=%ld levels_per_s=%.2f "
      "cpu_seconds=%.1f won=%d rss_after_16_kb=%ld growth_after_16=%.2f (%s)\n",
      played, seconds, rssStart, usage.ru_maxrss, seconds > 0 ? played / seconds : 0, cpu, won,
      rssAllLevels, rssAllLevels > 0 ? double(usage.ru_maxrss) / rssAllLevels : 0, summary.c_str());
  return ok ? 0 : 1;
}
