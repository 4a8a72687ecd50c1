// Particle emitter component.
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw {

// Builds particle settings from a named look plus the emitter's own overrides, then drives a
// simulation with them. OnCreate must run before the first Play, since it fills and seeds the
// simulation. After that OnFrame steps it with the object's current pose, playing or not, so
// particles left after Stop still age and die.
void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
  t.Field("look", &ParticleEmitter::look,
          "The look the emitter starts from (a name given to particles::AddLook)")
      .Field("playOnEnable", &ParticleEmitter::playOnEnable,
             "Starts emitting each time it is switched on")
      .Field("rate", &ParticleEmitter::rate, "-1 keeps the preset's value")
      .Field("burst", &ParticleEmitter::burst, "Particles sent at once when it plays")
      .Field("startSize", &ParticleEmitter::startSize, "Size of a new particle, world units")
      .Field("startSpeed", &ParticleEmitter::startSpeed, "Speed of a new particle, units a second")
      .Field("lifetime", &ParticleEmitter::lifetime, "Seconds a particle lives")
      .Field("color", &ParticleEmitter::color, "Colour at birth (alpha 0 keeps the preset's)")
      .Field("loop", &ParticleEmitter::loop, "0 keeps the preset's looping")
      .Op("Play", &ParticleEmitter::Play, "Starts emitting (and sends its burst)")
      .Op("Stop", &ParticleEmitter::Stop, "Stops emitting; live particles run out")
      .Op("Restart", &ParticleEmitter::Restart, "Clears the living particles and plays again");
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
    // The end size keeps its proportion: a look going from 0.1 to 0.3 with startSize 0.2 gives a
    // factor of 2 and ends at 0.6. A look starting at 0 has no ratio, so its end size stays.
    float k = s.sizeStart > 0 ? startSize / s.sizeStart : 1;
    s.sizeStart = startSize;
    s.sizeEnd *= k;
  }
  if (startSpeed >= 0) {
    // The override is the top speed and the lower one scales along: 1 to 2 with startSpeed 4
    // becomes 2 to 4. Lifetime below works the same way.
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
  // This is a copy, so replacing the look later does not change emitters already created.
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

// Clearing as well as stopping keeps old particles from reappearing when the emitter is switched
// on again.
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
  // Cleared first, because Play sends the burst and clearing afterwards would remove it.
  sim_.Clear();
  Play();
}

}  // namespace fw
