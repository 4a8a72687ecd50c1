// The browser front end: the page's canvas with the GL renderer, OpenAL over Web Audio, touches
// and the mouse as fingers, stored settings in local storage. The browser owns the loop: one
// game frame per animation frame, and a hidden page pauses the game.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/InputRecord.h"
#include "app/Run.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/web/LocalStoragePrefs.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/levels/LevelManagement.h"
#include "game/player/CameraController.h"
#include "game/player/SuperPunch.h"
#include "game/ui/GameSettings.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/UIManager.h"

namespace fw::app {
namespace {

/// Everything the page's frames use. It outlives RunDesktop: the browser calls back after
/// main has returned.
struct WebRun {
  Options options;
  std::unique_ptr<WebCanvas> canvas;
  std::unique_ptr<Session> session;
  RenderSystem* render = nullptr;
  std::unique_ptr<WebInput> input;
  double lastMs = 0;
  bool firstFrameShown = false;
  bool hidden = false;
  /// A person has touched the page: from then on its audio may run.
  bool gestured = false;
  /// Game frames per animation frame for recorded and autopiloted runs (the page's ?speed=N),
  /// so a check can play a level quicker than a person sees it; only the last one is drawn.
  int speed = 1;
  /// The page asked for every game frame's simulation time (window.fistwayMeasure, set by
  /// web/bench.sh before the page loads): a "fistway:sim" measure per game frame, and a
  /// "fistway:super-punch" mark at the first super punch. Off for a person's play, whose
  /// timeline would grow by sixty entries a second.
  bool measure = false;
  bool punchMarked = false;
};

std::unique_ptr<WebRun>& Current() {
  static std::unique_ptr<WebRun> run;
  return run;
}

void ResumeAudio() {
  // Browsers start every audio context suspended until a person's gesture. (The formatter
  // would break the JavaScript.)
  // clang-format off
  EM_ASM({
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
      }
    }
  });
  // clang-format on
}

/// Holds every Web Audio context still: a hidden page gets no frames, so the game's own pause
/// would reach the sound only when it is shown again.
void SuspendAudio() {
  // clang-format off
  EM_ASM({
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state === 'running') c.audioCtx.suspend();
      }
    }
  });
  // clang-format on
}

/// Tells the page the game cannot go on: it replaces the canvas with `text` and a reload.
void ShowFailure(const std::string& text) {
  // clang-format off
  EM_ASM({
    if (Module.onFailure) Module.onFailure(UTF8ToString($0));
  }, text.c_str());
  // clang-format on
}

/// A line for the player over the game, for a few seconds (the page shows it).
void ShowNotice(const std::string& text) {
  // clang-format off
  EM_ASM({
    if (Module.onNotice) Module.onNotice(UTF8ToString($0));
  }, text.c_str());
  // clang-format on
}

/// Another tab of the game writes the same local storage: the browser tells this one with a
/// storage event, and the store merges as the desktop's copies do.
void ListenToOtherTabs() {
  // clang-format off
  EM_ASM({
    var key = UTF8ToString($0);
    window.addEventListener('storage', function (e) {
      if (e.storageArea !== window.localStorage || (e.key !== null && e.key !== key)) return;
      Module._fistway_storage_changed();
    });
  }, kLocalStoragePrefsKey);
  // clang-format on
}

/// A short pulse of the phone's vibration (the page checks the browser has one).
void Vibrate(int milliseconds) {
  // clang-format off
  EM_ASM({
    if (Module.vibrate) Module.vibrate($0);
  }, milliseconds);
  // clang-format on
}

/// A step of the start as a performance mark ("fistway:NAME") beside the page's own, which
/// web/bench.sh reads to say where the first frame's time goes.
void Mark(const char* name) {
  // clang-format off
  EM_ASM({
    if (typeof performance !== 'undefined' && performance.mark) performance.mark('fistway:' + UTF8ToString($0));
  }, name);
  // clang-format on
}

