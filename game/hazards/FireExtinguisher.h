// A fire extinguisher: an enemy body, a thrown cup or a flying limb that strikes it sets it off.
// The blast slows the game to a fifth for a while, knocks wall objects down, kills enemies it
// reaches through others and throws every body around it away; then the extinguisher is gone.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldsFwd.h"
#include "game/hazards/Hazard.h"

namespace fw {
class MeshRenderer;
}

namespace fw::game {

class FireExtinguisher final : public Hazard {
 public:
  static constexpr const char* TypeName = "FireExtinguisher";
  /// The time scale of the slow motion, and the physics step as a share of the frame step.
  static constexpr float kSlowMotion = 0.2f;
  static constexpr float kPhysicsShare = 0.25f;

  /// Blast force, handed to the effect on start.
  float forceExplosion = 10;
  /// Length of the slow motion, seconds of scaled game time.
  float timeSlowMotion = 1;
  /// The explosion effect: a child, inactive until the blast, with ExplosionPhysicsForce.
  Ref<GameObject> effectExplosion;
  /// The extinguisher's look, hidden at the blast.
  Ref<MeshRenderer> meshRenderer;
  /// Blast sound.
  Ref<AudioSource> sound;

 private:
  /// The blast happened and its slow motion runs.
  bool boom = false;

 public:
  static void Describe(TypeBuilder<FireExtinguisher>& t);

  void OnStart() override;
  void OnContactBegin(const Contact& contact) override;
  void OnFrame() override;
  /// Ends the slow motion and removes the extinguisher (a named delayed call).
  void Off();

 private:
  friend struct ExtinguisherProbe;
  void Blow();
  void SetMeterBoom(bool value);
};

}  // namespace fw::game
