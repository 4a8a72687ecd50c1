// Frame benchmark: what one whole frame of the game costs headless (input, game logic, physics,
// animation, interface; no rendering), in the level with the most enemies, at five moments:
// walking between fights, the fight with the most enemies on the player, the super punch
// from the press through its slow motion to a second after normal time returns, the level's
// last super punch after that one (the same span; its blow looks for the bodies in sight among
// every collider of the bodies the first one left lying about), and the walk after the last
// fight (the level's knocked-out bodies lying about).
//
// The run is the program's own headless session with the autopilot playing. A scouting play
// of the level finds the frames of each moment; a run is deterministic, so every measuring
// play reaches the same frames, and each case times those frames over several plays. Prints one
// line per case, `frame case=NAME median_us=... p95_us=... p99_us=... worst_us=...`, after
// Google Benchmark's table, with the ratio to the walk and to the 500 us goal next to the figures.
//
// The render_build case plays the fight's frames with the renderer's frame builder added (as a
// window run has it) and times only the building of the frame to draw: culling, sorting, the
// particles and texts; no GL. It prints `render case=render_build median_us=... draws=...`.
//
// The crowd cases build scenes of their own: a floor and N common enemies from the game's
// template, standing (bones held) and then knocked out and at rest, and print
// `crowd enemies=N held_us=... resting_us=...`: the frame's cost per enemy above the empty
// floor's frame. The landing case knocks out a crowd of them at once with the super punch's
// blow and times the frames of their flight, landing and coming to rest: `crowd case=landing
// landing=N ...` (N the bodies that came down on the floor in its window).
//
// Every frame is timed twice: on the wall clock and on the thread's CPU clock (`cpu_*`), which
// other work on a shared machine does not land in.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/EngineTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/GameSetup.h"
#include "game/enemies/EnemyBody.h"
#include "game/enemies/UsuallyEnemy.h"
#include "game/levels/LevelManagement.h"
#include "game/player/SuperPunch.h"

