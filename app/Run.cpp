// The run loop shared by every front end, and the headless front end.
#include "app/Run.h"

#include <fistway_version.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/InputRecord.h"
#include "app/SceneHash.h"
#include "app/Signals.h"
#include "engine/ads/AdService.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/attribution/Attribution.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/path/Path.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/levels/LevelManagement.h"
#include "game/ui/GameSettings.h"

namespace fw::app {
namespace {

/// Reads the stored settings and keeps every change in memory only: a level played by number
/// (`--level`) neither moves nor loses the player's own progress.
class ReadOnlyBacking final : public PrefsBacking {
 public:
  explicit ReadOnlyBacking(std::unique_ptr<PrefsBacking> stored) : stored_(std::move(stored)) {}
  Loaded Load() override { return stored_->Load(); }
  bool Store(const std::string&, std::string&) override { return true; }
  // An unreadable file stays where it is, for the player's own runs to deal with.
  std::optional<std::string> SetAside(std::string&) override {
    return stored_->Where() + " (left in place by --level)";
  }
  std::string Where() const override { return stored_->Where(); }

 private:
  std::unique_ptr<PrefsBacking> stored_;
};
}  // namespace

Prefs::Keys ProgressKeys() {
  return {game::LevelManagement::PREFS_KEY_ALL_LEVELS, game::LevelManagement::PREFS_KEY_LEVEL_ID};
}

Prefs& OpenStore(World& world, std::unique_ptr<PrefsBacking> backing) {
  return Prefs::Open(world, std::move(backing), ProgressKeys());
}

std::unique_ptr<PrefsBacking> StoreFor(const Options& o, std::unique_ptr<PrefsBacking> stored) {
  if (o.level && !o.saveDirGiven) return std::make_unique<ReadOnlyBacking>(std::move(stored));
  return stored;
}

Session::Session(const Options& o, std::unique_ptr<AudioDevice> audio) : options(o) {
  std::unique_ptr<PrefsBacking> backing = StoreFor(o, FilePrefsBacking(o.saveDir));
  world = std::make_unique<World>();
  world->safeInsets = {o.safeArea[0], o.safeArea[1], o.safeArea[2], o.safeArea[3]};
  Random::Of(*world).Seed(o.seed);
  OpenStore(*world, std::move(backing));
  // Input first, so the interface sees this frame's pointers; sound last, after animation.
  world->AddSystem<InputSystem>(*world);
  world->AddSystem<UiSystem>(*world);
  ads::AdService::Of(*world);
  world->AddSystem<PhysicsSystem>(*world);
  AnimationSystem::Install(*world);
  world->AddSystem<AudioSystem>(*world, std::move(audio));
  assets = std::make_unique<Assets>(*world, o.dataDir);
  Font::AddSearchDir(o.dataDir + "/fonts");
  attribution::Attribution::SetRecordFolder(*world, o.saveDir);
  world->LendService(assets.get());
  if (o.autoplay)
    autopilot = std::make_unique<Autopilot>(
        *world, *o.autoplay == "idle" ? Autopilot::Mode::Idle : Autopilot::Mode::Win, o.levels);
}

Session::~Session() {
  world->LendService<Assets>(nullptr);
  assets.reset();
  world.reset();
}

bool Session::Open() {
  InputState& input = InputSystem::Of(*world)->state();
  // Where this run starts, as a record tells it and a replay must find it again.
  // The level reached is the level; the other progress keys are read as the game reads them
  // (default 0), and a level played by number brings the count it implies.
  using game::LevelManagement;
  RecordStart here;
  here.seed = options.seed;
  Prefs& store = Prefs::Of(*world);
  here.level = options.level ? *options.level
                             : std::max(1, store.GetInt(LevelManagement::PREFS_KEY_ALL_LEVELS));
  for (auto& key : store.highest())
    if (key != LevelManagement::PREFS_KEY_ALL_LEVELS) here.progress[key] = store.GetInt(key);
  if (options.level) here.progress[LevelManagement::PREFS_KEY_LEVEL_ID] = *options.level - 1;
  here.hasProgress = true;
  // The program and the screen: a record sent from another build says where it came from, and
  // its touches are in that screen's pixels.
  here.buildVersion = FISTWAY_VERSION_TEXT;
#ifdef __EMSCRIPTEN__
  here.buildKind = "web";
#else
  here.buildKind = "desktop";
#endif
  here.screenWidth = world->screenSize.x;
  here.screenHeight = world->screenSize.y;
  here.pixelsPerPoint = world->pixelsPerPoint;
  if (!options.replay.empty()) {
    replay = std::make_unique<InputReplay>();
    std::string error;
    if (!replay->Load(options.replay, error)) {
      std::cerr << "fistway: " << error << "\n";
      return false;
    }
    if (replay->seed() != options.seed)
      std::cerr << "fistway: warning: " << options.replay << " was recorded with --seed "
                << replay->seed() << "; this run uses " << options.seed << "\n";
    // The same input on another level or other progress plays another game, silently.
    if (std::string differs = StartDifference(replay->start(), here); !differs.empty()) {
      if (!options.replayAnyway) {
        std::cerr << "fistway: " << options.replay << ": " << differs
                  << " (--replay-anyway plays it all the same)\n";
        return false;
      }
      std::cerr << "fistway: warning: " << options.replay << ": " << differs << "\n";
    }
    const RecordStart& recorded = replay->start();
    if (!recorded.buildVersion.empty() && recorded.buildVersion != here.buildVersion)
      std::cerr << "fistway: warning: " << options.replay << " was recorded by "
                << BuildText(recorded) << "; this is fistway " << here.buildVersion
                << ", whose game may play the same input otherwise\n";
    // Touches are in pixels: a headless run takes the record's screen, a window must have it.
    if (std::string differs = ScreenDifference(recorded, here); !differs.empty()) {
      if (options.headless) {
        world->screenSize = {recorded.screenWidth, recorded.screenHeight};
        world->pixelsPerPoint = recorded.pixelsPerPoint;
      } else if (!options.replayAnyway) {
        std::cerr << "fistway: " << options.replay << ": " << differs
                  << ": its touches would land elsewhere; replay it with --headless (which takes "
                  << "the record's screen), in a window of its size (--window-size in points), "
                  << "or with --replay-anyway\n";
        return false;
      } else {
        std::cerr << "fistway: warning: " << options.replay << ": " << differs << "\n";
      }
    }
  }
  if (!options.record.empty()) {
    recorder = std::make_unique<InputRecorder>(options.record, here);
    if (!recorder->ok()) {
      std::cerr << "fistway: " << recorder->error() << "\n";
      return false;
    }
    input.SetRecorder([this](long long frame, const InputEvent& e) { recorder->Write(frame, e); });
  }
  std::string name = options.scene.empty() ? game::StartScene() : options.scene;
  std::vector<DataError> errors;
  GameObject* scene = assets->LoadTemplate(name, &errors);
  if (!scene) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = fs::absolute(options.dataDir, ec);
    if (ec) dir = options.dataDir;
    std::cerr << "fistway: cannot open the scene '" << name << "' from " << dir.string() << "\n";
    for (auto& e : errors) std::cerr << "  " << e.ToString() << "\n";
    // A folder that is not an asset folder at all: most likely the program was moved away from
    // its assets, so say where they are looked for and how to name them.
    if (!fs::is_directory(dir / "scenes", ec))
      std::cerr
          << "fistway: " << dir.string() << " is not the game's asset folder (it has no scenes/); "
          << "without --data-dir the program looks for share/fistway/assets or assets/ in the "
          << "folders above itself, then ./assets: name the folder with --data-dir DIR (or "
             "FISTWAY_ASSETS)\n";
    return false;
  }
  // A level shows nothing on its own: its camera belongs to the app scene that plays it.
  if (!options.scene.empty() && scene->GetComponentInChildren<Path>(true) &&
      !scene->GetComponentInChildren<Camera>(true)) {
    std::cerr << "fistway: --scene " << name << ": a level has no camera of its own; look at it "
              << "with --preview " << name << " (or play it with --level N)\n";
    openFailure = 2;
    return false;
  }
  if (options.level) {
    int count = game::LevelListSize(*scene);
    if (count < 0 || *options.level > count) {
      std::cerr << "fistway: --level " << *options.level << ": "
                << (count < 0 ? "the scene '" + name + "' has no level list"
                              : "the level list has " + std::to_string(count) + " levels")
                << "\n";
      openFailure = 2;
      return false;
    }
  }
  // The player's settings come from the store the front end chose, before the scene reads them.
  game::GameSettings::Of(*world);
  GameObject& live = world->Instantiate(*scene);
  if (options.level) game::PlayLevel(live, *options.level);
  return true;
}

