// A particle effect on an object, started from a named look (particles::AddLook) and played on
// enable or by the game's code.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/Particles.h"

namespace fw {

class ParticleEmitter final : public Component {
 public:
  static constexpr const char* TypeName = "ParticleEmitter";

  /// The look the emitter starts from (a name given to particles::AddLook); the fields below
  /// change it when set (non-negative).
  std::string look = "Smoke";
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

  /// Data checks beyond the field types: `look` must name a look.
  std::vector<std::string> Problems() const;

  static void Describe(TypeBuilder<ParticleEmitter>& t);

 private:
  ParticleSimulation sim_;
};

}  // namespace fw
