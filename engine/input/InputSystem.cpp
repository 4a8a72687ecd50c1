// The game's way to the current input.
#include "engine/input/InputSystem.h"

#include "engine/core/World.h"

namespace fw {

InputSystem* InputSystem::Of(const World& world) {
  return world.GetSystem<InputSystem>();
}

void InputSystem::Input() {
  state_.BeginFrame(world_.time.frameCount);
}

const InputState& GameInput(const World& world) {
  static const InputState none;  // never written: shared read-only by every world
  auto* system = InputSystem::Of(world);
  return system ? system->state() : none;
}

}  // namespace fw
