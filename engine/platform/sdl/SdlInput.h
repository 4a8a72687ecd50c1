// SDL2 events into the game's input: fingers scaled from SDL's 0..1 to screen pixels with the
// origin at the bottom left, the mouse in pixels, the mouse's drags as a finger (so the desktop
// plays through the same touch path as a phone), and the keys the game knows.
#pragma once

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace fw {

/// The game's key for an SDL key code, or Key::Unknown.
Key SdlKey(SDL_Keycode code);

class SdlInput {
 public:
  struct Options {
    /// A left-button drag of the mouse arrives as a finger (touch 0) and not as a mouse press;
    /// false gives the mouse its own pointer (kMousePointerId) instead.
    bool mouseAsTouch = true;
  };

  /// Sets SDL's hints for how mouse and touch events mirror each other. Call before SDL_Init.
  static void SetHints(const Options& options);
  static void SetHints() { SetHints(Options{}); }

  /// Feeds `input`. `window` (may be null in tests, then SetSizes tells the sizes) gives the
  /// window's size in screen points and its drawable's size in pixels.
  SdlInput(InputState& input, SDL_Window* window, Options options);
  SdlInput(InputState& input, SDL_Window* window) : SdlInput(input, window, Options{}) {}

  /// The window in screen points and its drawable in pixels (they differ on high-DPI screens).
  void SetSizes(IVec2 windowPoints, IVec2 pixels);
  IVec2 pixelSize() const { return pixels_; }

  /// Translates one event. True if it was a finger, mouse, key or focus event this class took.
  bool Handle(const SDL_Event& event);

 private:
  void RefreshSizes();
  Vec2 FingerPixels(float x, float y) const;
  Vec2 MousePixels(int x, int y) const;

  InputState& input_;
  SDL_Window* window_;  // not owned: the app's window
  Options options_;
  IVec2 points_{540, 960};
  IVec2 pixels_{540, 960};
};

}  // namespace fw
