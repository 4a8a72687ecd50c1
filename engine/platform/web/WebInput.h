// The page's touches and mouse into the game's input: each finger keeps the browser's touch
// identifier, positions become drawing-buffer pixels with the origin at the bottom left, and a
// mouse drag arrives as one more finger, so a desktop browser plays through the touch path too.
#pragma once

#include <functional>
#include <string>

#include "engine/input/Input.h"

namespace fw {

class WebCanvas;

class WebInput {
 public:
  /// Listens on the canvas of `canvas` for as long as this object lives.
  WebInput(InputState& input, const WebCanvas& canvas);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  /// Called on the first finger or button lifted: the page may start sound only inside a
  /// person's gesture.
  std::function<void()> onFirstGesture;
  /// The page was hidden (another tab, the phone locked) or shown again.
  std::function<void(bool hidden)> onHidden;

  /// Browser event handlers; public for the C callbacks, not for callers.
  void Touch(int type, const void* event);
  void Mouse(int type, const void* event);
  void Hidden(bool hidden);
  void Blur();

 private:
  Vec2 ToPixels(long cssX, long cssY) const;
  void Gesture();

  InputState& input_;
  const WebCanvas& canvas_;
  bool mouseDown_ = false;
  bool gestured_ = false;
};

}  // namespace fw
