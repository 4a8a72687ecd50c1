// Keys in the input state: a key's press shows for the frame its events apply in, its hold for
// as long as it is down; a tap inside one frame is still a press; auto-repeats and unknown keys
// change nothing; key events record and replay like the fingers'.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace fw {
namespace {

TEST(KeyState, aKeysPressAndHoldFollowItsEventsFrameByFrame) {
  // Each row: the key events pushed before a frame, then what that frame reads.
  struct Step {
    std::vector<bool> events;  // true: down, false: up
    bool pressed, held;
  };
  const Step steps[] = {
      {{}, false, false},
      {{true}, true, true},          // goes down
      {{}, false, true},             // held: pressed only in its first frame
      {{true}, false, true},         // a repeated down while held is not a new press
      {{false}, false, false},       // comes up
      {{true, false}, true, false},  // a tap inside one frame still presses
      {{false}, false, false},       // an up with nothing down changes nothing
      {{true, false, true}, true, true},
  };
  InputState in;
  int frame = 0;
  for (const Step& s : steps) {
    for (bool down : s.events) in.SetKey(Key::Space, down);
    EXPECT_FALSE(in.KeyPressed(Key::Enter));
    in.BeginFrame(++frame);
    EXPECT_EQ(in.KeyPressed(Key::Space), s.pressed) << "frame " << frame;
    EXPECT_EQ(in.KeyDown(Key::Space), s.held) << "frame " << frame;
    EXPECT_FALSE(in.KeyDown(Key::Enter)) << "other keys stay up";
  }
}

TEST(KeyState, keysApplyAtTheNextFrameAndReleaseAllLetsThemUp) {
  InputState in;
  in.SetKey(Key::A, true);
  in.SetKey(Key::F2, true);
  EXPECT_FALSE(in.KeyDown(Key::A)) << "not before the frame begins";
  in.BeginFrame();
  EXPECT_TRUE(in.KeyDown(Key::A));
  EXPECT_TRUE(in.KeyDown(Key::F2));
  in.ReleaseAll();  // focus lost: a key let go elsewhere must not stay down
  in.BeginFrame();
  EXPECT_FALSE(in.KeyDown(Key::A));
  EXPECT_FALSE(in.KeyDown(Key::F2));
  EXPECT_FALSE(in.KeyPressed(Key::A));
}

TEST(KeyState, keysOutsideTheKnownOnesAreIgnored) {
  InputState in;
  in.Push({InputEvent::Kind::KeyDown, -4, Vec2(0)});
  in.Push({InputEvent::Kind::KeyDown, (long long)(Key::Count) + 3, Vec2(0)});
  in.SetKey(Key::Unknown, true);
  in.BeginFrame();
  EXPECT_FALSE(in.KeyDown(Key::Unknown));
  EXPECT_FALSE(in.KeyPressed(Key::Unknown));
  EXPECT_FALSE(in.KeyDown(Key::Count));
  EXPECT_TRUE(in.pointerEvents().empty()) << "keys are no pointers";
}

TEST(KeyState, keyNamesReadBothWaysInEitherCase) {
  struct Case {
    const char* name;
    Key key;
  };
  for (Case c : {Case{"Space", Key::Space}, Case{"space", Key::Space}, Case{"P", Key::P},
                 Case{"p", Key::P}, Case{"Num7", Key::Num7}, Case{"F12", Key::F12},
                 Case{"Escape", Key::Escape}, Case{"Down", Key::Down}}) {
    EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    EXPECT_TRUE(KeyFromName(KeyName(c.key)) == c.key) << c.name;
  }
  for (const char* bad : {"", "Spacebar", "F13", "Unknown", "Count"})
    EXPECT_EQ(KeyFromName(bad), Key::Unknown) << bad;
  EXPECT_EQ(KeyName(Key::Count), "Unknown");
}

TEST(KeyState, keyEventsRoundTripThroughARecord) {
  InputState in;
  std::vector<InputEvent> recorded;
  in.SetRecorder([&](long long, const InputEvent& e) { recorded.push_back(e); });
  in.SetKey(Key::Space, true);
  in.SetKey(Key::Space, false);
  in.BeginFrame(1);
  ASSERT_EQ(recorded.size(), 2u);
  for (const InputEvent& e : recorded) EXPECT_EQ(InputEvent::FromJson(e.ToJson()), e);
  EXPECT_EQ(recorded[0].ToJson()["kind"], "keyDown");

  InputState replayed;
  for (const InputEvent& e : recorded) replayed.Push(InputEvent::FromJson(e.ToJson()));
  replayed.BeginFrame(1);
  EXPECT_TRUE(replayed.KeyPressed(Key::Space));
  EXPECT_FALSE(replayed.KeyDown(Key::Space));
}

}  // namespace
}  // namespace fw
