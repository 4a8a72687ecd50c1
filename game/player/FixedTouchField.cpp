// Drag measurement of the touch panel.
#include "game/player/FixedTouchField.h"

#include "engine/core/Fields.h"
#include "engine/input/InputSystem.h"

namespace fw::game {

void FixedTouchField::Describe(TypeBuilder<FixedTouchField>&) {
  // Nothing is scene data: the panel's state comes from its pointer events alone.
}

void FixedTouchField::OnPointerDown(const PointerEventData& e) {
  Pressed = true;
  PointerId = e.pointerId;
  // Measuring from the down position keeps the first frame of a drag from jumping.
  PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const PointerEventData&) {
  Pressed = false;
}

void FixedTouchField::OnFrame() {
  if (!Pressed) {
    TouchDis = {0, 0};
    return;
  }
  const InputState& input = GameInput(world());
  Vec2 p = (PointerId >= 0 && PointerId < input.touchCount()) ? input.GetTouch(PointerId).position
                                                              : input.mousePosition();
  TouchDis = p - PointerOld;
  PointerOld = p;
}

}  // namespace fw::game
