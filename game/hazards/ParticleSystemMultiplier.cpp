// The effect scale's start step.
#include "game/hazards/ParticleSystemMultiplier.h"

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleEmitter.h"

namespace fw::game {

// Rescales, once at start, the settings of the particle emitters under its object, then restarts
// each emitter.
void ParticleSystemMultiplier::Describe(TypeBuilder<ParticleSystemMultiplier>& t) {
  t.Field("multiplier", &ParticleSystemMultiplier::multiplier, "The scale");
}

void ParticleSystemMultiplier::OnStart() {
  float m = multiplier;
  // Lifetime changes half as much as size: a multiplier of 3 triples size and speed but doubles
  // lifetime; 0.5 gives 0.75.
  float life = (m + 1) * 0.5f;
  for (ParticleEmitter* emitter : gameObject().GetComponentsInChildren<ParticleEmitter>(true)) {
    ParticleSettings& s = emitter->settings();
    s.sizeStart *= m;
    s.sizeEnd *= m;
    s.speedMin *= m;
    s.speedMax *= m;
    s.lifetimeMin *= life;
    s.lifetimeMax *= life;
    emitter->Restart();
  }
}

}  // namespace fw::game
