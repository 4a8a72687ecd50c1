// A thrown cup (tag "CupByEnemy"): it passes through everything for its first moments, then
// either strikes the player's body (one hit) or enters the catch zone in front of the camera,
// where it waits for the fists to bat it back at its thrower's head. It is cleared away after a
// while wherever it ends up.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace fw::game {

class GamePlay;

class CupByEnemy final : public Component {
 public:
  static constexpr const char* TypeName = "CupByEnemy";
  /// Seconds from the throw until the cup turns solid (it leaves the hand freely).
  static constexpr float kSolidDelay = 0.2f;
  /// Seconds from the throw until the cup is removed, hit or not, so none pile up.
  static constexpr float kLifetime = 6;
  /// Below this speed against what it strikes the cup makes no sound.
  static constexpr float kSoundSpeed = 1.5f;
  /// Where a caught cup waits for the fists, in the camera's space: low in the middle of the
  /// view, where the fists meet, and below the centre ray the punch casts.
  static constexpr Vec3 kBatPoint{0, -0.24f, 0.8f};
  /// How fast a caught cup is drawn there (fraction of the way per second).
  static constexpr float kDrawIn = 12;

  /// The thrower's head (set at the throw); a batted cup flies back to it.
  Ref<Transform> headEnemy;
  /// The player's run controller, found on start.
  Ref<GamePlay> gp;
  /// The thrower's throw strength; the bat-back scales with it.
  float power = 1;
  /// The clink of the cup striking something.
  Ref<AudioSource> audioHit;

  static void Describe(TypeBuilder<CupByEnemy>& t);

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnTriggerStay(Collider& other) override;
  void OnContactBegin(const Contact& contact) override;

  /// The cup has had its one effect on the player (it hit him, or he caught it).
  bool Spent() const { return back; }
  /// Caught, and waiting in front of the fists to be batted back.
  bool Held() const;

 private:
  bool back = false;

  void OffTrigger();
  void Expire();
};

}  // namespace fw::game