namespace {

namespace fs = std::filesystem;
using fw::app::Options;
using fw::app::Session;
constexpr float kStep = 1.0f / 60.0f;
constexpr long long kGiveUp = 20000;  // frames: a level the autopilot cannot end
constexpr long long kWindow = 60;     // frames timed per play and case (the super punch: more)
constexpr int kPlays = 5;             // measuring plays per case
constexpr unsigned long long kSeed = 1;
constexpr const char* kCases[] = {"free_run", "fight", "super_punch", "later_super_punch",
                                  "last_walk"};

/// Microseconds of CPU time this thread has used.
double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

/// One timed stretch: wall and thread CPU microseconds.
struct Sample {
  double wall = 0, cpu = 0;
};

/// Times `f` on both clocks.
template <class F>
Sample Timed(F&& f) {
  double c0 = ThreadCpuUs();
  auto t0 = std::chrono::steady_clock::now();
  f();
  auto t1 = std::chrono::steady_clock::now();
  double c1 = ThreadCpuUs();
  return {std::chrono::duration<double, std::micro>(t1 - t0).count(), c1 - c0};
}

/// A headless session that plays level `index` of the list at once (as `--level`), in a save
/// folder of its own.
class Play {
 public:
  explicit Play(int index, bool withRender = false) {
    static int made = 0;
    dir_ = fs::temp_directory_path() /
           ("fistway_frame_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    options_.headless = true;
    options_.seed = kSeed;
    options_.level = index + 1;
    options_.saveDir = dir_.string();
    options_.dataDir = fw::app::DefaultDataDir();
    options_.autoplay = "win";
    session_ = std::make_unique<Session>(options_);
    if (withRender) render_ = &session_->world->AddSystem<fw::RenderSystem>(*session_->world);
    if (!session_->Open()) {
      fs::remove_all(dir_);
      throw std::runtime_error("cannot open the game's scene at level index " +
                               std::to_string(index));
    }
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
  Sample Step() {
    session_->autopilot->BeforeFrame();
    Sample s = Timed([&] { session_->world->Frame(kStep); });
    session_->autopilot->AfterFrame();
    ++frame_;
    return s;
  }
  /// One frame, then the frame to draw built again and timed alone (microseconds).
  double StepAndBuild() {
    Step();
    auto t0 = std::chrono::steady_clock::now();
    render_->Render();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  }
  /// The parts the last frame built holds: each mesh part, particle batch and text is a draw.
  size_t Draws() const {
    const fw::RenderFrame& f = render_->frame();
    return f.opaque.size() + f.transparent.size() + f.texts.size() +
           (f.particleIndices.empty() ? 0 : 1);
  }
  void StepTo(long long frame) {
    while (frame_ < frame) Step();
  }
  /// Plays on until the asked level is built; false if it never is.
  bool ReachTarget() {
    while (!OnTarget() && frame_ < kGiveUp) Step();
    return OnTarget();
  }

 private:
  fs::path dir_;
  Options options_;
  std::unique_ptr<Session> session_;
  fw::RenderSystem* render_ = nullptr;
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
  std::map<std::string, long long> start;   // case -> first frame of its window
  std::map<std::string, long long> length;  // case -> frames in its window
  std::map<std::string, int> busy;          // case -> enemies engaged or flying at its start
};

Moments Scout() {
  Moments m;
  // The level with the most enemies; the first of equals. Every level of the list is tried
  // (one past its end cannot be opened).
  for (int i = 0; i < 100; ++i) {
    std::unique_ptr<Play> tried;
    try {
      tried = std::make_unique<Play>(i);
    } catch (const std::exception&) {
      break;
    }
    Play& play = *tried;
    if (!play.ReachTarget()) continue;
    play.StepTo(play.frame() + 5);
    int n = int(Enemies(play.world()).size());
    if (n > m.enemies) m.enemies = n, m.index = i;
  }
  Play play(m.index);
  play.ReachTarget();
  std::map<const void*, long long> diedAt;
  long long bestFight = -1, freeStart = -1, lastWalk = -1, superStart = -1, superEnd = -1;
  long long laterStart = -1, laterEnd = -1;
  int laterBusy = 0;
  bool punching = false;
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
      if (walking == 30) lastWalk = f;
    } else {
      walking = 0;
    }
    if (hint.engaged && engaged + flying > bestBusy) bestBusy = engaged + flying, bestFight = f;
    fw::game::SuperPunch* meter = Meter(play.world());
    if (superStart < 0 && meter && meter->punch) superStart = f, superBusy = engaged + flying;
    if (superStart >= 0 && superEnd < 0 && meter && !meter->punch) superEnd = f;
    bool punchNow = meter && meter->punch;
    if (punchNow && !punching && superEnd >= 0)
      laterStart = f, laterEnd = -1, laterBusy = engaged + flying;
    if (!punchNow && punching && laterStart >= 0 && laterEnd < 0) laterEnd = f;
    punching = punchNow;
    play.Step();
  }
  if (freeStart >= 0) m.start["free_run"] = freeStart, m.busy["free_run"] = 0;
  // The walk after the last fight: the level's knocked-out bodies lie about in piles.
  if (lastWalk >= 0) m.start["last_walk"] = lastWalk, m.busy["last_walk"] = 0;
  if (bestFight >= 0) m.start["fight"] = bestFight, m.busy["fight"] = bestBusy;
  if (superStart >= 0) {
    // From a few frames before the press, through the slow motion, to a second after normal
    // time returns: both changes of the physics step are inside.
    long long from = std::max(0LL, superStart - 5);
    long long to = (superEnd >= 0 ? superEnd : superStart) + kWindow;
    m.start["super_punch"] = from, m.busy["super_punch"] = superBusy;
    m.length["super_punch"] = to - from;
  }
  if (laterStart >= 0) {
    long long from = std::max(0LL, laterStart - 5);
    long long to = (laterEnd >= 0 ? laterEnd : laterStart) + kWindow;
    m.start["later_super_punch"] = from, m.busy["later_super_punch"] = laterBusy;
    m.length["later_super_punch"] = to - from;
  }
  for (auto& [name, at] : m.start)
    if (!m.length.count(name)) m.length[name] = kWindow;
  return m;
}

Moments& Found() {
  static Moments m = Scout();
  return m;
}

struct Figures {
  double median = 0, p95 = 0, p99 = 0, worst = 0;
  size_t frames = 0;
  // The same frames on the thread's CPU clock.
  double cpuMedian = 0, cpuP99 = 0, cpuWorst = 0;
  // The dynamic bodies at the window's first frame: all, awake, frozen at rest.
  size_t bodies = 0, awake = 0, frozen = 0;
};

/// The figures of a set of frame times.
Figures Summarise(std::vector<double> samples) {
  Figures f;
  if (samples.empty()) return f;
  std::sort(samples.begin(), samples.end());
  auto at = [&](size_t percent) {
    return samples[std::min(samples.size() - 1, samples.size() * percent / 100)];
  };
  f.frames = samples.size();
  f.median = samples[samples.size() / 2];
  f.p95 = at(95);
  f.p99 = at(99);
  f.worst = samples.back();
  return f;
}
/// The figures of a set of frames on both clocks.
Figures Summarise(const std::vector<Sample>& samples) {
  std::vector<double> wall, cpu;
  for (const Sample& s : samples) wall.push_back(s.wall), cpu.push_back(s.cpu);
  Figures f = Summarise(std::move(wall));
  Figures c = Summarise(std::move(cpu));
  f.cpuMedian = c.median, f.cpuP99 = c.p99, f.cpuWorst = c.worst;
  return f;
}
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> r;
  return r;
}

