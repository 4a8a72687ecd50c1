// The input state: fingers become touches by index with stable small ids, the mouse is a pointer
// that is never a touch index, and events apply at the start of the next frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace fw {
namespace {

using K = PointerEvent::Kind;

// The device's finger id can be any large number, while the game sees the small fingerId 0. Each
// step queues events first and then calls BeginFrame, because queued events show in the state only
// after that call.
TEST(Input, AFingerIsTouchZeroFromDownThroughMovesToUp) {
  InputState in;
  in.FingerDown(987654321, {100, 200});
  EXPECT_EQ(in.touchCount(), 0);  // not before the frame begins
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(100, 200));
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].kind, K::Down);
  EXPECT_EQ(in.pointerEvents()[0].pointerId, 0);
  EXPECT_EQ(in.pointerEvents()[0].position, Vec2(100, 200));

  // Two moves before one frame merge into one change. The delta runs from the last frame's
  // position, not from the move in between: (130, 180) minus (100, 200) is (30, -20).
  in.FingerMove(987654321, {110, 190});
  in.FingerMove(987654321, {130, 180});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(130, 180));
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(30, -20));
  // Moves show only in the touch itself; pointer events are kept for presses and releases.
  EXPECT_TRUE(in.pointerEvents().empty());

  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(0));

  in.FingerUp(987654321, {131, 181});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);  // an ended touch is still seen in its last frame
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_EQ(in.pointerEvents()[0].kind, K::Up);
  EXPECT_EQ(in.pointerEvents()[0].pointerId, 0);
  // The Ended touch is dropped by the frame after the one that reported it, so index 0 is then out
  // of range and GetTouch throws.
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_THROW(in.GetTouch(0), std::out_of_range);
}

TEST(Input, FingerIdsAreTheLowestFreeNumbersAndTouchesKeepTheirOrder) {
  InputState in;
  in.FingerDown(50, {1, 1});
  in.FingerDown(60, {2, 2});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  EXPECT_EQ(in.GetTouch(1).fingerId, 1);
  in.FingerUp(50, {1, 1});
  // Two frames are needed here: the first reports finger 50 as Ended, the second removes it and
  // shifts finger 60 down to index 0.
  in.BeginFrame();
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 1);  // the second finger keeps its id at index 0
  in.FingerDown(70, {3, 3});
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 2);
  // Index and id are separate things: the new finger is appended at index 1 but takes id 0, the
  // lowest number not in use.
  EXPECT_EQ(in.GetTouch(1).fingerId, 0);  // the freed number is reused
  EXPECT_EQ(in.pointerEvents()[0].pointerId, 0);
}

TEST(Input, AFingerLiftedAndAnotherPutDownInOneFrameLeavesTouchZeroWithIdZero) {
  InputState in;
  in.FingerDown(1, {5, 5});
  in.BeginFrame();
  // The up is applied before the down, so id 0 is already free when the second finger asks for
  // one. If the number were held until the ended touch disappeared, the new finger would get id 1
  // and be left at index 0 with an id that does not match.
  in.FingerUp(1, {5, 5});
  in.FingerDown(2, {50, 50});
  in.BeginFrame();
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  EXPECT_EQ(in.pointerEvents()[0].kind, K::Up);
  EXPECT_EQ(in.pointerEvents()[1].pointerId, 0);
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);  // the pointer id still indexes the touches
  EXPECT_EQ(in.GetTouch(0).position, Vec2(50, 50));
}

TEST(Input, ADownAndUpInOneFrameGiveBothEventsInOrder) {
  InputState in;
  in.FingerDown(1, {5, 5});
  in.FingerUp(1, {6, 6});
  // Both events are applied in this one frame, so the touch is first seen when it is already
  // Ended; Began never shows in its phase. Code that must catch quick taps has to read the pointer
  // events.
  in.BeginFrame();
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  EXPECT_EQ(in.pointerEvents()[0].kind, K::Down);
  EXPECT_EQ(in.pointerEvents()[1].kind, K::Up);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  in.FingerMove(1, {9, 9});  // a move of a finger that is gone changes nothing
  in.FingerUp(1, {9, 9});
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_TRUE(in.pointerEvents().empty());
}

TEST(Input, TheMouseIsAPointerWhoseIdIsNeverATouchIndex) {
  InputState in;
  in.MouseMove({40, 50});
  // A press carries its own position, which replaces the one from the earlier move: (41, 51), not
  // (40, 50).
  in.MouseDown(0, {41, 51});
  in.MouseDown(0, {41, 51});  // a repeated press is one press
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.mousePosition(), Vec2(41, 51));
  EXPECT_TRUE(in.GetMouseButton(0));
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  int id = in.pointerEvents()[0].pointerId;
  EXPECT_EQ(id, kMousePointerId);
  EXPECT_FALSE(id >= 0 && id < in.touchCount());
  in.MouseMove({60, 70});
  in.MouseUp(0, {61, 71});
  in.MouseDown(1, {61, 71});
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_TRUE(in.GetMouseButton(1));
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  EXPECT_EQ(in.pointerEvents()[0].kind, K::Up);
  // The pointer id also tells the buttons apart: button 0 reports kMousePointerId and button 1
  // reports -2. A negative id can't be an index into the touches.
  EXPECT_EQ(in.pointerEvents()[1].pointerId, -2);
  EXPECT_EQ(in.mousePosition(), Vec2(61, 71));
}

