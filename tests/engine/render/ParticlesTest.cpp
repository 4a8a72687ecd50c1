// Particle simulation: bursts, looping, lifetimes and the quads drawn.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Particles.h"

namespace fw {
namespace {

// Settings made here, so the simulation is tested apart from the game's looks.
ParticleSettings OneShot() {
  ParticleSettings s;
  // With no steady rate and no loop, the 30 burst particles are the only ones made, so the count
  // after Play can be compared exactly.
  s.rate = 0;
  s.burst = 30;
  s.loop = false;
  s.duration = 0.1f;
  s.lifetimeMin = 0.7f;
  s.lifetimeMax = 1.3f;
  return s;
}
ParticleSettings Stream() {
  ParticleSettings s;
  s.rate = 30;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 0.8f;
  s.speedMin = 5;
  s.speedMax = 7;
  return s;
}

TEST(Particles, aOneShotBurstDiesOutAfterItsLongestLifetime) {
  ParticleSimulation sim;
  sim.settings = OneShot();
  sim.Play(Mat4(1));
  EXPECT_EQ(int(sim.particles().size()), sim.settings.burst);
  float t = 0;
  // Runs 0.1 s past the longest lifetime: 1.4 s in steps of 1/60 s is about 84 steps, enough for
  // even a particle that drew 1.3 s to expire.
  while (t < sim.settings.lifetimeMax + 0.1f) {
    sim.Step(1.0f / 60, Mat4(1));
    t += 1.0f / 60;
  }
  EXPECT_TRUE(sim.particles().empty());
  EXPECT_FALSE(sim.alive());
}

TEST(Particles, aLoopingEmitterKeepsItsRateUntilStopped) {
  ParticleSimulation sim;
  sim.settings = Stream();
  sim.settings.burst = 0;
  // A life of 10 s outlasts the 1.5 s simulated here, so no particle dies and the count equals the
  // number emitted.
  sim.settings.lifetimeMin = sim.settings.lifetimeMax = 10;
  sim.Play(Mat4(1));
  for (int i = 0; i < 60; ++i) sim.Step(1.0f / 60, Mat4(1));
  // 60 steps of 1/60 s at 30 per second should give 30 particles; the tolerance of 2 allows for
  // rounding at the step boundaries.
  EXPECT_NEAR(float(sim.particles().size()), sim.settings.rate, 2);
  sim.Stop();
  size_t n = sim.particles().size();
  // Half a second more would add about 15 particles if the emitter still ran, while those already
  // out must live on after Stop.
  for (int i = 0; i < 30; ++i) sim.Step(1.0f / 60, Mat4(1));
  EXPECT_EQ(sim.particles().size(), n);
}

TEST(Particles, particlesLeaveAlongTheEmittersForwardWithinTheSpread) {
  ParticleSimulation sim;
  sim.settings = Stream();
  sim.settings.spread = 10;
  // A quarter turn about Y carries the forward axis from +Z to +X, the direction the velocities
  // are compared with.
  Mat4 facingRight = math::Compose(Vec3(0), math::Euler(0, 90, 0), Vec3(1));
  sim.Emit(50, facingRight);
  for (auto& p : sim.particles()) EXPECT_LE(math::Angle(p.velocity, Vec3(1, 0, 0)), 10.01f);
}

TEST(Particles, eachParticleBecomesOneQuadStreakOrShard) {
  struct Case {
    float stretch;
    bool shards;
  };
  for (Case c : {Case{0, false}, Case{0.04f, false}, Case{0, true}}) {
    ParticleSimulation sim;
    sim.settings = Stream();
    sim.settings.stretch = c.stretch;
    sim.settings.shards = c.shards;
    sim.Emit(5, Mat4(1));
    std::vector<QuadVertex> v;
    std::vector<uint32_t> idx;
    AppendParticleQuads(sim, {0, 0, -5}, {1, 0, 0}, {0, 1, 0}, v, idx);
    // A shard is a single triangle, a quad or streak is two, so five particles need 15 or 30
    // indices.
    size_t perParticle = c.shards ? 3 : 6;
    EXPECT_EQ(idx.size(), 5 * perParticle);
    for (auto i : idx) EXPECT_LT(i, v.size());
  }
}

TEST(Particles, anEmitterStartsFromItsNamedLookAndTheDataCheckNamesAnUnknownOne) {
  ParticleSettings burst = OneShot();
  burst.burst = 7;
  particles::AddLook("test.burst", burst);
  World world;
  auto& e = world.CreateObject("e").AddComponent<ParticleEmitter>();
  e.look = "test.burst";
  EXPECT_TRUE(e.Problems().empty());
  e.OnCreate();
  EXPECT_EQ(e.settings().burst, 7);

  e.look = "No Such Look";
  auto problems = e.Problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("no particle look named 'No Such Look'"), std::string::npos);
  EXPECT_NE(problems[0].find("test.burst"), std::string::npos) << "the known looks are listed";
  e.OnCreate();
  // The first OnCreate left burst at 7. The second must go back to default-constructed settings
  // instead of keeping the previous look.
  EXPECT_EQ(e.settings().burst, ParticleSettings{}.burst) << "plays the plain settings";
}

}  // namespace
}  // namespace fw
