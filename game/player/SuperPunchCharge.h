// The super punch's wind-up on screen: from the press until the blow lands a charge grows and
// throbs between the fists, the fists glow, and sparks stream off the charge. It runs on real time,
// so the slow motion that holds the world reads as a charge building rather than a stall.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleEmitter.h"

namespace fw::game {

class SuperPunchCharge final : public Component {
 public:
  static constexpr const char* TypeName = "SuperPunchCharge";
  /// Real seconds over which the glow grows to its full size (the wind-up lasts 1.5 to 3).
  static constexpr float kBuildUp = 1.2f;

  /// The charge held between the fists, in the middle of the view.
  Ref<Transform> core;
  /// The glows kept on the fists.
  Ref<Transform> glowL;
  Ref<Transform> glowR;
  Ref<Transform> handL;
  Ref<Transform> handR;
  /// Sparks streaming off the charge; its rate, speed and lifetime are taken as real-time
  /// values, whatever the time scale.
  Ref<ParticleEmitter> sparks;
  /// Radius of the held charge and of a fist's glow at full size, metres.
  float size = 0.085f;
  float fistSize = 0.07f;

  static void Describe(TypeBuilder<SuperPunchCharge>& t);

  void OnEnable() override;
  void OnLateFrame() override;

  /// 0 at the press, 1 once built up.
  float charge() const { return charge_; }

 private:
  void Glow(const Ref<Transform>& glow, const Ref<Transform>& hand, float radius);
  void SparksOnRealTime();

  float clock_ = 0;
  float charge_ = 0;
  /// The emitter's own settings, before they are scaled for the slow motion.
  bool haveBase_ = false;
  ParticleSettings base_;
};

}  // namespace fw::game
