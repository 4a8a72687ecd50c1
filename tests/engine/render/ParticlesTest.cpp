// Particle simulation: bursts, looping, lifetimes and the quads drawn.
#include <gtest/gtest.h>

#include "engine/render/Particles.h"

namespace fw {
namespace {

TEST(Particles, aOneShotBurstDiesOutAfterItsLongestLifetime) {
  ParticleSimulation sim;
  sim.settings = ParticleSettings::Preset(ParticleLook::Glass);
  sim.Play(Mat4(1));
  EXPECT_EQ(int(sim.particles().size()), sim.settings.burst);
  float t = 0;
  while (t < sim.settings.lifetimeMax + 0.1f) {
    sim.Step(1.0f / 60, Mat4(1));
    t += 1.0f / 60;
  }
  EXPECT_TRUE(sim.particles().empty());
  EXPECT_FALSE(sim.alive());
}

TEST(Particles, aLoopingEmitterKeepsItsRateUntilStopped) {
  ParticleSimulation sim;
  sim.settings = ParticleSettings::Preset(ParticleLook::Airflow);
  sim.settings.burst = 0;
  sim.settings.lifetimeMin = sim.settings.lifetimeMax = 10;
  sim.Play(Mat4(1));
  for (int i = 0; i < 60; ++i) sim.Step(1.0f / 60, Mat4(1));
  EXPECT_NEAR(float(sim.particles().size()), sim.settings.rate, 2);
  sim.Stop();
  size_t n = sim.particles().size();
  for (int i = 0; i < 30; ++i) sim.Step(1.0f / 60, Mat4(1));
  EXPECT_EQ(sim.particles().size(), n);
}

TEST(Particles, particlesLeaveAlongTheEmittersForwardWithinTheSpread) {
  ParticleSimulation sim;
  sim.settings = ParticleSettings::Preset(ParticleLook::Airflow);
  sim.settings.spread = 10;
  Mat4 facingRight = math::Compose(Vec3(0), math::Euler(0, 90, 0), Vec3(1));
  sim.Emit(50, facingRight);
  for (auto& p : sim.particles()) EXPECT_LE(math::Angle(p.velocity, Vec3(1, 0, 0)), 10.01f);
}

TEST(Particles, eachParticleBecomesOneQuadOrShard) {
  for (ParticleLook look : {ParticleLook::Smoke, ParticleLook::Sparks, ParticleLook::Glass}) {
    ParticleSimulation sim;
    sim.settings = ParticleSettings::Preset(look);
    sim.Emit(5, Mat4(1));
    std::vector<QuadVertex> v;
    std::vector<uint32_t> idx;
    AppendParticleQuads(sim, {0, 0, -5}, {1, 0, 0}, {0, 1, 0}, v, idx);
    size_t perParticle = look == ParticleLook::Glass ? 3 : 6;
    EXPECT_EQ(idx.size(), 5 * perParticle);
    for (auto i : idx) EXPECT_LT(i, v.size());
  }
}

}  // namespace
}  // namespace fw
