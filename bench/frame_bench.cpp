// Frame benchmark: what one whole frame of the game costs headless (input, game logic, physics,
// animation, interface; no rendering), in the level with the most enemies, at three moments:
// walking between fights, the fight with the most enemies on the player, and the second after
// the super punch sends bodies flying.
//
// The run is the program's own headless session with the autopilot playing. A scouting play
// of the level finds the frames of each moment; a run is deterministic, so every measuring
// play reaches the same frames, and each case times those frames over several plays. Prints one
// line per case, `frame case=NAME median_us=... p95_us=...`, after Google Benchmark's table, with
// the ratio to the walk and to the 1000 us goal next to the figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/Options.h"
#include "app/Run.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/EngineTypes.h"
#include "game/GameSetup.h"
#include "game/enemies/EnemyBody.h"
#include "game/levels/LevelManagement.h"
#include "game/player/SuperPunch.h"

namespace {

namespace fs = std::filesystem;
using fw::app::Options;
using fw::app::Session;
constexpr float kStep = 1.0f / 60.0f;
constexpr long long kGiveUp = 20000;  // frames: a level the autopilot cannot end
constexpr long long kWindow = 60;     // frames timed per play and case
constexpr int kPlays = 5;             // measuring plays per case
constexpr const char* kCases[] = {"free_run", "fight", "super_punch"};

/// A headless session from a save that resumes at level `index`. A save on level 15 or later
/// draws the index to build, so index 14 is reached from such a save with a seed whose draw
/// gives 14 (found once by trying seeds), rather than by playing level 14 first.
class Play {
 public:
  explicit Play(int index, unsigned long long seed = 0) {
    static int made = 0;
    dir_ = fs::temp_directory_path() /
           ("fistway_frame_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    int stored = index < 14 ? index + 1 : 15;
    std::ofstream(dir_ / "prefs.json")
        << "{\"ALL_LEVELS\": " << stored << ", \"CurrentLevelCount\": " << stored - 1 << "}\n";
    options_.headless = true;
    options_.seed = seed ? seed : SeedFor(index);
    options_.saveDir = dir_.string();
    options_.dataDir = fw::app::DefaultDataDir();
    options_.autoplay = "win";
    session_ = std::make_unique<Session>(options_);
    if (!session_->Open()) throw std::runtime_error("cannot open the game's scene");
    target_ = index;
  }
  ~Play() {
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fw::World& world() { return *session_->world; }
  long long frame() const { return frame_; }
  /// Whether the level being played is the one asked for (and not yet left).
  bool OnTarget() {
    fw::game::LevelStatus s = fw::game::CurrentLevel(world());
    return s.present && s.index == target_ && !s.won;
  }
  /// One frame as the program runs it; returns the microseconds of the world's frame alone.
  double Step() {
    session_->autopilot->BeforeFrame();
    auto t0 = std::chrono::steady_clock::now();
    session_->world->Frame(kStep);
    auto t1 = std::chrono::steady_clock::now();
    session_->autopilot->AfterFrame();
    ++frame_;
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  void StepTo(long long frame) {
    while (frame_ < frame) Step();
  }
  /// Plays on until the asked level is built; false if it never is.
  bool ReachTarget() {
    while (!OnTarget() && frame_ < kGiveUp) Step();
    return OnTarget();
  }

  static unsigned long long SeedFor(int index) {
    if (index < 14) return 1;
    static unsigned long long found = [] {
      for (unsigned long long seed = 1; seed < 1000; ++seed) {
        Play play(14, seed);
        play.StepTo(3);
        fw::game::LevelStatus s = fw::game::CurrentLevel(play.world());
        if (s.present && s.index == 14) return seed;
      }
      throw std::runtime_error("no seed draws level index 14");
    }();
    return found;
  }

 private:
  fs::path dir_;
  Options options_;
  std::unique_ptr<Session> session_;
  int target_ = 0;
  long long frame_ = 0;
};

/// The enemies of the level copy being built, shown or not yet.
std::vector<fw::game::EnemyBody*> Enemies(const fw::World& world) {
  std::vector<fw::game::EnemyBody*> out;
  if (auto* levels = fw::game::LevelManagement::Of(world))
    for (auto* e : levels->gameObject().GetComponentsInChildren<fw::game::EnemyBody>(true))
      if (!e->gameObject().destroying()) out.push_back(e);
  return out;
}

fw::game::SuperPunch* Meter(fw::World& world) {
  for (fw::GameObject* root : world.Roots())
    for (auto* m : root->GetComponentsInChildren<fw::game::SuperPunch>(true)) return m;
  return nullptr;
}

/// Where each case starts, found by one scouting play of the level.
struct Moments {
  int index = 0;
  int enemies = 0;
  std::map<std::string, long long> start;  // case -> first frame of its window
  std::map<std::string, int> busy;         // case -> enemies engaged or flying at its start
};

Moments Scout() {
  Moments m;
  // The level with the most enemies; the first of equals.
  for (int i = 0; i < 15; ++i) {
    Play play(i);
    if (!play.ReachTarget()) continue;
    play.StepTo(play.frame() + 5);
    int n = int(Enemies(play.world()).size());
    if (n > m.enemies) m.enemies = n, m.index = i;
  }
  Play play(m.index);
  play.ReachTarget();
  std::map<const void*, long long> diedAt;
  long long bestFight = -1, freeStart = -1, superStart = -1;
  int bestBusy = -1, superBusy = 0, walking = 0;
  while (play.OnTarget() && play.frame() < kGiveUp) {
    long long f = play.frame();
    int engaged = 0, flying = 0;
    for (auto* e : Enemies(play.world())) {
      if (e->death && !diedAt.count(e)) diedAt[e] = f;
      if (e->death && f - diedAt[e] < 90) ++flying;  // a punched body is in the air ~1.5 s
      if (e->attack && !e->death) ++engaged;
    }
    fw::game::AimHint hint = fw::game::AutopilotAim(play.world());
    nlohmann::json state;
    fw::game::FillState(state, play.world());
    // Half a second into the walk, once the start press has settled.
    if (!hint.engaged && state.value("start", false)) {
      if (++walking == 30 && freeStart < 0) freeStart = f;
    } else {
      walking = 0;
    }
    if (hint.engaged && engaged + flying > bestBusy) bestBusy = engaged + flying, bestFight = f;
    fw::game::SuperPunch* meter = Meter(play.world());
    if (superStart < 0 && meter && meter->punch) superStart = f, superBusy = engaged + flying;
    play.Step();
  }
  if (freeStart >= 0) m.start["free_run"] = freeStart, m.busy["free_run"] = 0;
  if (bestFight >= 0) m.start["fight"] = bestFight, m.busy["fight"] = bestBusy;
  if (superStart >= 0) m.start["super_punch"] = superStart, m.busy["super_punch"] = superBusy;
  return m;
}

Moments& Found() {
  static Moments m = Scout();
  return m;
}

struct Figures {
  double median = 0, p95 = 0;
  size_t frames = 0;
};
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> r;
  return r;
}

void BM_Frame(benchmark::State& state, std::string name) {
  Moments& m = Found();
  auto it = m.start.find(name);
  if (it == m.start.end()) {
    state.SkipWithError(("the autopilot's play never reached the moment '" + name + "'").c_str());
    return;
  }
  std::vector<double> samples;
  std::unique_ptr<Play> play;
  long long end = 0;
  for (auto _ : state) {
    if (!play || play->frame() >= end) {
      play.reset();
      play = std::make_unique<Play>(m.index);
      play->ReachTarget();
      // The scouting play counted frames from the program's start, as this one does.
      play->StepTo(it->second);
      end = it->second + kWindow;
    }
    double us = play->Step();
    samples.push_back(us);
    state.SetIterationTime(us * 1e-6);
  }
  std::sort(samples.begin(), samples.end());
  Figures& f = Results()[name];
  f.frames = samples.size();
  f.median = samples[samples.size() / 2];
  f.p95 = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
  state.counters["median_us"] = f.median;
  state.counters["p95_us"] = f.p95;
  state.counters["busy"] = m.busy[name];
}

}  // namespace

int main(int argc, char** argv) {
  fw::Log::SetLevel(fw::LogLevel::Warning);
  fw::RegisterEngineTypes();
  fw::game::RegisterTypes();
  benchmark::Initialize(&argc, argv);
  for (const char* name : kCases)
    benchmark::RegisterBenchmark(("frame/" + std::string(name)).c_str(), BM_Frame,
                                 std::string(name))
        ->UseManualTime()
        ->Iterations(kWindow * kPlays)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Moments& m = Found();
  double walk = Results().count("free_run") ? Results()["free_run"].median : 0;
  for (const char* name : kCases) {
    if (!Results().count(name)) continue;
    const Figures& f = Results()[name];
    std::printf(
        "frame case=%s median_us=%.1f p95_us=%.1f x_free_run=%.2f x_goal=%.2f level_index=%d "
        "seed=%llu enemies=%d busy=%d frames=%zu\n",
        name, f.median, f.p95, walk > 0 ? f.median / walk : 0, f.median / 1000, m.index,
        Play::SeedFor(m.index), m.enemies, m.busy[name], f.frames);
  }
  return 0;
}
