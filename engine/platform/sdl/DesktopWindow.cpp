// SDL2 window and GL context. ES 3.0 is asked for first (what phones and WebGL2 give); a
// desktop 3.3 core context is the fallback. EGL is not forced: under Xvfb it is slower.
#include "engine/platform/sdl/DesktopWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/ImageWrite.h"
#include "engine/render/gl/GlRenderer.h"

namespace fw {

// Starts SDL video, tries the GL contexts in order of preference, and returns an object owning the
// window, context and renderer, or null after logging the failure. The caller then alternates two
// calls: PollEvents drains the queue and keeps the minimised and focus flags current, and Present
// draws at the present drawable size and swaps. Present keeps only the frame's address, which
// SaveScreenshot uses to draw it again. Drawing relies on the context made current here, and the
// destructor takes things down in reverse order.
std::unique_ptr<DesktopWindow> OpenWindow(const WindowOptions& o) {
  // Mouse drags arrive as touches too (one input path for both); real touches do not double
  // as mouse events.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Warning(std::string("window: no video: ") + SDL_GetError());
    return nullptr;
  }
  // From here an early return destroys w, and its destructor's SDL_QuitSubSystem balances the init
  // above; a failed init returns before there is anything to balance.
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                 (o.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                 (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  struct Attempt {
    int profile, major, minor;
    bool gles;
  } attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
                  {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}};
  // FISTWAY_GL=core skips ES, to check the desktop fallback on a machine that has both.
  const char* forced = std::getenv("FISTWAY_GL");
  // Only the exact value "core" counts; unset or different, the variable leaves both attempts in
  // play.
  bool coreOnly = o.desktopGlOnly || (forced && std::string_view(forced) == "core");
  for (auto& a : attempts) {
    if (coreOnly && a.gles) continue;
    // These attributes are global to SDL and are read when the window is created, so each attempt
    // clears the last one's values and sets its own before making a new window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  o.width, o.height, flags);
    // A window that cannot be created under these attributes also moves on to the next attempt.
    if (!w->window_) continue;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->gles_ = a.gles;
      break;
    }
    Log::Info(std::string("window: no ") + (a.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
              " context: " + SDL_GetError());
    SDL_DestroyWindow(w->window_);
    // Cleared so that the destructor does not destroy the same window twice if no later attempt
    // succeeds.
    w->window_ = nullptr;
  }
  if (!w->context_) {
    Log::Warning(std::string("window: cannot open a GL window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  // glGetString returns null on an error, and building a std::string from null is undefined; "?"
  // stands in for either part.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  w->glVersion_ = std::string(version ? version : "?") + " (" + (gpu ? gpu : "?") + ")";
  Log::Info("window: " + w->glVersion_);
  w->renderer_ = std::make_unique<GlRenderer>(w->gles_);
  return w;
}

DesktopWindow::~DesktopWindow() {
  renderer_.reset();  // its GL objects go while the context still exists
  // The context goes before its window. Both checks matter when OpenWindow gave up halfway.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool DesktopWindow::PollEvents(const std::function<void(const SDL_Event&)>& handler) {
  // Local to this call: a close request gives false once, and the next call starts from true
  // again. The queue is still drained after it, so later events reach the handler.
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          open = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        // Hiding and minimising share one flag, so either a restore or a show clears it.
        case SDL_WINDOWEVENT_HIDDEN:
          minimized_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          minimized_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          break;
        default:
          break;
      }
    }
    // Called after the flags change, so a handler that asks minimized() or focused() sees the new
    // state.
    if (handler) handler(e);
  }
  return open;
}

IVec2 DesktopWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

IVec2 DesktopWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

float DesktopWindow::pixelScale() const {
  IVec2 d = drawableSize(), s = windowSize();
  // Taken from the widths alone: 1080 pixels across 540 points gives 2. A zero width gives 1
  // instead of dividing by zero.
  return s.x > 0 ? float(d.x) / float(s.x) : 1.0f;
}

bool DesktopWindow::Present(const RenderFrame& frame, const std::string& screenshotPath) {
  IVec2 size = drawableSize();
  renderer_->Draw(frame, size.x, size.y);
  lastFrame_ = &frame;
  bool ok = true;
  if (!screenshotPath.empty()) {
    // Read before the swap, while the back buffer still holds this frame. A failed write changes
    // only the return value; the frame is shown all the same.
    ok = WritePngBottomUp(screenshotPath, size.x, size.y, renderer_->ReadPixels(size.x, size.y));
    if (!ok) Log::Warning("screenshot: cannot write " + screenshotPath);
  }
  SDL_GL_SwapWindow(window_);
  return ok;
}

bool DesktopWindow::SaveScreenshot(const std::string& path) {
  // The back buffer is undefined after a swap, so the frame is drawn once more, unshown.
  IVec2 size = drawableSize();
  // The size was measured again, so after a resize the picture has the new size and not that of
  // the last Present.
  if (lastFrame_) renderer_->Draw(*lastFrame_, size.x, size.y);
  bool ok = WritePngBottomUp(path, size.x, size.y, renderer_->ReadPixels(size.x, size.y));
  if (!ok) Log::Warning("screenshot: cannot write " + path);
  return ok;
}

}  // namespace fw