/// One frame of a case's window. Kept out of line so that a profiler can collect these frames
/// alone (`valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrame*'`),
/// without the frames that lead up to the window.
[[gnu::noinline]] Sample MeasuredFrame(Play& play) {
  return play.Step();
}

void BM_Frame(benchmark::State& state, std::string name) {
  Moments& m = Found();
  auto it = m.start.find(name);
  if (it == m.start.end()) {
    state.SkipWithError(("the autopilot's play never reached the moment '" + name + "'").c_str());
    return;
  }
  std::vector<Sample> samples;
  std::unique_ptr<Play> play;
  long long end = 0;
  size_t bodies = 0, awake = 0, frozen = 0;
  for (auto _ : state) {
    if (!play || play->frame() >= end) {
      play.reset();
      play = std::make_unique<Play>(m.index);
      play->ReachTarget();
      // The scouting play counted frames from the program's start, as this one does.
      play->StepTo(it->second);
      end = it->second + m.length[name];
      if (auto* physics = fw::PhysicsSystem::Of(play->world()))
        bodies = physics->dynamicBodies(), awake = physics->awakeBodies(),
        frozen = physics->frozenBodies();
    }
    Sample us = MeasuredFrame(*play);
    samples.push_back(us);
    state.SetIterationTime(us.wall * 1e-6);
  }
  Figures& f = Results()[name];
  f = Summarise(samples);
  f.bodies = bodies, f.awake = awake, f.frozen = frozen;
  state.counters["median_us"] = f.median;
  state.counters["p95_us"] = f.p95;
  state.counters["worst_us"] = f.worst;
  state.counters["busy"] = m.busy[name];
}

struct BuildFigures {
  Figures times;
  size_t draws = 0;
};
BuildFigures& BuildResult() {
  static BuildFigures b;
  return b;
}

void BM_RenderBuild(benchmark::State& state) {
  Moments& m = Found();
  auto it = m.start.find("fight");
  if (it == m.start.end()) {
    state.SkipWithError("the autopilot's play never reached the fight");
    return;
  }
  std::vector<double> samples;
  std::unique_ptr<Play> play;
  long long end = 0;
  size_t draws = 0;
  for (auto _ : state) {
    if (!play || play->frame() >= end) {
      play.reset();
      play = std::make_unique<Play>(m.index, true);
      play->ReachTarget();
      play->StepTo(it->second);
      end = it->second + m.length["fight"];
    }
    double us = play->StepAndBuild();
    draws = std::max(draws, play->Draws());
    samples.push_back(us);
    state.SetIterationTime(us * 1e-6);
  }
  BuildFigures& b = BuildResult();
  b.times = Summarise(std::move(samples));
  b.draws = draws;
  state.counters["median_us"] = b.times.median;
  state.counters["draws"] = double(draws);
}

// ---------------------------------------------------------------- crowds

/// A generated scene: a floor and `n` common enemies from the game's template on a grid,
/// standing as they do before their group is engaged.
struct Crowd {
  fw::World world;
  std::unique_ptr<fw::Assets> assets;
  std::vector<fw::game::EnemyBody*> enemies;

