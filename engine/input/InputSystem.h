// The input phase of the frame: the world's input state takes in the events of the frame
// before anything else runs. Add it before the interface system so pointer events are ready
// when the interface hands them out.
#pragma once

#include "engine/core/System.h"
#include "engine/input/Input.h"

namespace fw {

class World;

class InputSystem final : public System {
 public:
  explicit InputSystem(World& world) : world_(world) {}
  /// The input system of `world`, or null.
  static InputSystem* Of(const World& world);

  InputState& state() { return state_; }
  const InputState& state() const { return state_; }

  void Input() override;

 private:
  World& world_;
  InputState state_;
};

/// The input state of `world`, for game code; an empty one if the world has no input.
const InputState& GameInput(const World& world);

}  // namespace fw