bool Session::Frame(float seconds) {
  // The frame about to run is number frameCount + 1: its input is pushed now.
  if (replay) replay->Feed(world->time.frameCount + 1, InputSystem::Of(*world)->state());
  if (autopilot) autopilot->BeforeFrame();
  world->Pause(background || game::GameSettings::Of(*world).pausedByPlayer());
  world->Frame(seconds);
  ++frames;
  // What the frame changed in the stored settings lands as one write, off the frame.
  Prefs::Of(*world).Commit();
  if (autopilot) autopilot->AfterFrame();
  levelWatch.AfterFrame(*world);
  // A replay tells each level's end as the autopilot's run that made it did.
  if (replay && !autopilot && levelWatch.ended() > levelsTold && levelWatch.last()) {
    levelsTold = levelWatch.ended();
    const LevelWatch::Ended& e = *levelWatch.last();
    std::printf("level %d (index %d): %s after %.1f s hash=%s\n", e.level, e.index,
                e.won ? "won" : "failed", e.seconds,
                levelWatch.hashes().empty() ? "" : levelWatch.hashes().back().c_str());
    std::fflush(stdout);
  }
  if (world->quitRequested()) return false;
  // A stop signal ends the run here, after its frame, as the run's own end would.
  if (StopSignal()) return false;
  if (options.frames && frames >= *options.frames) return false;
  if (autopilot && autopilot->done()) return false;
  // Without a frame limit, a level the autopilot cannot end (an enemy that can never reach
  // the player) would hold the run for ever: it gives up on it, and Finish says where.
  if (autopilot && options.levels && !options.frames &&
      world->time.time - levelWatch.levelStart() > kLevelGiveUp)
    return false;
  // A replay ends where its record did, unless --frames asks for another length.
  if (replay && !options.frames && !autopilot && frames >= replay->endFrame()) return false;
  return true;
}