/// The --state report lives in the page's memory file system: print it as one console line.
void PrintState(const std::string& path) {
  std::ifstream in(path);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  std::string oneLine;
  for (char c : text.str())
    if (c != '\n') oneLine += c;
  std::cout << "state " << oneLine << std::endl;
}

/// Hands the run's input record to the page, which downloads it as a file (fistway-replay.rec)
/// for the desktop program's --replay. False without a record (the page records only with
/// debug=1).
bool SaveReplay(WebRun& run) {
  if (!run.session || !run.session->recorder) return false;
  std::string text = run.session->recorder->Text(run.session->frames);
  if (text.empty()) return false;
  // clang-format off
  EM_ASM({
    if (Module.saveReplay) Module.saveReplay(UTF8ToString($0));
  }, text.c_str());
  // clang-format on
  return true;
}

/// The page hidden (another tab, the phone locked) or shown again. Hidden, everything stops at
/// once: the world pauses, the sound is suspended and, during play, the pause panel opens, so
/// the player comes back to a paused game and resumes it when ready.
void OnHidden(WebRun& run, bool hidden) {
  run.hidden = hidden;
  if (!run.session) return;
  if (!hidden) {
    if (run.gestured) ResumeAudio();
    return;
  }
  run.session->background = true;
  World& world = *run.session->world;
  try {
    if (game::UIManager* ui = game::UIManager::Of(world)) ui->OpenPause();
    world.Pause(true);
  } catch (const std::exception& e) {
    Log::Warning(std::string("pausing the hidden page: ") + e.what());
  }
  SuspendAudio();
}

/// The simulation of one game frame, from `start` to `end` (ms of performance.now()), as a
/// performance measure.
void MeasureSim(double start, double end) {
  // clang-format off
  EM_ASM({
    if (performance.measure) performance.measure('fistway:sim', { start: $0, end: $1 });
  }, start, end);
  // clang-format on
}

/// A stamp on the browser's trace timeline, which carries the main thread's CPU clock beside
/// the wall clock: web/simbench.mjs --cpu times each simulation by it, unmoved by other work on
/// the machine. Nothing is recorded unless a trace is being taken.
void TraceStamp(const char* name) {
  // clang-format off
  EM_ASM({
    if (console.timeStamp) console.timeStamp(UTF8ToString($0));
  }, name);
  // clang-format on
}

/// One game frame: everything but drawing it (the frame to draw is built inside, its GL calls
/// come after). Timed for the page that asked.
bool SimulateFrame(WebRun& run, float dt) {
  if (!run.measure) return run.session->Frame(dt);
  TraceStamp("fistway:sim-start");
  double start = emscripten_get_now();
  bool going = run.session->Frame(dt);
  double end = emscripten_get_now();
  TraceStamp("fistway:sim-end");
  MeasureSim(start, end);
  if (!run.punchMarked)
    if (game::SuperPunch* meter = game::SuperPunch::Of(*run.session->world);
        meter && meter->punch) {
      run.punchMarked = true;
      Mark("super-punch");
    }
  return going;
}

void EndRun(WebRun& run) {
  emscripten_cancel_main_loop();
  run.session->Finish();
  if (!run.options.state.empty()) PrintState(run.options.state);
  std::cout << "fistway: run ended" << std::endl;
  EM_ASM({
    if (Module.onRunEnded) Module.onRunEnded();
  });
}

/// The safe area over the canvas in its pixels: the page's reading of the screen's insets (a
/// notch, rounded corners, a home bar), or a debug link's --safe-area (CSS pixels) in its place.
World::Insets SafeInsets(const WebRun& run) {
  const std::array<float, 4>& given = run.options.safeArea;
  bool fromLink = given[0] > 0 || given[1] > 0 || given[2] > 0 || given[3] > 0;
  double v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = fromLink ? double(given[size_t(i)])
                    : EM_ASM_DOUBLE({ return Module.safeInsets ? Module.safeInsets($0) : 0; }, i);
  auto px = [&run](double css) { return float(std::max(0.0, css) * run.canvas->pixelRatio()); };
  return {px(v[0]), px(v[1]), px(v[2]), px(v[3])};
}

