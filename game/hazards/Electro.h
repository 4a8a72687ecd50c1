// An electric trap: a knocked-out common or double enemy whose body touches it is held in the
// air, twitching, with sparks and a hum, then dropped with a small push. One body per level.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldsFwd.h"
#include "game/hazards/Hazard.h"

namespace fw::game {

class EnemyBody;

class Electro final : public Hazard {
 public:
  static constexpr const char* TypeName = "Electro";
  /// Push on every body of the released enemy, world space.
  static constexpr Vec3 kReleasePush{0, 0, -0.2f};
  /// The twitch moves a limb by up to this many units per second along its own X and Y.
  static constexpr int kTwitch = 4;

  /// How long a caught body is held, seconds of scaled time.
  float timeEnd = 2;
  /// Spark effect, shown while a body is held.
  Ref<GameObject> sparkEffect;
  /// Sound of the catch.
  Ref<AudioSource> audioStart;
  /// Electric hum from the catch until the release.
  Ref<AudioSource> audioElectro;

 private:
  /// The held enemy's main object; cleared at the release.
  Ref<GameObject> sparkEnemy;
  Ref<Transform> transSparkEnemy;
  /// The trap has caught a body; never cleared.
  bool use = false;
  Ref<EnemyBody> held_;

 public:
  static void Describe(TypeBuilder<Electro>& t);

  void OnContactBegin(const Contact& contact) override;
  void OnPhysicsStep() override;

 private:
  friend struct ElectroProbe;
  void Hold(EnemyBody& enemy, GameObject& heldObject);
  /// The release (a named delayed call scheduled by the catch).
  void End();
};

}  // namespace fw::game
