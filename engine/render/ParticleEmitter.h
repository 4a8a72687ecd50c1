// A particle effect on an object: sparks, smoke, airflow or glass, played on enable or by
// the game's code.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Particles.h"

namespace fw {

template <>
struct EnumNames<ParticleLook> {
  static constexpr std::array names{"Sparks", "Smoke", "Airflow", "Glass"};
};

class ParticleEmitter final : public Component {
 public:
  static constexpr const char* TypeName = "ParticleEmitter";

  /// The preset the emitter starts from; the fields below change it when set (non-negative).
  ParticleLook look = ParticleLook::Smoke;
  bool playOnEnable = true;
  /// -1 keeps the preset's value.
  float rate = -1;
  int burst = -1;
  float startSize = -1;
  float startSpeed = -1;
  float lifetime = -1;
  /// Colour at birth (alpha 0 keeps the preset's).
  Color color{0, 0, 0, 0};
  /// 0 keeps the preset's looping; 1 loops; 2 plays once.
  int loop = 0;

  /// The running settings (scale them and Restart for a bigger blast).
  ParticleSettings& settings() { return sim_.settings; }
  const ParticleSimulation& simulation() const { return sim_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

  void Play();
  void Stop();
  /// Clears the living particles and plays again.
  void Restart();
  bool isPlaying() const { return sim_.playing(); }

  static void Describe(TypeBuilder<ParticleEmitter>& t) {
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

 private:
  ParticleSimulation sim_;
};

}  // namespace fw