void Frame(void*) {
  WebRun& run = *Current();
  try {
    World& world = *run.session->world;
    run.canvas->FitToPage();
    world.screenSize = run.canvas->pixelSize();
    world.pixelsPerPoint = float(run.canvas->pixelRatio());
    world.safeInsets = SafeInsets(run);
    run.session->background = run.hidden;
    double now = emscripten_get_now();
    float dt = float((now - run.lastMs) / 1000.0);
    run.lastMs = now;
    // A page in the background gets no frames; the first one back must not be a long jump.
    dt = std::min(dt, 0.1f);
    const Options& o = run.options;
    bool fixedStep = o.autoplay || !o.replay.empty() || !o.record.empty();
    bool going = true;
    for (int i = 0; i < (fixedStep ? run.speed : 1) && going; ++i)
      going = SimulateFrame(run, fixedStep ? 1.0f / 60 : dt);
    run.canvas->Present(run.render->frame());
    if (!run.firstFrameShown) {
      run.firstFrameShown = true;
      Mark("first-frame");
      // performance.now() counts from the start of the navigation.
      std::printf("first frame after %.0f ms\n", emscripten_get_now());
      std::fflush(stdout);
      EM_ASM({
        if (Module.onFirstFrame) Module.onFirstFrame();
      });
    }
    if (!going) EndRun(run);
  } catch (const std::exception& e) {
    // Handlers' own failures are caught inside the frame; this is the loop itself failing.
    std::cerr << "fistway: " << e.what() << std::endl;
    emscripten_cancel_main_loop();
    ShowFailure("The game stopped because of an error. Reload to play on; your progress is kept.");
  }
}

}  // namespace

int RunDesktop(const Options& o) {
  Mark("main");
  auto& run = Current();
  run = std::make_unique<WebRun>();
  run->options = o;
  run->canvas = WebCanvas::Open();
  if (!run->canvas) {
    std::cerr << "fistway: this browser offers no WebGL2\n";
    ShowFailure("This browser cannot show the game: it has no WebGL2.");
    return 1;
  }
  // Web Audio starts suspended; the first touch that ends resumes it.
  run->session = std::make_unique<Session>(run->options, OpenDesktopAudio());
  World& world = *run->session->world;
  // The levels are read as they are first played: the page ships the asset folder the tests check.
  run->session->assets->SetDeferTemplates(true);
  Prefs& store = OpenStore(world, StoreFor(run->options, LocalStoragePrefsBacking()));
  ListenToOtherTabs();
  run->render = &world.AddSystem<RenderSystem>(world);
  if (auto* ui = world.GetSystem<UiSystem>())
    ui->renderer = [render = run->render](const DrawList& list) { render->SetInterface(list); };
  run->input = std::make_unique<WebInput>(InputSystem::Of(world)->state(), *run->canvas);
  run->input->onFirstGesture = [r = run.get()] {
    r->gestured = true;
    ResumeAudio();
  };
  run->input->onHidden = [r = run.get()](bool hidden) { OnHidden(*r, hidden); };
  world.screenSize = run->canvas->pixelSize();
  world.pixelsPerPoint = float(run->canvas->pixelRatio());
  world.safeInsets = SafeInsets(*run);
  if (!run->session->Open()) {
    ShowFailure("The game's data could not be opened. Reload to try again.");
    return run->session->openFailure;
  }
  Mark("opened");
  if (!store.readProblem().empty()) {
    // Said once, on screen, where the log is seen by nobody: the store it found was not kept.
    std::string level =
        std::to_string(std::max(1, store.GetInt(game::LevelManagement::PREFS_KEY_ALL_LEVELS)));
    bool cleared = store.readProblem().find("; cleared,") != std::string::npos;
    std::string text = cleared ? "Your saved game was too large to keep and has been cleared, all "
                                 "but your level: you play on from level "
                               : "Your saved game could not be read, so it was put aside: you "
                                 "start again from level ";
    ShowNotice(text + level + ".");
  }
  game::GameSettings& settings = game::GameSettings::Of(world);
  settings.vibrator = Vibrate;
  // A recorded run (debug=1) can be sent: the settings panel shows its replay button.
  if (run->session->recorder) settings.replaySaver = [r = run.get()] { SaveReplay(*r); };
  // The page tells what the browser offers: a vibration motor, and the system's wish for less
  // motion (the default of reduce motion until the player sets it).
  settings.canVibrate =
      EM_ASM_INT({ return Module.canVibrate ? (Module.canVibrate() ? 1 : 0) : 0; }) != 0;
  settings.SetSystemReducedMotion(
      EM_ASM_INT({ return Module.reducedMotion ? (Module.reducedMotion() ? 1 : 0) : 0; }) != 0);
  run->lastMs = emscripten_get_now();
  run->speed = std::clamp(EM_ASM_INT({ return Module.fistwaySpeed | 0; }), 1, 120);
  // clang-format off
  run->measure = EM_ASM_INT({ return (typeof window !== 'undefined' && window.fistwayMeasure) ? 1 : 0; }) != 0;
  // clang-format on
  // 0 frames per second: the browser's animation frames. Not simulating an endless loop lets
  // main return normally; the run lives on in Current().
  emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
  return 0;
}

}  // namespace fw::app

