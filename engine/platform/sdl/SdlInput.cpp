// Translation of SDL2's finger, mouse, key and focus events.
#include "engine/platform/sdl/SdlInput.h"

#include <algorithm>

namespace fw {
namespace {

/// One number per finger of one touch device.
long long FingerKey(const SDL_TouchFingerEvent& f) {
  return (long long)(f.touchId) * 1000003LL + (long long)(f.fingerId);
}

int Button(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

Key SdlKey(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Num0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12) return Key(int(Key::F1) + (code - SDLK_F1));
  switch (code) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back key does what Escape does
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::Unknown;
  }
}

void SdlInput::SetHints(const Options& options) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, options.mouseAsTouch ? "1" : "0");
  // A real finger must not also arrive as a mouse press: it would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

SdlInput::SdlInput(InputState& input, SDL_Window* window, Options options)
    : input_(input), window_(window), options_(options) {
  RefreshSizes();
}

void SdlInput::SetSizes(IVec2 windowPoints, IVec2 pixels) {
  points_ = glm::max(windowPoints, IVec2(1));
  pixels_ = glm::max(pixels, IVec2(1));
}

void SdlInput::RefreshSizes() {
  if (!window_) return;
  IVec2 points, pixels;
  SDL_GetWindowSize(window_, &points.x, &points.y);
  SDL_GL_GetDrawableSize(window_, &pixels.x, &pixels.y);
  if (pixels.x <= 0 || pixels.y <= 0) pixels = points;
  SetSizes(points, pixels);
}

Vec2 SdlInput::FingerPixels(float x, float y) const {
  return {std::clamp(x, 0.0f, 1.0f) * float(pixels_.x),
          (1 - std::clamp(y, 0.0f, 1.0f)) * float(pixels_.y)};
}

Vec2 SdlInput::MousePixels(int x, int y) const {
  float sx = float(pixels_.x) / float(points_.x), sy = float(pixels_.y) / float(points_.y);
  return {float(x) * sx, float(points_.y - y) * sy};
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The mouse's own copy of a drag, when the mouse is to be its own pointer instead.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID && !options_.mouseAsTouch) return false;
      long long key = FingerKey(e.tfinger);
      Vec2 p = FingerPixels(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN)
        input_.FingerDown(key, p);
      else if (e.type == SDL_FINGERMOTION)
        input_.FingerMove(key, p);
      else
        input_.FingerUp(key, p);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;  // a finger already counted
      input_.MouseMove(MousePixels(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      Vec2 p = MousePixels(e.button.x, e.button.y);
      int button = Button(e.button.button);
      // With the mouse as a finger the left button's press comes as the finger's down.
      if (button < 0 || (button == 0 && options_.mouseAsTouch)) {
        input_.MouseMove(p);
        return true;
      }
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input_.MouseDown(button, p);
      else
        input_.MouseUp(button, p);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key's auto-repeat is not a new press.
      if (e.key.repeat) return true;
      Key key = SdlKey(e.key.keysym.sym);
      if (key == Key::Unknown) return false;
      input_.SetKey(key, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED) {
        RefreshSizes();
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // A finger lifted while we were not looking would otherwise stay down for ever.
        input_.ReleaseAll();
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace fw