  explicit Crowd(int n) {
    world.AddSystem<fw::PhysicsSystem>(world);
    fw::AnimationSystem::Install(world);
    assets = std::make_unique<fw::Assets>(world, fw::app::DefaultDataDir());
    world.time.fixedDeltaTime = kStep;
    auto& floor = world.CreateObject("Floor Cube");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<fw::BoxCollider>().SetSize({200, 1, 200});
    fw::GameObject* t = assets->LoadTemplate("templates/enemies/UsuallyEnemy");
    if (!t) throw std::runtime_error("no common enemy template");
    int side = std::max(1, int(std::ceil(std::sqrt(float(n)))));
    for (int i = 0; i < n; ++i) {
      fw::Vec3 at{(i % side - side * 0.5f) * 2.5f, 0, 10 + (i / side) * 2.5f};
      auto& o = world.Instantiate(*t, at, fw::math::Euler(0, 180, 0));
      enemies.push_back(o.GetComponent<fw::game::EnemyBody>());
    }
  }
  /// Median microseconds of `frames` frames.
  double Time(int frames) {
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      world.Frame(kStep);
      auto t1 = std::chrono::steady_clock::now();
      samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return Summarise(std::move(samples)).median;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(kStep);
  }
  /// A camera where the player would stand, looking at the crowd.
  void AddCamera() {
    auto& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 1.6f, 0});
    cam.AddComponent<fw::Camera>();
  }
};

/// The landing crowd: this many common enemies knocked out in one blow.
constexpr int kLanding = 25;
/// Frames timed from the blow: the flight, the landing and the two seconds after it.
constexpr int kLandingFrames = 240;
/// The super punch's blow as the game's tuning has it (impulse and reach).
constexpr float kBlowForce = 60, kBlowRadius = 100;

Figures& LandingResult() {
  static Figures f;
  return f;
}
int& Landed() {
  static int n = 0;
  return n;
}

void BM_Landing(benchmark::State& state) {
  std::vector<Sample> samples;
  std::unique_ptr<Crowd> crowd;
  int frame = kLandingFrames;
  int landed = 0;
  for (auto _ : state) {
    if (frame >= kLandingFrames) {
      if (crowd) {
        landed = 0;
        for (auto* e : crowd->enemies) landed += e && e->floor;
      }
      crowd = std::make_unique<Crowd>(kLanding);
      crowd->AddCamera();
      crowd->Run(60);
      // The blow: every body knocked out at once and thrown up and away from the player.
      for (auto* e : crowd->enemies) {
        if (!e) continue;
        e->KnockOutForGood();
        if (e->rb)
          e->rb->AddExplosionForce(kBlowForce, {0, 0, 0}, kBlowRadius, 1, fw::ForceMode::Impulse);
      }
      frame = 0;
    }
    Sample s = Timed([&] { crowd->world.Frame(kStep); });
    ++frame;
    samples.push_back(s);
    state.SetIterationTime(s.wall * 1e-6);
  }
  if (crowd) {
    landed = 0;
    for (auto* e : crowd->enemies) landed += e && e->floor;
  }
  LandingResult() = Summarise(samples);
  Landed() = landed;
  state.counters["median_us"] = LandingResult().median;
  state.counters["landing"] = landed;
}

struct CrowdFigures {
  double heldFrame = 0, restingFrame = 0, held = 0, resting = 0;
  size_t awake = 0, bodies = 0;
};
std::map<int, CrowdFigures>& CrowdResults() {
  static std::map<int, CrowdFigures> r;
  return r;
}
double& EmptyFrame() {
  static double us = 0;
  return us;
}

void BM_Crowd(benchmark::State& state) {
  int n = int(state.range(0));
  CrowdFigures& f = CrowdResults()[n];
  for (auto _ : state) {
    if (EmptyFrame() == 0) {
      Crowd empty(0);
      empty.Run(30);
      EmptyFrame() = empty.Time(240);
    }
    Crowd crowd(n);
    crowd.Run(60);
    f.heldFrame = crowd.Time(240);
    for (auto* e : crowd.enemies)
      if (e) e->death = true;
    crowd.Run(600);  // ten seconds to fall and come to rest
    f.restingFrame = crowd.Time(240);
    auto* physics = crowd.world.GetSystem<fw::PhysicsSystem>();
    f.bodies = physics->dynamicBodies();
    f.awake = physics->awakeBodies();
    state.SetIterationTime(f.heldFrame * 1e-6);
  }
  f.held = n > 0 ? (f.heldFrame - EmptyFrame()) / n : 0;
  f.resting = n > 0 ? (f.restingFrame - EmptyFrame()) / n : 0;
  state.counters["held_us"] = f.held;
  state.counters["resting_us"] = f.resting;
}

}  // namespace

