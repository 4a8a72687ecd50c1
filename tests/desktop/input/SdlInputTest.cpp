// SDL events into the game's input: fingers and the mouse in bottom-left pixels, the mouse's
// drag as one finger (never twice), and the hints that make SDL send them that way.
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlInput.h"

namespace fw {
namespace {

// Hand-made SDL events go through SdlInput::Handle into an InputState, and the tests read the
// result after BeginFrame, which turns what was queued into the current frame's touches and
// pointer events. This builder makes the finger events: x and y are fractions of the window from
// its top left, as SDL sends them, while InputState counts pixels from the bottom left. The touch
// id tells a real touch device from SDL_MOUSE_TOUCHID, the mouse posing as a finger.
SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Takes window points from the top left, not fractions. SDL_Event is a union, so the position must
// go into the member that matches the type; `button` is ignored for motion.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
  }
  return e;
}

// Each test gets a fresh InputState, but builds its own SdlInput because the options and sizes
// differ.
struct SdlInputTest : ::testing::Test {
  InputState input;
};

TEST_F(SdlInputTest, AFingerArrivesInPixelsFromTheBottomLeft) {
  SdlInput sdl(input, nullptr);
  sdl.SetSizes({540, 960}, {540, 960});
  struct Case {
    float x, y;
    Vec2 pixels;
  };
  // The y axis flips: 0.25 across and 0.25 down gives 0.25 * 540 = 135 and (1 - 0.25) * 960 = 720.
  for (Case c : {Case{0, 0, {0, 960}}, Case{1, 1, {540, 0}}, Case{0.25f, 0.25f, {135, 720}},
                 Case{0.5f, 0.5f, {270, 480}}}) {
    EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERDOWN, 7, 42, c.x, c.y)));
    input.BeginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, c.pixels) << c.x << "," << c.y;
    // SDL's finger id 42 becomes pointer 0, and does so again in each round, once the previous
    // finger is up.
    EXPECT_EQ(input.pointerEvents().at(0).pointerId, 0);
    sdl.Handle(Finger(SDL_FINGERUP, 7, 42, c.x, c.y));
    input.BeginFrame();
    // The frame before took in the lift; this one has nothing queued, so no trace of the old
    // finger reaches the next case's count.
    input.BeginFrame();
  }
}

TEST_F(SdlInputTest, TwoFingersAreTwoTouchesAndMotionMovesTheRightOne) {
  SdlInput sdl(input, nullptr);
  sdl.SetSizes({540, 960}, {540, 960});
  sdl.Handle(Finger(SDL_FINGERDOWN, 7, 100, 0.1f, 0.5f));
  sdl.Handle(Finger(SDL_FINGERDOWN, 7, 200, 0.9f, 0.5f));
  // Sent before any frame begins, so the second touch must first show at 0.8 * 540 = 432, not at
  // the 486 where it went down.
  sdl.Handle(Finger(SDL_FINGERMOTION, 7, 200, 0.8f, 0.5f));
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 54);
  EXPECT_FLOAT_EQ(input.GetTouch(1).position.x, 432);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
}

TEST_F(SdlInputTest, AMouseDragIsOneFingerAndTheMouseStillHasAPosition) {
  SdlInput sdl(input, nullptr);
  sdl.SetSizes({270, 480}, {540, 960});  // a high-DPI screen: two pixels per point
  // What SDL sends for one left-button drag with the mouse-as-touch hint on.
  sdl.Handle(Mouse(SDL_MOUSEMOTION, 135, 120));
  sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 135, 120));
  sdl.Handle(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.25f));
  input.BeginFrame();
  ASSERT_EQ(input.pointerEvents().size(), 1u);  // pressed once, not twice
  EXPECT_EQ(input.pointerEvents()[0].pointerId, 0);
  EXPECT_EQ(input.touchCount(), 1);
  // Both routes must agree: point (135, 120) doubles to (270, 240) and flips to 960 - 240 = 720,
  // and the finger's 0.5 and 0.25 give the same pixel.
  EXPECT_EQ(input.mousePosition(), Vec2(270, 720));
  EXPECT_EQ(input.GetTouch(0).position, Vec2(270, 720));

  sdl.Handle(Mouse(SDL_MOUSEMOTION, 145, 120));
  sdl.Handle(Finger(SDL_FINGERMOTION, SDL_MOUSE_TOUCHID, 0, 145.0f / 270, 0.25f));
  input.BeginFrame();
  // Ten points are twenty pixels; the tolerance is there because 145 / 270 is not exact in a
  // float.
  EXPECT_NEAR(input.GetTouch(0).deltaPosition.x, 20, 1e-3f);
  EXPECT_EQ(input.mousePosition(), Vec2(290, 720));

  sdl.Handle(Mouse(SDL_MOUSEBUTTONUP, 145, 120));
  sdl.Handle(Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 145.0f / 270, 0.25f));
  input.BeginFrame();
  ASSERT_EQ(input.pointerEvents().size(), 1u);
  EXPECT_EQ(input.pointerEvents()[0].kind, PointerEvent::Kind::Up);
}

TEST_F(SdlInputTest, WithoutMouseAsTouchTheMouseIsItsOwnPointer) {
  SdlInput sdl(input, nullptr, {.mouseAsTouch = false});
  sdl.SetSizes({540, 960}, {540, 960});
  sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 900));
  // With the option off, the button event already carries the press, so the finger SDL makes from
  // the mouse must be refused or it would count twice.
  EXPECT_FALSE(sdl.Handle(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.2f, 0.9f)));
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
  ASSERT_EQ(input.pointerEvents().size(), 1u);
  EXPECT_EQ(input.pointerEvents()[0].pointerId, kMousePointerId);
  EXPECT_EQ(input.mousePosition(), Vec2(100, 60));
  // Mouse events SDL makes up from a real finger are not counted again.
  SDL_Event fromTouch = Mouse(SDL_MOUSEBUTTONUP, 1, 1);
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(sdl.Handle(fromTouch));
}

TEST_F(SdlInputTest, LosingFocusLiftsEveryFinger) {
  SdlInput sdl(input, nullptr);
  sdl.Handle(Finger(SDL_FINGERDOWN, 7, 1, 0.5f, 0.5f));
  input.BeginFrame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No finger-up event is sent here, so the Up checked below can come only from the loss of focus.
  EXPECT_TRUE(sdl.Handle(focus));
  input.BeginFrame();
  ASSERT_EQ(input.pointerEvents().size(), 1u);
  EXPECT_EQ(input.pointerEvents()[0].kind, PointerEvent::Kind::Up);
}

TEST(SdlInputHints, MouseDragsBecomeFingersAndFingersNeverBecomeMousePresses) {
  SdlInput::SetHints();
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "1");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  // The second call must override the first. SDL hints belong to the whole process, so this "0"
  // stays set after the test ends.
  SdlInput::SetHints({.mouseAsTouch = false});
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
}

}  // namespace
}  // namespace fw
