// Named delayed calls and routines.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/core/Probe.h"

namespace fw::test {
namespace {

// The tests schedule delayed calls and routines on a component, step the World frame by frame and
// check what has run. Run turns a span of real seconds into whole World::Frame calls, and the
// world's time scale decides how much game time each of them adds. No test waits on a real clock,
// so the results depend on the frames stepped.
struct InvokeTest : ::testing::Test {
  World world;
  // Members are initialised in the order they are declared, so world must stay above probe, which
  // is created in it.
  Probe& probe = world.CreateObject("o").AddComponent<Probe>();
  void Run(float seconds, float frame = 1.0f / 60) {
    // The tolerance absorbs rounding in the summed t, which could otherwise add a frame: 0.25 s at
    // 1/60 is meant to be 15 frames.
    for (float t = 0; t < seconds - 1e-6f; t += frame) world.Frame(frame);
  }
};

TEST_F(InvokeTest, SeveralCallsOfOneNameMayBePendingAndCancelRemovesThemAll) {
  probe.Invoke("Tick", 0.1f);
  probe.Invoke("Tick", 0.2f);
  // Asked for by member but known under the name "Tick" too: this is the call still pending at
  // 0.25 s, and cancelling by name removes it.
  probe.Invoke(&Probe::Tick, 0.3f);
  Run(0.25f);
  EXPECT_EQ(probe.ticks, 2);
  EXPECT_TRUE(probe.IsInvoking("Tick"));
  probe.CancelInvoke("Tick");
  Run(0.5f);
  EXPECT_EQ(probe.ticks, 2);
  EXPECT_FALSE(probe.IsInvoking("Tick"));
}

TEST_F(InvokeTest, CallsRunOnScaledTime) {
  world.time.timeScale = 0.5f;
  probe.Invoke("Tick", 0.5f);
  // At half speed 0.9 s is 0.45 s of game time, short of the 0.5 s delay; the next 0.2 s brings it
  // to 0.55.
  Run(0.9f);
  EXPECT_EQ(probe.ticks, 0);
  Run(0.2f);
  EXPECT_EQ(probe.ticks, 1);
  world.time.timeScale = 0;
  // With a scale of 0 game time stands still, so even this short delay never runs out, while the
  // unscaled frame time goes on.
  probe.Invoke("Tick", 0.01f);
  Run(1.0f);
  EXPECT_EQ(probe.ticks, 1);
  EXPECT_EQ(world.time.unscaledDeltaTime, 1.0f / 60);
}

// Once a slow motion has put game time behind real time, a call's delay still counts from the
// game time it was asked at.
TEST_F(InvokeTest, ADelayCountsFromTheGameTimeOfTheCallAfterASlowMotion) {
  world.time.timeScale = 0.25f;
  Run(2.0f);  // half a second of game time
  world.time.timeScale = 1;
  probe.Invoke("Tick", 0.5f);
  // The call was asked at 0.5 s of game time and is due at 1.0: this run stops at 0.95 and the
  // next at 1.05.
  Run(0.45f);
  EXPECT_EQ(probe.ticks, 0);
  Run(0.1f);
  EXPECT_EQ(probe.ticks, 1) << "due half a second of game time after it was asked";
}

TEST_F(InvokeTest, CallsDieWithTheirComponent) {
  probe.Invoke("Tick", 0.1f);
  // Taken before the destroy, since probe is a plain reference that must not be used once its
  // object is gone.
  Ref<Probe> r(&probe);
  world.Destroy(probe.gameObject());
  Run(0.5f);
  EXPECT_FALSE(r);
}

TEST_F(InvokeTest, ACallCancelledByAnEarlierCallOfTheSamePassDoesNotRun) {
  struct Guarded : Component {
    int runs = 0;
    static void Describe(TypeBuilder<Guarded>& t) { t.Op("Off", &Guarded::Off); }
    void Off() {
      ++runs;
      // Runs while the calls due in this frame are being worked through, so the other four must be
      // dropped although their time has come.
      CancelInvoke("Off");
    }
  };
  auto& g = world.CreateObject("g").AddComponent<Guarded>();
  // The delay is shorter than one 1/60 s frame, so all five fall due together.
  for (int i = 0; i < 5; ++i) g.Invoke("Off", 0.01f);
  Run(0.1f);
  EXPECT_EQ(g.runs, 1);
}

TEST_F(InvokeTest, AnUnknownOperationOrAThrowingOneIsLoggedNotFatal) {
  LogCapture log;
  probe.Invoke("Nope", 0.1f);
  probe.Invoke("Boom", 0.1f);
  Run(0.2f);
  ASSERT_EQ(log.warnings().size(), 2u);
  EXPECT_NE(log.warnings()[0].find("no operation 'Nope'"), std::string::npos);
  EXPECT_NE(log.warnings()[1].find("Boom of Probe on 'o' failed: index 7"), std::string::npos);
}

// A family of kinds: the base's steps, registered by each kind, named by member from either.
struct Walker : Component {
  std::vector<std::string> steps;
  void Step() { steps.push_back("step"); }
  virtual void Turn() { steps.push_back("turn"); }
  void Unregistered() {}
  template <class K>
  static void DescribeWalker(TypeBuilder<K>& t) {
    using Op = void (K::*)();
    // The casts turn pointers to Walker's members into pointers to K's, the type the builder works
    // with. A pointer to the virtual Turn still picks the override of the object it is called on.
    t.Op("Step", static_cast<Op>(&Walker::Step)).Op("Turn", static_cast<Op>(&Walker::Turn));
  }
};
struct Runner final : Walker {
  static constexpr const char* TypeName = "Runner";
  void Turn() override { steps.push_back("runner turn"); }
  void Dash() { steps.push_back("dash"); }
  static void Describe(TypeBuilder<Runner>& t) {
    DescribeWalker(t);
    t.Op("Dash", &Runner::Dash);
  }
  void ScheduleAll() {
    Invoke(&Walker::Step, 0.1f);
    Invoke(&Walker::Turn, 0.1f);
    Invoke(&Runner::Dash, 0.1f);
  }
};

TEST_F(InvokeTest, ADerivedKindSchedulesAndCancelsItsBasesOperationsByMember) {
  auto& r = world.CreateObject("r").AddComponent<Runner>();
  r.ScheduleAll();
  EXPECT_TRUE(r.IsInvoking("Step"));
  Run(0.2f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"step", "runner turn", "dash"}))
      << "a virtual operation runs the kind's own override";