bool Session::Finish() {
  bool ok = true;
  if (recorder && !recorder->End(frames)) {
    std::cerr << "fistway: " << recorder->error() << "\n";
    ok = false;
  }
  if (autopilot) autopilot->PrintSummary();
  // The autopilot was asked to end some levels: a run stopped before they ended did not do
  // what was asked, and says where it was stuck. A stop signal asked for the stop: its exit
  // status says so, and the run has not failed.
  if (autopilot && options.levels && levelWatch.ended() < *options.levels) {
    std::string where = LevelWatch::Waiting(*world, levelWatch.levelStart());
    bool gaveUp = !options.frames && world->time.time - levelWatch.levelStart() > kLevelGiveUp;
    std::cerr << "fistway: the run stopped after " << frames << " frames"
              << (StopSignal() ? " (by a stop signal)" : "")
              << (gaveUp ? " (a level went on for " + std::to_string(int(kLevelGiveUp)) +
                               " s without ending)"
                         : std::string())
              << " with " << levelWatch.ended() << " of " << *options.levels
              << " level(s) ended (--levels)" << (where.empty() ? std::string() : ": " + where)
              << "\n";
    if (!StopSignal()) ok = false;
  }
  // Every write of the run is done before the program exits, and a failed one fails the run.
  Prefs& store = Prefs::Of(*world);
  if (!store.Flush()) {
    std::cerr << "fistway: progress not saved: " << store.error() << "\n";
    ok = false;
  }
  if (options.state.empty()) return ok;
  nlohmann::json s;
  s["frames"] = frames;
  s["gameTime"] = world->time.time;
  // Only what storage took: a report never claims progress that a failed write lost.
  nlohmann::json prefs = nlohmann::json::object();
  for (auto& [k, v] : store.stored()) prefs[k] = v;
  s["prefs"] = prefs;
  if (auto* audio = AudioSystem::Of(*world)) s["sounds"] = audio->played().Counts();
  game::FillState(s, *world);
  // Each ended level's entry carries the scene's hash as it ended: the same on every build.
  if (s.contains("run") && s["run"].contains("levels")) {
    nlohmann::json& ended = s["run"]["levels"];
    for (size_t i = 0; i < ended.size() && i < levelWatch.hashes().size(); ++i)
      ended[i]["hash"] = levelWatch.hashes()[i];
  }
  s["last"] = levelWatch.LastJson();
  if (render.drawn)
    s["render"] = {{"framesPerSecond", render.framesPerSecond},
                   {"drawCalls", render.drawCalls},
                   {"buildMicroseconds", render.buildMicroseconds}};
  s["sceneHash"] = SceneHashOf(*world);
  if (!WriteText(options.state, s.dump(2) + "\n")) ok = false;
  return ok;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::string why;
  if (files::ReplaceFile(path, text, why)) return true;
  // The target is as it was: an earlier report stays whole, and nothing else is touched.
  std::cerr << "fistway: " << why << "\n";
  return false;
}

int RunHeadless(const Options& o) {
  Session session(o);
  if (!session.Open()) return session.openFailure;
  // Without a frame limit a headless run ends when the game quits (or the autopilot stops).
  while (session.Frame(1.0f / 60)) {
  }
  return session.Finish() ? StatusAfterRun() : 1;
}

#ifndef FISTWAY_DESKTOP
int RunDesktop(const Options&) {
  std::cerr << "fistway: this build has no desktop window; use --headless\n";
  return 1;
}
#endif

}  // namespace fw::app
