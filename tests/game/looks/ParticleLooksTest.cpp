// The game's particle looks: the four the data names, and the glass drawn as shards.
#include <gtest/gtest.h>

#include "engine/render/Particles.h"
#include "game/looks/ParticleLooks.h"

namespace fw::game {
namespace {

TEST(ParticleLooks, theFourLooksTheDataNamesAreAddedAndOnlyGlassFallsAsShards) {
  AddParticleLooks();
  for (const char* name : {"Sparks", "Smoke", "Airflow", "Glass"}) {
    const ParticleSettings* s = particles::FindLook(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->shards, std::string_view(name) == "Glass") << name;
    EXPECT_LE(s->lifetimeMin, s->lifetimeMax) << name;
  }
  const ParticleSettings* glass = particles::FindLook("Glass");
  EXPECT_FALSE(glass->loop) << "a pane breaks once";
  EXPECT_GT(glass->burst, 0);
}

}  // namespace
}  // namespace fw::game
