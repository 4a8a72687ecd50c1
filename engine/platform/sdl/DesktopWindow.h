// The desktop window: SDL2 with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES is
// missing), vsync, high-DPI aware, and the GL renderer that draws each frame into it.
//
//   auto window = fw::OpenWindow({});              // 540 x 960 portrait, resizable
//   auto& render = world.AddSystem<fw::RenderSystem>(world);
//   while (window->PollEvents(handler)) {
//     world.screenSize = window->drawableSize();
//     world.Frame(dt);
//     window->Present(render.frame());             // or Present(frame, "shot.png")
//   }
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

union SDL_Event;
struct SDL_Window;

namespace fw {

class GlRenderer;

struct WindowOptions {
  std::string title = "fistway";
  /// Size in screen points (pixels on a normal display).
  int width = 540, height = 960;
  bool resizable = true;
  bool vsync = true;
  /// Opens the window without showing it (tests under Xvfb still draw into it).
  bool hidden = false;
  /// Asks for desktop GL 3.3 core only, never ES (the environment's FISTWAY_GL=core does too).
  bool desktopGlOnly = false;
};

class DesktopWindow {
 public:
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  /// Pumps SDL's events, handing each to `handler` (the input layer) after the window has
  /// seen it. Returns false once the window was asked to close.
  bool PollEvents(const std::function<void(const SDL_Event&)>& handler = {});
  /// Drawing size in real pixels (larger than the window size on high-DPI screens).
  IVec2 drawableSize() const;
  /// Window size in screen points.
  IVec2 windowSize() const;
  /// Drawable pixels per window point (mouse and touch positions scale by it).
  float pixelScale() const;

  /// Draws `frame` and shows it. With a path, also writes the drawn pixels as a PNG first;
  /// returns false only if that file could not be written.
  bool Present(const RenderFrame& frame, const std::string& screenshotPath = "");
  /// Draws the frame last given to Present again and writes it to a PNG (that frame must still
  /// exist: the render system's frame lives as long as its world).
  bool SaveScreenshot(const std::string& path);

  /// "OpenGL ES 3.2 Mesa ..." or the desktop version string.
  const std::string& glVersion() const { return glVersion_; }
  bool isGles() const { return gles_; }
  GlRenderer& renderer() { return *renderer_; }
  SDL_Window* sdlWindow() const { return window_; }
  /// Minimised or hidden by the system (the app pauses the game then).
  bool minimized() const { return minimized_; }
  bool focused() const { return focused_; }

 private:
  friend std::unique_ptr<DesktopWindow> OpenWindow(const WindowOptions&);
  DesktopWindow() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  const RenderFrame* lastFrame_ = nullptr;
  std::string glVersion_;
  bool gles_ = true;
  bool minimized_ = false;
  bool focused_ = true;
};

/// Opens a window with a GL context, or returns null after logging why (no display, no GL).
std::unique_ptr<DesktopWindow> OpenWindow(const WindowOptions& options = {});

}  // namespace fw
