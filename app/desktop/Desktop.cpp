// The desktop front end: an SDL2 window with the GL renderer, OpenAL sound and the mouse or a
// touch screen as the finger. Minimising the window pauses the game.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/Run.h"
#include "app/Signals.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlDevice.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/sdl/DesktopWindow.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/GameSettings.h"

namespace fw::app {
namespace {

/// The desktop's own keys, all in one place (the game plays by touch; these are for people
/// looking at it). Other keys reach the game's input as key state: Escape (and a phone's back
/// key) pauses play and closes the settings, and quits where it has nothing to close or pause.
struct DesktopKeys {
  static constexpr SDL_Keycode kPathLines = SDLK_F2;  // path, trigger and follower lines
  static constexpr SDL_Keycode kFps = SDLK_F3;        // the FPS counter, on screen and in the title
};

/// Frames per second over the last half second of real time, shown in the window title and on
/// request with the draw calls and the build time of the last frame.
class FpsCounter {
 public:
  bool Tick(double seconds) {
    elapsed_ += seconds;
    ++frames_;
    if (elapsed_ < 0.5) return false;
    fps_ = frames_ / elapsed_;
    elapsed_ = 0;
    frames_ = 0;
    return true;
  }
  double fps() const { return fps_; }

 private:
  double elapsed_ = 0;
  int frames_ = 0;
  double fps_ = 0;
};

/// SDL falls back to drivers that show nothing (offscreen, dummy) where no display answers;
/// a window nobody can see, run without end, helps no one.
bool DisplayAvailable(std::string& driver) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    driver = SDL_GetError();
    return false;
  }
  const char* current = SDL_GetCurrentVideoDriver();
  driver = current ? current : "none";
  // Asked for by name (SDL_VIDEODRIVER=offscreen), an invisible window is what was wanted.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && driver == asked) return true;
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

/// The last frame as a PNG, through a temporary file beside `path`: a screenshot that cannot be
/// written leaves an earlier one whole.
bool SaveScreenshot(DesktopWindow& window, const std::string& path) {
  std::string target = files::ResolveTarget(path), tmp, why;
  int fd = files::CreateTemporary(target, tmp, why);
  if (fd >= 0) {
    bool drawn = window.SaveScreenshot(tmp);
    if (drawn && files::CommitTemporary(fd, tmp, target, why)) return true;
    if (!drawn) {
      ::close(fd);
      ::unlink(tmp.c_str());
      why = "cannot write " + tmp;
    }
  }
  std::cerr << "fistway: " << why << "\n";
  return false;
}

}  // namespace

int RunDesktop(const Options& o) {
  SdlInput::SetHints();
  // The stop signals are the run's own (app/Signals.h): SDL would turn two of them into a quit
  // and leave SIGHUP to end the program on the spot.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (std::string driver; !DisplayAvailable(driver)) {
    std::cerr << "fistway: no display is available (video driver: " << driver
              << "); use --headless to run without a window\n";
    return 1;
  }
  WindowOptions wo;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  auto window = OpenWindow(wo);
  if (!window) {
    std::cerr << "fistway: cannot open a window here (no display or no OpenGL); try --headless\n";
    return 1;
  }
  // Sound goes to the machine's output when it has one; without one the game plays silent.
  Session session(o, OpenDesktopAudio());
  World& world = *session.world;
  auto& render = world.AddSystem<RenderSystem>(world);
  if (auto* ui = world.GetSystem<UiSystem>())
    ui->renderer = [&render](const DrawList& list) { render.SetInterface(list); };
  SdlInput input(InputSystem::Of(world)->state(), window->sdlWindow());
  world.screenSize = window->drawableSize();
  world.pixelsPerPoint = window->pixelScale();
  if (!session.Open()) return session.openFailure;
  // Escape on the start menu (nothing open to close, no play to pause) ends the program.
  game::GameSettings::Of(world).onUnusedBack = [&world] { world.Quit(); };
  // A computer has nothing to vibrate: the settings show no vibration switch.
  game::GameSettings::Of(world).canVibrate = false;

  if (o.screenshotEvery > 0) {
    std::error_code ec;
    std::filesystem::create_directories(o.screenshotDir, ec);
    if (ec) {
      std::cerr << "fistway: cannot make " << o.screenshotDir << ": " << ec.message() << "\n";
      return 1;
    }
  }
  bool showFps = o.fps;
  FpsCounter fps;
  auto last = std::chrono::steady_clock::now();
  bool running = true;
  while (running) {
    bool open = window->PollEvents([&](const SDL_Event& e) {
      input.Handle(e);
      if (e.type != SDL_KEYDOWN || e.key.repeat) return;
      SDL_Keycode key = e.key.keysym.sym;
      if (key == DesktopKeys::kPathLines) {
        render.showPathLines = !render.showPathLines;
        Log::Info(render.showPathLines ? "debug: path lines on" : "debug: path lines off");
      }
      if (key == DesktopKeys::kFps) {
        showFps = !showFps;
        if (!showFps) SDL_SetWindowTitle(window->sdlWindow(), wo.title.c_str());
      }
    });
    if (!open) break;
    // In the background (minimised, or focus lost) the game holds still and is silent.
    session.background = window->minimized() || !window->focused();
    world.screenSize = window->drawableSize();
    world.pixelsPerPoint = window->pixelScale();
    auto now = std::chrono::steady_clock::now();
    float real = std::chrono::duration<float>(now - last).count();
    last = now;
    float dt = real;
    // Recorded and autopiloted runs keep the headless frame step, so they replay the same; the
    // counter still tells the real rate.
    if (o.autoplay || !o.replay.empty() || !o.record.empty()) dt = 1.0f / 60;
    running = session.Frame(dt) && running;
    std::string shot;
    if (o.screenshotEvery > 0 && session.frames % o.screenshotEvery == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "frame_%06lld.png", session.frames);
      shot = (std::filesystem::path(o.screenshotDir) / name).string();
    }
    window->Present(render.frame(), shot);
    Session::RenderFigures& figures = session.render;
    figures.drawn = true;
    figures.drawCalls = window->renderer().drawCalls();
    figures.buildMicroseconds = render.buildMicroseconds();
    bool ticked = fps.Tick(real);
    if (ticked) figures.framesPerSecond = fps.fps();
    char counts[64];
    std::snprintf(counts, sizeof counts, "%d draws, %.2f ms", figures.drawCalls,
                  figures.buildMicroseconds / 1000);
    if (ticked && showFps) {
      char title[128];
      std::snprintf(title, sizeof title, "fistway - %.0f fps, %s", fps.fps(), counts);
      SDL_SetWindowTitle(window->sdlWindow(), title);
    }
    // Shown from the next frame built; the first half second reads "-- fps".
    if (showFps) {
      char text[96];
      if (fps.fps() > 0)
        std::snprintf(text, sizeof text, "%.0f fps, %s", fps.fps(), counts);
      else
        std::snprintf(text, sizeof text, "-- fps, %s", counts);
      render.SetOverlayText(text);
    } else {
      render.SetOverlayText("");
    }
  }
  bool ok = true;
  if (!o.screenshot.empty() && !SaveScreenshot(*window, o.screenshot)) ok = false;
  return session.Finish() && ok ? StatusAfterRun() : 1;
}

}  // namespace fw::app