  r.steps.clear();
  r.ScheduleAll();
  // Only Turn stays pending, so the list below shows that each cancel took its own operation and
  // no other.
  r.CancelInvoke(&Walker::Step);
  r.CancelInvoke(&Runner::Dash);
  Run(0.2f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"runner turn"}));

  LogCapture log;
  r.Invoke(&Walker::Unregistered, 0);
  Run(0.1f);
  ASSERT_EQ(log.warnings().size(), 1u) << "a member the kind never registered is reported";
  EXPECT_NE(log.warnings()[0].find("Runner on 'r'"), std::string::npos);
}

TEST_F(InvokeTest, RoutinesWaitFramesAndSecondsAndStopWhenDeactivated) {
  std::vector<long long> frames;
  // A coroutine lambda reaches its captures through the lambda object, so it is kept in a variable
  // that outlives the waits; a temporary would leave frames dangling.
  auto routine = [&](World& w) -> Routine {
    frames.push_back(w.time.frameCount);
    co_await WaitFrame{};
    frames.push_back(w.time.frameCount);
    co_await WaitSeconds{0.5f};
    frames.push_back(w.time.frameCount);
    co_await WaitSeconds{10};
    frames.push_back(-1);
  };
  world.Frame(1.0f / 60);  // frame 1
  // The body runs at once up to its first co_await, so frame 1 is recorded before another frame is
  // stepped.
  probe.StartRoutine(routine(world));
  ASSERT_EQ(frames, (std::vector<long long>{1}));
  world.Frame(1.0f / 60);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], 2);
  // 33 frames are stepped, and the 0.5 s wait takes about 30 of them from frame 2; the margin
  // below allows a frame of rounding.
  Run(0.55f);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_NEAR(double(frames[2]), 2 + 30, 1.5);
  probe.gameObject().SetActive(false);
  probe.gameObject().SetActive(true);
  // Longer than the 10 s wait, so a routine that resumed on reactivation would have added its -1
  // by now.
  Run(11);
  EXPECT_EQ(frames.size(), 3u);
}

}  // namespace
}  // namespace fw::test
