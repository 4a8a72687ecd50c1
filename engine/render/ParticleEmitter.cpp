// Particle emitter component.
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw {

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
  t.Field("look", &ParticleEmitter::look)
      .Field("playOnEnable", &ParticleEmitter::playOnEnable)
      .Field("rate", &ParticleEmitter::rate)
      .Field("burst", &ParticleEmitter::burst)
      .Field("startSize", &ParticleEmitter::startSize)
      .Field("startSpeed", &ParticleEmitter::startSpeed)
      .Field("lifetime", &ParticleEmitter::lifetime)
      .Field("color", &ParticleEmitter::color)
      .Field("loop", &ParticleEmitter::loop)
      .Op("Play", &ParticleEmitter::Play)
      .Op("Stop", &ParticleEmitter::Stop)
      .Op("Restart", &ParticleEmitter::Restart);
}

std::vector<std::string> ParticleEmitter::Problems() const {
  if (particles::FindLook(look)) return {};
  std::string known;
  for (auto& name : particles::LookNames()) known += (known.empty() ? "" : ", ") + name;
  return {"look: no particle look named '" + look + "' (known: " + known + ")"};
}

void ParticleEmitter::OnCreate() {
  // An unknown look (caught by the data check) plays the plain settings.
  const ParticleSettings* named = particles::FindLook(look);
  ParticleSettings s = named ? *named : ParticleSettings{};
  if (rate >= 0) s.rate = rate;
  if (burst >= 0) s.burst = burst;
  if (startSize >= 0) {
    float k = s.sizeStart > 0 ? startSize / s.sizeStart : 1;
    s.sizeStart = startSize;
    s.sizeEnd *= k;
  }
  if (startSpeed >= 0) {
    float k = s.speedMax > 0 ? startSpeed / s.speedMax : 1;
    s.speedMin *= k;
    s.speedMax = startSpeed;
  }
  if (lifetime >= 0) {
    float k = s.lifetimeMax > 0 ? lifetime / s.lifetimeMax : 1;
    s.lifetimeMin *= k;
    s.lifetimeMax = lifetime;
  }
  if (color.a > 0) s.colorStart = color;
  if (loop == 1) s.loop = true;
  if (loop == 2) s.loop = false;
  sim_.settings = s;
  // Different emitters of one template should not spray in lockstep.
  sim_.Seed(uint32_t(reinterpret_cast<uintptr_t>(this) >> 4));
}

void ParticleEmitter::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEmitter::OnFrame() {
  sim_.Step(world().time.deltaTime, transform().localToWorldMatrix());
}

void ParticleEmitter::OnDisable() {
  sim_.Stop();
  sim_.Clear();
}

void ParticleEmitter::Play() {
  sim_.Play(transform().localToWorldMatrix());
}

void ParticleEmitter::Stop() {
  sim_.Stop();
}

void ParticleEmitter::Restart() {
  sim_.Clear();
  Play();
}

}  // namespace fw
