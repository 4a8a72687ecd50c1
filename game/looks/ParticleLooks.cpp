// The game's particle looks: sparks off the electric trap, smoke and dust of a blast, the air
// a fan blows, glass shards of a broken pane. Emitters in the data name them ("look": "Sparks").
#include "game/looks/ParticleLooks.h"

#include "engine/render/Particles.h"

namespace fw::game {
namespace {

ParticleSettings Sparks() {
  ParticleSettings s;
  s.rate = 40;
  s.burst = 12;
  s.lifetimeMin = 0.25f;
  s.lifetimeMax = 0.6f;
  s.speedMin = 2.5f;
  s.speedMax = 5.5f;
  s.spread = 70;
  s.sizeStart = 0.04f;
  s.sizeEnd = 0.02f;
  s.colorStart = {1.0f, 0.95f, 0.55f, 1};
  s.colorEnd = {0.4f, 0.75f, 1.0f, 0};
  s.gravity = {0, -9, 0};
  s.stretch = 0.04f;
  return s;
}

ParticleSettings Smoke() {
  ParticleSettings s;
  s.rate = 14;
  s.burst = 18;
  s.lifetimeMin = 0.9f;
  s.lifetimeMax = 1.8f;
  s.speedMin = 0.6f;
  s.speedMax = 2.2f;
  s.spread = 80;
  s.radius = 0.15f;
  s.sizeStart = 0.25f;
  s.sizeEnd = 0.9f;
  s.colorStart = {0.96f, 0.96f, 0.98f, 0.85f};
  s.colorEnd = {0.85f, 0.87f, 0.9f, 0};
  s.gravity = {0, 0.6f, 0};
  s.drag = 1.2f;
  return s;
}

ParticleSettings Airflow() {
  ParticleSettings s;
  s.rate = 30;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 0.8f;
  s.speedMin = 5;
  s.speedMax = 7;
  s.spread = 10;
  s.radius = 0.35f;
  s.sizeStart = 0.025f;
  s.sizeEnd = 0.02f;
  s.colorStart = {1, 1, 1, 0.55f};
  s.colorEnd = {1, 1, 1, 0};
  s.stretch = 0.06f;
  return s;
}

ParticleSettings Glass() {
  ParticleSettings s;
  s.rate = 0;
  s.burst = 30;
  s.loop = false;
  s.duration = 0.1f;
  s.lifetimeMin = 0.7f;
  s.lifetimeMax = 1.3f;
  s.speedMin = 1.5f;
  s.speedMax = 4;
  s.spread = 60;
  s.radius = 0.4f;
  s.sizeStart = 0.09f;
  s.sizeEnd = 0.07f;
  s.colorStart = {0.8f, 0.94f, 1.0f, 0.85f};
  s.colorEnd = {0.8f, 0.94f, 1.0f, 0};
  s.gravity = {0, -9.8f, 0};
  s.shards = true;
  return s;
}

}  // namespace

void AddParticleLooks() {
  particles::AddLook("Sparks", Sparks());
  particles::AddLook("Smoke", Smoke());
  particles::AddLook("Airflow", Airflow());
  particles::AddLook("Glass", Glass());
}

}  // namespace fw::game
