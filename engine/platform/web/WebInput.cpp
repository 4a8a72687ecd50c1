// html5.h touch, mouse, visibility and focus callbacks.
#include "engine/platform/web/WebInput.h"

#include <emscripten/html5.h>

#include "engine/platform/web/WebCanvas.h"

namespace fw {
namespace {

// Browser touch identifiers are small numbers; the mouse's finger stays clear of them.
constexpr long long kMouseFinger = 1LL << 40;

// The `self` pointer is the WebInput that Subscribe registered; it comes back untyped, so each of
// these callbacks casts it and forwards to the matching public method.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  static_cast<WebInput*>(self)->Touch(type, e);
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  static_cast<WebInput*>(self)->Mouse(type, e);
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<WebInput*>(self)->Hidden(e->hidden);
  return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebInput*>(self)->Blur();
  return EM_FALSE;
}

}  // namespace

namespace {
/// Hands the page's touch, mouse, visibility and focus events to `self`, or none with null.
void Subscribe(const char* canvas, WebInput* self) {
  // A null callback unregisters the handler, so the constructor and destructor share one list of
  // events and cannot drift apart.
  auto touch = self ? OnTouch : nullptr;
  auto mouse = self ? OnMouse : nullptr;
  emscripten_set_touchstart_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchmove_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchend_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_mousedown_callback(canvas, self, EM_TRUE, mouse);
  emscripten_set_mousemove_callback(canvas, self, EM_TRUE, mouse);
  emscripten_set_mouseup_callback(canvas, self, EM_TRUE, mouse);
  emscripten_set_mouseleave_callback(canvas, self, EM_TRUE, mouse);
  emscripten_set_visibilitychange_callback(self, EM_FALSE, self ? OnVisibility : nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                               self ? OnBlur : nullptr);
}
}  // namespace

// The page now holds this object's address, and positions are read through `canvas_` on each
// event, so both `input` and `canvas` must outlive this object.
WebInput::WebInput(InputState& input, const WebCanvas& canvas) : input_(input), canvas_(canvas) {
  Subscribe(canvas_.selector().c_str(), this);
}

WebInput::~WebInput() {
  Subscribe(canvas_.selector().c_str(), nullptr);
}

// Scales CSS pixels to buffer pixels and flips y, since the page counts down from the top. With
// ratio 2 and a buffer 1920 high, (100, 200) becomes (200, 1920 - 400) = (200, 1520).
Vec2 WebInput::ToPixels(long cssX, long cssY) const {
  float r = float(canvas_.pixelRatio());
  IVec2 size = canvas_.pixelSize();
  return {float(cssX) * r, float(size.y) - float(cssY) * r};
}

void WebInput::Gesture() {
  if (gestured_) return;
  // Set before the call, and even when no callback is assigned: onFirstGesture has to be in place
  // before the first release or it is never called.
  gestured_ = true;
  if (onFirstGesture) onFirstGesture();
}

void WebInput::Touch(int type, const void* event) {
  auto* e = static_cast<const EmscriptenTouchEvent*>(event);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that merely rest on the screen; without this check, lifting one
    // finger would lift them all.
    if (!t.isChanged) continue;
    Vec2 p = ToPixels(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        input_.FingerDown(t.identifier, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        input_.FingerMove(t.identifier, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        input_.FingerUp(t.identifier, p);
        break;
      default:
        input_.Push({InputEvent::Kind::FingerCancel, t.identifier, p});
        break;
    }
  }
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) Gesture();
}

void WebInput::Mouse(int type, const void* event) {
  auto* e = static_cast<const EmscriptenMouseEvent*>(event);
  Vec2 p = ToPixels(e->targetX, e->targetY);
  input_.MouseMove(p);
  // A move bypasses the button test because its `button` field names no pressed button; other
  // buttons get no further than the pointer position.
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (!mouseDown_) input_.FingerDown(kMouseFinger, p);
      mouseDown_ = true;
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (mouseDown_) input_.FingerMove(kMouseFinger, p);
      break;
    default:  // up, or the pointer left the page with the button held
      // After Blur or a leave the flag is already false, so a late button release sends no second
      // FingerUp.
      if (mouseDown_) input_.FingerUp(kMouseFinger, p);
      mouseDown_ = false;
      if (type == EMSCRIPTEN_EVENT_MOUSEUP) Gesture();
      break;
  }
}

void WebInput::Hidden(bool hidden) {
  // Input is released first, so onHidden runs with no finger still held.
  if (hidden) Blur();
  if (onHidden) onHidden(hidden);
}

void WebInput::Blur() {
  // A finger lifted while the page was not looking would otherwise stay down for ever.
  input_.ReleaseAll();
  // Left true, the next press would skip its FingerDown and its moves would belong to a finger
  // already released.
  mouseDown_ = false;
}

}  // namespace fw
