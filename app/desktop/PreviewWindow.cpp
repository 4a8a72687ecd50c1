// The level preview's window: the mouse or one finger drags the view, the keys or a second
// finger move the camera, M switches to the map; the level's file is watched and read again.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>

#include "app/Preview.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/DesktopWindow.h"
#include "engine/render/RenderSystem.h"

namespace fw::app {
namespace {

/// The preview's keys, all in one place.
struct PreviewKeys {
  static constexpr SDL_Keycode kMap = SDLK_m;     // the map from above, and back
  static constexpr SDL_Keycode kReload = SDLK_r;  // read the level again now
  static constexpr SDL_Keycode kQuit = SDLK_ESCAPE;
};

/// Seconds between two looks at the level's file.
constexpr double kWatchInterval = 0.2;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// Reads the level, timing it, and says so on standard error.
void Reload(Preview& preview, const char* why) {
  auto start = std::chrono::steady_clock::now();
  bool ok = preview.Load();
  double ms = Seconds(start) * 1000;
  if (ok) {
    std::fprintf(stderr, "fistway: preview: %s %s in %.0f ms, %zu problem(s)\n", why,
                 preview.file().string().c_str(), ms, preview.problems().size());
    for (auto& p : preview.problems()) std::fprintf(stderr, "  %s\n", p.c_str());
  } else {
    std::fprintf(stderr, "fistway: preview: %s cannot be read; the last good reading stays:\n%s",
                 preview.file().string().c_str(), preview.error().c_str());
  }
}

}  // namespace

int RunPreviewWindow(const Options& o) {
  // The mouse stays a mouse and a finger a finger: the preview tells one finger from two.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  WindowOptions wo;
  wo.title = "fistway preview - " + o.preview;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  auto window = OpenWindow(wo);
  if (!window) {
    std::cerr << "fistway: cannot open a window here (no display or no OpenGL); --preview needs "
                 "one\n";
    return 1;
  }
  Preview preview(o);
  preview.SetScreen(window->drawableSize());
  if (!preview.Load()) {
    std::cerr << "fistway: --preview " << o.preview << ": the level cannot be read:\n"
              << preview.error();
    return 1;
  }
  std::fprintf(stderr, "fistway: preview: showing %s, %zu problem(s)\n",
               preview.file().string().c_str(), preview.problems().size());
  for (auto& p : preview.problems()) std::fprintf(stderr, "  %s\n", p.c_str());
  if (o.previewMap) preview.ToggleMap();

  bool mouseDown = false;
  std::map<SDL_FingerID, Vec2> fingers;  // where each finger down is, in pixels
  SDL_FingerID lookFinger = 0;
  auto last = std::chrono::steady_clock::now();
  auto watched = last;
  long long frames = 0;
  bool running = true;
  while (running) {
    IVec2 pixels = window->drawableSize();
    float scale = window->pixelScale();
    bool open = window->PollEvents([&](const SDL_Event& e) {
      switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) mouseDown = true;
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) mouseDown = false;
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown) preview.Look(Vec2(e.motion.xrel, -e.motion.yrel) * scale);
          break;
        case SDL_MOUSEWHEEL:
          preview.Move(Vec3(0, 0, float(e.wheel.y)));
          break;
        case SDL_FINGERDOWN:
          if (fingers.empty()) lookFinger = e.tfinger.fingerId;
          fingers[e.tfinger.fingerId] = Vec2(e.tfinger.x, e.tfinger.y);
          break;
        case SDL_FINGERUP:
          fingers.erase(e.tfinger.fingerId);
          if (e.tfinger.fingerId == lookFinger && !fingers.empty())
            lookFinger = fingers.begin()->first;
          break;
        case SDL_FINGERMOTION: {
          Vec2 d(e.tfinger.dx * float(pixels.x), -e.tfinger.dy * float(pixels.y));
          // The first finger looks; a second one walks: up the screen is forward.
          if (e.tfinger.fingerId == lookFinger)
            preview.Look(d);
          else
            preview.Move(Vec3(d.x, 0, d.y) * 0.02f);
          break;
        }
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          if (e.key.keysym.sym == PreviewKeys::kMap) preview.ToggleMap();
          if (e.key.keysym.sym == PreviewKeys::kReload) Reload(preview, "read");
          if (e.key.keysym.sym == PreviewKeys::kQuit) running = false;
          break;
        default:
          break;
      }
    });
    if (!open) break;
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // Held keys move the camera: WASD or the arrows along the ground, Q and E down and up,
    // Shift four times as fast.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    Vec3 move(0);
    if (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) move.z += 1;
    if (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) move.z -= 1;
    if (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) move.x += 1;
    if (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) move.x -= 1;
    if (keys[SDL_SCANCODE_E]) move.y += 1;
    if (keys[SDL_SCANCODE_Q]) move.y -= 1;
    if (move != Vec3(0)) {
      float speed =
          Preview::kMoveSpeed * (keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT] ? 4 : 1);
      preview.Move(move * speed * std::min(dt, 0.1f));
    }
    if (Seconds(watched) >= kWatchInterval) {
      watched = std::chrono::steady_clock::now();
      if (preview.FileChanged()) Reload(preview, "read again");
    }
    preview.SetScreen(pixels);
    preview.Frame(dt);
    window->Present(preview.render().frame());
    ++frames;
    if (o.frames && frames >= *o.frames) running = false;
  }
  if (!o.screenshot.empty() && !window->SaveScreenshot(o.screenshot)) {
    std::cerr << "fistway: cannot write " << o.screenshot << "\n";
    return 1;
  }
  return 0;
}

}  // namespace fw::app
