// A test fixture: a small interface to look at and poke, a full-screen touch panel under a
// rounded button with an icon and a label, a radial meter that the button fills step by step,
// and a caption. The interface tests drive it headless.
#pragma once

#include "engine/core/World.h"

namespace fw {

class Button;
class Image;
class Text;

struct TestInterface {
  GameObject* canvas = nullptr;
  /// Full screen and invisible; add the touch field to it.
  GameObject* touchPanel = nullptr;
  Button* button = nullptr;
  Image* meter = nullptr;
  Text* caption = nullptr;
  /// Presses so far; each fills the meter by a quarter and wraps to empty after a full meter.
  int presses = 0;
};

/// Builds the interface at the top of `world`'s scene. The returned record must outlive the
/// button's listener, which counts into it.
void BuildTestInterface(World& world, TestInterface& out);

}  // namespace fw
