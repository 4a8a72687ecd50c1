// How the fights feel on the player's side: the hold and kick when a blow lands, impact sparks,
// the shake and sound of taking a hit, the super punch's boom, confetti on a win and a sting on
// a loss. Only looks and sounds: nothing here changes what the fight does, and the hold is
// counted in frames so recorded runs replay alike.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"

namespace fw::game {

class ImpactFeel final : public Component {
 public:
  static constexpr const char* TypeName = "ImpactFeel";

  /// Stored key: 1 turns the camera's kick and shake off.
  static constexpr const char* kReduceMotionKey = "SettingsReduceMotion";
  /// Frames the world holds still when a punch lands, and when the super punch lands.
  static constexpr int kPunchHoldFrames = 3;
  static constexpr int kSuperHoldFrames = 6;

  /// The first-person camera whose picture is kicked and shaken.
  Ref<Camera> camera;
  /// Sparks at the spot a punch lands (moved there, then played once).
  Ref<ParticleEmitter> impact;
  /// The super punch's burst in front of the fists.
  Ref<ParticleEmitter> superBurst;
  /// Confetti over the view when the level is won (several colours, one emitter each).
  Ref<ParticleEmitter> confettiA;
  Ref<ParticleEmitter> confettiB;
  Ref<ParticleEmitter> confettiC;
  Ref<AudioSource> audioHurt;
  Ref<AudioSource> audioSuperHit;
  Ref<AudioSource> audioWin;
  Ref<AudioSource> audioFail;

  static void Describe(TypeBuilder<ImpactFeel>& t);

  void OnLateFrame() override;

  /// A normal punch knocked a body out at `point`.
  void PunchLanded(const Vec3& point);
  /// The super punch's area blow went off; `thrown` bodies were pushed.
  void SuperPunchLanded(int thrown);
  /// The player took a hit; `damage` of `health` are now taken.
  void PlayerHit(int damage, int health);
  void Won();
  /// Called every frame the player is dead; acts once.
  void Failed();

  /// The kick and shake now, in degrees (pitch, yaw, roll), for tests.
  Vec3 jolt() const { return jolt_; }

  /// The player's feel component in `world`'s current level, or null.
  static ImpactFeel* Of(GameObject* player);

 private:
  bool ReduceMotion() const;
  void Kick(const Vec3& degrees);

  /// Kick: an offset that springs back; shake: a decaying wobble.
  Vec3 kick_{0};
  float shake_ = 0;
  float shakeClock_ = 0;
  Vec3 jolt_{0};
  bool failed_ = false;
  bool won_ = false;
};

}  // namespace fw::game
