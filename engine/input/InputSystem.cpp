// The game's way to the current input.
#include "engine/input/InputSystem.h"

namespace fw {

const InputState& GameInput(const World& world) {
  static const InputState none;  // never written: shared read-only by every world
  auto* system = InputSystem::Of(world);
  return system ? system->state() : none;
}

}  // namespace fw