/// Another tab wrote the stored settings.
extern "C" EMSCRIPTEN_KEEPALIVE void fistway_storage_changed() {
  auto& run = fw::app::Current();
  if (run && run->session) fw::Prefs::Of(*run->session->world).Reconcile();
}

/// The settings panel's replay button, for the page's checks: downloads the run's input record
/// (1), or does nothing without one (0).
extern "C" EMSCRIPTEN_KEEPALIVE int fistway_save_replay() {
  auto& run = fw::app::Current();
  return run && fw::app::SaveReplay(*run) ? 1 : 0;
}

/// The run as the page's checks see it: the --state report's fields, the stored keys and where
/// the camera looks. JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fistway_web_state() {
  static std::string text;
  auto& run = fw::app::Current();
  nlohmann::json s = nlohmann::json::object();
  if (run && run->session) {
    fw::World& world = *run->session->world;
    s["frames"] = run->session->frames;
    s["gameTime"] = world.time.time;
    nlohmann::json prefs = nlohmann::json::object();
    for (auto& [k, v] : fw::Prefs::Of(world).values()) prefs[k] = v;
    s["prefs"] = prefs;
    fw::game::FillState(s, world);
    if (fw::Camera* cam = fw::Camera::Main(world)) {
      fw::Vec3 f = cam->transform().forward();
      s["viewForward"] = {f.x, f.y, f.z};
    }
    // The player's own look, apart from the turns of the path the run follows.
    for (auto* look : world.FindComponents<fw::game::CameraController>()) {
      fw::Vec3 f = look->transform().localRotation() * fw::math::kForward;
      s["lookForward"] = {f.x, f.y, f.z};
      break;
    }
    s["screen"] = {world.screenSize.x, world.screenSize.y};
    s["paused"] = world.paused();
    fw::game::UIManager* ui = fw::game::UIManager::Of(world);
    s["pausePanel"] = ui && ui->panelSettings && ui->panelSettings->isOpen();
    const fw::game::GameSettings& settings = fw::game::GameSettings::Of(world);
    s["reduceMotion"] = settings.current().reduceMotion;
    s["canVibrate"] = settings.canVibrate;
  }
  text = s.dump();
  return text.c_str();
}