TEST(Input, ReleaseAllEndsEveryFingerAndButtonWithUpEvents) {
  InputState in;
  in.FingerDown(3, {1, 1});
  in.MouseDown(0, {2, 2});
  in.BeginFrame();
  // ReleaseAll takes effect through the next BeginFrame, like other input. The finger ends as
  // Canceled rather than Ended, yet still gives an Up event, so a listener that counts presses and
  // releases stays balanced.
  in.ReleaseAll();
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(in.GetMouseButton(0));
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  EXPECT_EQ(in.pointerEvents()[0].kind, K::Up);
  EXPECT_EQ(in.pointerEvents()[1].kind, K::Up);
}

TEST(Input, ARecordedRunReplaysToTheSameState) {
  InputState live;
  std::vector<std::pair<long long, nlohmann::json>> record;
  // Each event is recorded together with a frame number, which is what lets the replay feed it
  // back before the matching BeginFrame.
  live.SetRecorder([&](long long f, const InputEvent& e) { record.push_back({f, e.ToJson()}); });
  const std::vector<std::vector<InputEvent>> frames = {
      {{InputEvent::Kind::FingerDown, 7, {10, 10}}, {InputEvent::Kind::MouseMove, 0, {3, 4}}},
      {},
      {{InputEvent::Kind::FingerMove, 7, {20, 5}}},
      {{InputEvent::Kind::FingerUp, 7, {21, 5}}, {InputEvent::Kind::MouseDown, 0, {3, 4}}}};
  InputState replay;
  size_t next = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    for (auto& e : frames[f]) live.Push(e);
    live.BeginFrame((long long)f);
    // The live frame must run first, since this loop reads the entries it recorded. The cursor
    // carries over between frames, so each entry is pushed once, in recorded order.
    for (; next < record.size() && record[next].first == (long long)f; ++next)
      replay.Push(InputEvent::FromJson(record[next].second));
    replay.BeginFrame((long long)f);
    ASSERT_EQ(replay.touchCount(), live.touchCount());
    for (int i = 0; i < live.touchCount(); ++i) {
      EXPECT_EQ(replay.GetTouch(i).position, live.GetTouch(i).position);
      EXPECT_EQ(replay.GetTouch(i).phase, live.GetTouch(i).phase);
    }
    EXPECT_EQ(replay.pointerEvents().size(), live.pointerEvents().size());
    EXPECT_EQ(replay.mousePosition(), live.mousePosition());
  }
  // The frames hold 2, 0, 1 and 2 events, so an empty frame adds nothing to the record.
  EXPECT_EQ(record.size(), 5u);
}

TEST(Input, AnEventFromDataWithAMissingOrWrongPartIsRefused) {
  for (const char* text :
       {R"([1, 2])", R"({"id": 1, "x": 0, "y": 0})", R"({"kind": "wave", "id": 1, "x": 0, "y": 0})",
        R"({"kind": "fingerDown", "id": 1, "x": "left", "y": 0})",
        // Values no event holds: no integer for these ids, no float for these coordinates.
        R"({"kind": "fingerDown", "id": 1e42, "x": 0, "y": 0})",
        R"({"kind": "fingerDown", "id": 1.5, "x": 0, "y": 0})",
        R"({"kind": "fingerDown", "id": 18446744073709551615, "x": 0, "y": 0})",
        R"({"kind": "fingerDown", "id": 1, "x": 1e300, "y": 0})",
        R"({"kind": "fingerDown", "id": 1, "x": 0, "y": -1e10})"}) {
    SCOPED_TRACE(text);
    // The exception type matters: the JSON library's own errors do not derive from
    // std::invalid_argument, so letting one escape from a wrongly typed field would fail this
    // check.
    EXPECT_THROW(InputEvent::FromJson(nlohmann::json::parse(text)), std::invalid_argument);
  }
  // A negative id is valid data. The coordinates are exact in binary, so the round trip can be
  // compared with plain equality.
  InputEvent e{InputEvent::Kind::FingerCancel, -5, {1.5f, 2.5f}};
  EXPECT_EQ(InputEvent::FromJson(e.ToJson()), e);
}

TEST(Input, ManyFingersTakeTheLowestFreeIdsInOnePassEach) {
  InputState input;
  // Fingers 1000 to 2999 take ids 0 to 1999 in the order they go down, so finger 1007 holds id 7.
  for (int i = 0; i < 2000; ++i) input.FingerDown(1000 + i, {1, 1});
  input.BeginFrame(1);
  ASSERT_EQ(input.touchCount(), 2000);
  EXPECT_EQ(input.GetTouch(1999).fingerId, 1999);
  input.FingerUp(1000 + 7, {1, 1});
  // The device id 5 has no bearing on the result: the only gap in the small ids is 7, and the new
  // touch goes to the back of the list.
  input.FingerDown(5, {2, 2});
  input.BeginFrame(2);
  EXPECT_EQ(input.touches().back().fingerId, 7);  // the lifted finger's number is free again
}

TEST(InputSystem, EventsInjectedBetweenFramesReachTheGameInTheNextFrame) {
  World world;
  auto& input = world.AddSystem<InputSystem>(world);
  EXPECT_EQ(GameInput(world).touchCount(), 0);
  // The event goes straight into the system's state before the frame; World::Frame has to run the
  // system's BeginFrame for the touch to appear.
  input.state().FingerDown(1, {270, 480});
  world.Frame(1.0f / 60);
  EXPECT_EQ(&GameInput(world), &input.state());
  ASSERT_EQ(GameInput(world).touchCount(), 1);
  EXPECT_EQ(GameInput(world).GetTouch(0).position, Vec2(270, 480));
}

}  // namespace
}  // namespace fw
