// Scales an effect's particles by one number on start: start size and start speed by it,
// lifetime by the midpoint of it and 1. A blast reads the same number as its own scale.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class ParticleSystemMultiplier final : public Component {
 public:
  static constexpr const char* TypeName = "ParticleSystemMultiplier";

  /// The scale; 1 leaves the effect as authored.
  float multiplier = 1;

  static void Describe(TypeBuilder<ParticleSystemMultiplier>& t);

  void OnStart() override;
};

}  // namespace fw::game
