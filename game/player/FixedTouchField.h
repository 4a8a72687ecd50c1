// The full-screen touch panel (tag "TouchPanel"): turns the finger that went down on it into a
// drag distance per frame, in pixels, for the touch look.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace fw::game {

class FixedTouchField final : public Component, public PointerHandler {
 public:
  static constexpr const char* TypeName = "FixedTouchField";

  /// Drag of this frame in screen pixels (x right, y up); zero while no pointer is down.
  Vec2 TouchDis{0, 0};

 protected:
  /// Pointer position of the previous frame.
  Vec2 PointerOld{0, 0};

 private:
  /// Id of the pointer that went down; read as an index into this frame's touches, so the
  /// mouse (whose id is never a touch index) falls back to the mouse position.
  int PointerId = 0;

 public:
  /// A pointer went down on the panel and has not come up. The run controller reads it to
  /// hand the view back after an automatic turn.
  bool Pressed = false;

  static void Describe(TypeBuilder<FixedTouchField>& t);

  void OnFrame() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
};

}  // namespace fw::game
