// The game's way to the current input.
#include "engine/input/InputSystem.h"

namespace fw {

const InputState& GameInput() {
  static const InputState none;
  if (!World::HasCurrent()) return none;
  auto* system = InputSystem::Of(World::Current());
  return system ? system->state() : none;
}

}  // namespace fw
