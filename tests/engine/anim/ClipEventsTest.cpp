// Clip events: each fires once per pass over its time, in time order, also when one frame
// step jumps over several, and never while its player is disabled.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/anim/AnimKit.h"

namespace fw::test {
namespace {

// Checks clip events at two levels: first the sweep that picks the events inside a time step, then
// players in a scene whose receiver notes the frame of each call. The sweep takes events after the
// step's start up to and including its end, plus one at the very start on a first step. Playback
// joins such steps end to end, which is how an event on a boundary fires once. The scene tests
// then vary frame length, disabling, errors and replays.
std::vector<float> TimesPassed(const AnimationClip& clip, double from, double to, bool first) {
  std::vector<const ClipEvent*> out;
  clip.EventsPassed(from, to, first, out);
  std::vector<float> times;
  for (auto* e : out) times.push_back(e->time);
  return times;
}

TEST(ClipEventSweep, TakesEventsInsideTheStepOnceAndStopsAtTheEndOfAOneShot) {
  auto clip = LineClip(1, false, {{0.5f, "b"}, {0, "a"}, {1, "d"}, {0.25f, "c"}});
  struct Case {
    double from, to;
    bool first;
    std::vector<float> expected;
  } cases[] = {
      {0, 0.1, true, {0}},               // the first step takes an event at the very start
      {0, 0.1, false, {}},               // a later one does not take it again
      {0.1, 0.6, false, {0.25f, 0.5f}},  // in time order although the data lists them out of order
      {0.5, 0.6, false, {}},             // an event at the step's start fired in the step before
      {0.9, 5, false, {1}},              // a long step ends at the clip's end
      {1, 2, false, {}},                 // and nothing follows the end
  };
  for (auto& c : cases)
    EXPECT_EQ(TimesPassed(*clip, c.from, c.to, c.first), c.expected)
        << "from " << c.from << " to " << c.to;
}

TEST(ClipEventSweep, ALoopFiresItsEventsOnEveryPassAStepCovers) {
  auto clip = LineClip(1, true, {{0.75f, "b"}, {0.25f, "a"}});
  // From 0.5 to 2.6 the loop passes 0.75, 1.25, 1.75 and 2.25; the next event would be at 2.75.
  EXPECT_EQ(TimesPassed(*clip, 0.5, 2.6, false), (std::vector<float>{0.75f, 0.25f, 0.75f, 0.25f}));
  // An event exactly at the step's end belongs to this step, so the next step, which starts there,
  // leaves it out.
  EXPECT_EQ(TimesPassed(*clip, 0.2, 0.25, false), (std::vector<float>{0.25f}));
  EXPECT_EQ(TimesPassed(*clip, 0.25, 0.3, false), (std::vector<float>{}));
}

struct StepCase {
  float step;
  long long attackFrame, offFrame;
};
// GoogleTest finds this by argument lookup and uses it to print the parameter in readable form.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << "step " << c.step << " s, events at frames " << c.attackFrame << " and " << c.offFrame;
}

class EventTiming : public ::testing::TestWithParam<StepCase> {};

TEST_P(EventTiming, EachEventFiresExactlyOnceInTheFrameThatPassesIt) {
  AnimScene s;
  auto& player = s.rig->AddComponent<ClipPlayer>();
  player.Play(LineClip(0.4f, false, {{0.11f, "Attack"}, {0.29f, "OffAttackHim"}}));
  // The event's frame is its time divided by the step, rounded up. At 1/60 s, 0.11 s is 6.6 frames
  // and fires in frame 7, and 0.29 s is 17.4 and fires in frame 18. Forty frames outlast the 0.4 s
  // clip at each step used.
  s.Frames(40, GetParam().step);
  EXPECT_EQ(s.receiver->calls,
            (std::vector<std::string>{"Attack@" + std::to_string(GetParam().attackFrame),
                                      "OffAttackHim@" + std::to_string(GetParam().offFrame)}));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FLOAT_EQ(s.bone->transform().localPosition().x, 0.4f);  // holds the last pose
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, EventTiming,
                         ::testing::Values(StepCase{1.0f / 60, 7, 18}, StepCase{1.0f / 30, 4, 9},
                                           StepCase{0.25f, 1, 2}, StepCase{0.2f, 1, 2}),
                         [](const auto& info) {
                           // Gives names such as Step17ms for 1/60 s. Test names must be unique
                           // and free of dots, so the step is rounded to whole milliseconds.
                           return "Step" + std::to_string(std::lround(info.param.step * 1000)) +
                                  "ms";
                         });

TEST(ClipEvents, BothEventsOfOneLongFrameFireInTimeOrder) {
  AnimScene s;
  s.rig->AddComponent<ClipPlayer>().Play(
      LineClip(0.4f, false, {{0.2f, "OffAttackHim"}, {0.11f, "Attack"}}));
  s.Frames(1, 0.25f);
  EXPECT_EQ(s.receiver->calls, (std::vector<std::string>{"Attack@1", "OffAttackHim@1"}));
}

TEST(ClipEvents, AShortLoopUnderLongFramesFiresOncePerPass) {
  AnimScene s;
  s.rig->AddComponent<ClipPlayer>().Play(LineClip(0.1f, true, {{0.05f, "Tick"}}));
  // Each frame covers two and a half passes, so a player that fired at most once a frame would
  // reach only 4.
  s.Frames(4, 0.25f);  // one second: ten passes
  EXPECT_EQ(s.receiver->Names().size(), 10u);
}

TEST(ClipEvents, ADisabledPlayerRaisesNoEventAndHoldsItsPoseThenGoesOnWhereItStopped) {
  AnimScene s;
  auto& player = s.rig->AddComponent<ClipPlayer>();
  player.Play(LineClip(1, false, {{0.5f, "Attack"}}));
  s.Frames(6, 0.05f);  // 0.3 s
  float x = s.bone->transform().localPosition().x;
  EXPECT_NEAR(x, 0.3f, 1e-4);
  player.SetEnabled(false);
  s.Frames(20, 0.05f);
  EXPECT_TRUE(s.receiver->calls.empty());
  EXPECT_FLOAT_EQ(s.bone->transform().localPosition().x, x);
  player.SetEnabled(true);
  // Three frames take the clip from 0.3 s to 0.45 s, short of the event at 0.5 s; the two frames
  // after that reach 0.55 s.
  s.Frames(3, 0.05f);
  EXPECT_TRUE(s.receiver->calls.empty());  // 0.45 s: no catching up on the time it was off
  s.Frames(2, 0.05f);
  EXPECT_EQ(s.receiver->Names(), (std::vector<std::string>{"Attack"}));
}

TEST(ClipEvents, AnEventThatDisablesItsPlayerCutsOffTheRestOfTheFrame) {
  AnimScene s;
  s.receiver->disableOnAttack = true;
  s.rig->AddComponent<ClipPlayer>().Play(
      LineClip(0.4f, false, {{0.1f, "Attack"}, {0.15f, "OffAttackHim"}}));
  // The first frame passes both events, so the second must be dropped in the middle of that frame.
  // The other nine show that it does not come later either.
  s.Frames(10, 0.25f);
  EXPECT_EQ(s.receiver->Names(), (std::vector<std::string>{"Attack"}));
}

TEST(ClipEvents, AThrowingEventIsLoggedAndTheNextOneStillFires) {
  AnimScene s;
  LogCapture log;
  Log::SetQuiet(true);
  s.rig->AddComponent<ClipPlayer>().Play(
      LineClip(0.4f, false, {{0.1f, "Fail"}, {0.15f, "Tick"}, {0.2f, "Nobody"}}));
  // One frame passes the three events, so the throw from the first must not stop the two behind
  // it. The last name matches no operation of the receiver and is reported instead of called.
  s.Frames(1, 0.25f);
  Log::SetQuiet(false);
  EXPECT_EQ(s.receiver->Names(), (std::vector<std::string>{"Tick"}));
  EXPECT_TRUE(log.Contains("Fail"));
  EXPECT_TRUE(log.Contains("index 4 of a list of 2"));
  EXPECT_TRUE(log.Contains("'Nobody' has no receiver on 'Rig'"));
}

TEST(ClipEvents, AnEventPassesItsNumberToAnOperationThatTakesOne) {
  AnimScene s;
  auto clip = LineClip(0.4f, false, {});
  // LineClip gives its events the number 0, so this one is added by hand to carry 2.5.
  clip->events.push_back({0.1f, "Hit", 2.5f, ""});
  s.rig->AddComponent<ClipPlayer>().Play(clip);
  s.Frames(2, 0.1f);
  EXPECT_EQ(s.receiver->numbers, (std::vector<float>{2.5f}));
}

TEST(ClipEvents, PlayingAgainStartsANewPassWhoseEventsFireAgain) {
  AnimScene s;
  auto& player = s.rig->AddComponent<ClipPlayer>();
  auto clip = LineClip(0.2f, false, {{0, "Attack"}});
  player.Play(clip);
  // Twenty frames are 0.33 s, enough for the 0.2 s clip to end before it is played again.
  s.Frames(20);
  // Playing without a clip starts the same one over. Its event sits at time 0, so it fires again
  // only if the new pass counts its first step as a first one.
  player.Play();
  s.Frames(20);
  EXPECT_EQ(s.receiver->Names(), (std::vector<std::string>{"Attack", "Attack"}));
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

TEST(AnimationPhase, PlayersEnabledBeforeItIsInstalledAndPlayersKeptAcrossScenesPlayOn) {
  World world;
  // Logging is quiet while the player is enabled in a world that has no animation phase yet.
  Log::SetQuiet(true);
  GameObject& early = world.CreateObject("Early");
  world.CreateObject("Bone", &early.transform());
  auto& receiver = early.AddComponent<EventReceiver>();
  early.AddComponent<ClipPlayer>().Play(LineClip(1, true, {{0.5f, "Tick"}}));
  Log::SetQuiet(false);
  AnimationSystem::Install(world);
  world.KeepAcrossScenes(early);
  world.CreateObject("Level");
  world.Frame(0.25f);
  world.ClearScene();
  // With the frame before the scene was cleared this makes 1.25 s of a 1 s loop. The event at 0.5
  // s is passed once, and the next would come at 1.5 s.
  for (int i = 0; i < 4; ++i) world.Frame(0.25f);
  EXPECT_EQ(receiver.Names(), (std::vector<std::string>{"Tick"}));
}

}  // namespace
}  // namespace fw::test
