// The physics step across a slow motion, set the way the super punch meter sets it: every
// frame, after the frame's physics, from the frame's own time step.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

/// Sets the time scale for the frames in [slowFrom, slowTo) and the physics step to the
/// frame's time step, every frame; counts the physics steps of each frame.
struct Meter final : Component {
  long long frame = 0, slowFrom = 0, slowTo = 0;
  int steps = 0;
  std::vector<int> perFrame;
  void OnPhysicsStep() override { ++steps; }
  void OnFrame() override {
    perFrame.push_back(steps);
    steps = 0;
    ++frame;
    Time& t = world().time;
    t.timeScale = frame >= slowFrom && frame < slowTo ? 0.078f : 1.0f;
    t.fixedDeltaTime = t.deltaTime;
  }
};

TEST(PhysicsStep, AcrossASlowMotionEveryFrameRunsOneStepAndNoTimeIsLost) {
  PhysicsScene s;
  s.Floor();
  GameObject& ball = s.Sphere("Ball", {0, 30, 0}, 0.25f, 1);
  auto& meter = s.world.CreateObject("Meter").AddComponent<Meter>();
  meter.slowFrom = 10;
  meter.slowTo = 40;
  s.world.time.fixedDeltaTime = 1.0f / 60;
  const float frame = 1.0f / 60;
  for (int i = 0; i < 60; ++i) s.world.Frame(frame);
  // No burst of stale steps: going slow, the first slow frame holds its time and the next
  // runs two tiny steps; back at full speed the very first frame runs one step.
  for (size_t f = 1; f < meter.perFrame.size(); ++f) {
    EXPECT_LE(meter.perFrame[f], 2) << "frame " << f;
    if (f < 10 || f > 12) {
      EXPECT_EQ(meter.perFrame[f], 1) << "frame " << f;
    }
  }
  EXPECT_EQ(meter.perFrame[41], 1);  // the first frame back at full speed
  // Physics time keeps up with game time.
  EXPECT_NEAR(s.world.time.fixedTime, s.world.time.time, 2.0 * frame);
  // And the body fell the same as it would have under plain steps of that time.
  float t = float(s.world.time.fixedTime);
  EXPECT_NEAR(ball.transform().position().y, 30 - 0.5f * 9.81f * t * t, 0.1f);
}

TEST(PhysicsStep, AStepSetInsideAStepTakesEffectFromTheNextStep) {
  struct Changer final : Component {
    std::vector<float> seen;
    void OnPhysicsStep() override {
      seen.push_back(world().time.deltaTime);
      world().time.fixedDeltaTime = 0.01f;
    }
  };
  PhysicsScene s;
  auto& c = s.world.CreateObject("c").AddComponent<Changer>();
  s.world.Frame(0);
  s.world.time.fixedDeltaTime = 0.02f;
  s.world.Frame(0.04f);
  ASSERT_EQ(c.seen.size(), 3u);  // 0.02, then 0.01 twice: the change counts from the next step
  EXPECT_FLOAT_EQ(c.seen[0], 0.02f);
  EXPECT_FLOAT_EQ(c.seen[1], 0.01f);
  EXPECT_FLOAT_EQ(c.seen[2], 0.01f);
}

}  // namespace
}  // namespace fw::test
