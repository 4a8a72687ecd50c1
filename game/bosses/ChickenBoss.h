// The chicken boss (tag "ChickenBoss"): the wave boss with chickens in place of called men.
// Once its group is engaged it throws a fixed number of chickens, one with each wave of its
// arm (the throw clip calls SpawnChicken), and walks up `timeAfterLastChicken` after the last
// throw. Its knock-out kills every chicken it threw that is still in the level.
#pragma once

#include "game/bosses/UsuallyBoss.h"

namespace fw::game {

class ChickenBoss final : public UsuallyBoss {
 public:
  static constexpr const char* TypeName = "ChickenBoss";

  /// Seconds from the last throw to the walk-up.
  float timeAfterLastChicken = 2;
  /// The chicken template.
  Ref<GameObject> chicken;
  /// Where thrown chickens appear.
  Ref<Transform> chickenPointSpawn;
  // `timeAttack` (from the walk-up): seconds from engagement to the first throw.
  /// Chickens still to throw; one less with every wave.
  int countChicken = 3;
  /// Forward and upward parts of the throw's impulse.
  float powerDropForward = 3;
  float powerDropUp = 3;

  static void Describe(TypeBuilder<ChickenBoss>& t);

  /// One throw, from the throw clip: a chicken at the spawn point, in a random orientation,
  /// pushed forward, up and a random step sideways, left in the boss's group.
  void SpawnChicken();

  // Thrown farther by the punch, which also ends a chicken's strike; fans, blasts, wall
  // objects and flying bodies leave it standing.
  PunchAnswer Punched() const override { return {1.5f, false, true}; }
  bool CaughtByFans() const override { return false; }
  bool KilledByBlasts() const override { return false; }
  bool DropsWallObjects() const override { return false; }
  bool KnockedDownByBodies() const override { return false; }

 private:
  friend struct BossProbe;
  void CallingPhase() override;
  void Wave() override;
  void AfterRagdollSwitch() override;
  void OtherContact(GameObject& other) override;
};

}  // namespace fw::game