int main(int argc, char** argv) {
  fw::Log::SetLevel(fw::LogLevel::Warning);
  fw::RegisterEngineTypes();
  fw::game::RegisterTypes();
  // A filter that names only the crowds (--benchmark_filter=crowd) skips the scouting plays.
  bool crowdsOnly = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_filter=crowd", 0) == 0) crowdsOnly = true;
  benchmark::Initialize(&argc, argv);
  Moments none;
  Moments& found = crowdsOnly ? none : Found();
  for (const char* name : kCases)
    benchmark::RegisterBenchmark(("frame/" + std::string(name)).c_str(), BM_Frame,
                                 std::string(name))
        ->UseManualTime()
        ->Iterations(std::max<long long>(1, found.length[name]) * kPlays)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("render/render_build", BM_RenderBuild)
      ->UseManualTime()
      ->Iterations(std::max<long long>(1, found.length["fight"]) * kPlays)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("crowd/landing", BM_Landing)
      ->UseManualTime()
      ->Iterations(kLandingFrames * kPlays)
      ->Unit(benchmark::kMicrosecond);
  for (int n : {10, 25, 50, 100})
    benchmark::RegisterBenchmark("crowd", BM_Crowd)
        ->Arg(n)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Moments& m = found;
  double walk = Results().count("free_run") ? Results()["free_run"].median : 0;
  for (const char* name : kCases) {
    if (!Results().count(name)) continue;
    const Figures& f = Results()[name];
    std::printf(
        "frame case=%s median_us=%.1f p95_us=%.1f p99_us=%.1f worst_us=%.1f level_index=%d "
        "enemies=%d x_free_run=%.2f x_goal=%.2f cpu_median_us=%.1f cpu_p99_us=%.1f "
        "cpu_worst_us=%.1f seed=%llu busy=%d frames=%zu from_frame=%lld bodies=%zu awake=%zu "
        "frozen=%zu\n",
        name, f.median, f.p95, f.p99, f.worst, m.index, m.enemies, walk > 0 ? f.median / walk : 0,
        f.median / 500, f.cpuMedian, f.cpuP99, f.cpuWorst, kSeed, m.busy[name], f.frames,
        m.start[name], f.bodies, f.awake, f.frozen);
  }
  if (const BuildFigures& b = BuildResult(); b.times.frames > 0)
    std::printf(
        "render case=render_build median_us=%.1f p95_us=%.1f p99_us=%.1f worst_us=%.1f "
        "level_index=%d enemies=%d x_goal=%.2f draws=%zu frames=%zu\n",
        b.times.median, b.times.p95, b.times.p99, b.times.worst, m.index, m.enemies,
        b.times.median / 150, b.draws, b.times.frames);
  if (const Figures& f = LandingResult(); f.frames > 0)
    std::printf(
        "crowd case=landing landing=%d enemies=%d median_us=%.1f p95_us=%.1f p99_us=%.1f "
        "worst_us=%.1f cpu_median_us=%.1f cpu_p99_us=%.1f cpu_worst_us=%.1f x_goal=%.2f "
        "frames=%zu\n",
        Landed(), kLanding, f.median, f.p95, f.p99, f.worst, f.cpuMedian, f.cpuP99, f.cpuWorst,
        f.median / 1000, f.frames);
  for (auto& [n, f] : CrowdResults())
    std::printf(
        "crowd enemies=%d held_us=%.1f resting_us=%.1f held_frame_us=%.1f resting_frame_us=%.1f "
        "empty_frame_us=%.1f bodies=%zu awake=%zu\n",
        n, f.held, f.resting, f.heldFrame, f.restingFrame, EmptyFrame(), f.bodies, f.awake);
  return 0;
}
