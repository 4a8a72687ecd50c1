// The double enemy (tag "DoubleEnemy"): a common enemy that has to be knocked down twice. The
// first knock-down only stuns it: it lies as a ragdoll with its open eyes and colour, pulls
// itself up by the head after `timeKnockout` and walks up again at once. The second is its
// death (`deathFull`), and only that counts for its group and the super punch meter.
#pragma once

#include "game/enemies/WalkUpEnemy.h"

namespace fw::game {

class DoubleEnemy final : public WalkUpEnemy {
 public:
  static constexpr const char* TypeName = "DoubleEnemy";
  /// Seconds the lifted head takes to pull the body up; the enemy stands when they are over.
  static constexpr float kRiseTime = 0.45f;
  /// The main object lands this far below the ragdoll's root when the enemy stands.
  static constexpr float kStandUpDrop = 1;
  /// The head bone's height above the lowest bone once the body hangs from it.
  static constexpr float kRiseHeight = 1.5f;
  /// Seconds over which the hanging ragdoll's pose blends into the get-up clip, and over which
  /// later clips blend into each other.
  static constexpr float kStandFade = 0.25f;
  static constexpr float kClipFade = 0.15f;
  /// The first knock-down's throw, against the common enemy's: the bruiser staggers back and
  /// falls a few steps off instead of flying across the room, so once up again it is back at
  /// the fists within a second or so rather than a walk of three.
  static constexpr float kStunThrow = 0.45f;
  /// Once up again it runs back at the pace that brings it within its reach of the player in
  /// about this many seconds, never slower than its walk nor faster than kSprint; it picks up
  /// that pace over kPickUp seconds as it gets its feet under it.
  static constexpr float kBackTime = 1.0f;
  static constexpr float kSprint = 8.0f;
  static constexpr float kPickUp = 0.35f;

  /// Dead for good; never cleared. Set at the second knock-down, by a fan's VentDeath, a
  /// dangerous door, the super punch and the hazards.
  bool deathFull = false;
  /// Seconds from the first knock-down's OnRag to the start of getting up.
  float timeKnockout = 1.6f;
  /// Played out on standing, from the pose the body hung in to standing upright (it keys every
  /// bone, so no limb keeps its ragdoll pose); the walk-up's clips wait for its end.
  ClipPtr animGetUp;
  /// The clip it runs back in once up again; empty: `animRun`.
  ClipPtr animRunBack;

  static void Describe(TypeBuilder<DoubleEnemy>& t);

  bool CountsDead() const override { return deathFull; }
  bool BlowIsFinal() const override { return deathFull || (countDeath > 0 && !death); }
  void KnockOutForGood() override {
    death = true;
    deathFull = true;
  }
  bool FinishedByPanes() const override { return true; }
  PunchAnswer Punched() const override {
    return {deathFull || countDeath > 0 ? 1.0f : kStunThrow, true, false};
  }
  /// The blow: one point of damage (the killing blow does not turn the player's view).
  void Attack() override;
  void OnStart() override;
  void OnPhysicsStep() override;

  /// Knock-downs so far (0 or 1).
  int KnockDowns() const { return countDeath; }
  /// The head is pulling the body up.
  bool Rising() const { return resurrection; }
  /// Once up again: the pace it runs back at, world units per second (0 before).
  float BackPace() const { return backPace; }

 protected:
  bool LooksDead() const override { return deathFull; }
  void OnDeadLook() override;
  bool CountsOnMeterAtKnockOut() const override { return false; }
  void BeforeTumble() override;
  bool DropsHat() const override { return countDeath == 0; }
  void AfterRag() override;
  void ShrinkOnRelease() override {}
  void ShrinkOnRag() override {}
  bool StopsAtWalls() const override { return deathFull && !electro; }
  bool MayStartWalkUp() const override { return attack && !death; }
  float ShowFade() const override;
  bool HoldsClip() const override;
  void VentDeath() override;
  void DoorContact(GameObject& other, Collider& otherCollider) override;

 private:
  friend struct EnemyBodyProbe;
  int countDeath = 0;
  bool resurrection = false;
  /// Where the head starts and ends the rise, and the game time the rise began.
  Vec3 riseFrom{0}, riseTo{0};
  double riseStart = -1;
  /// The run back: its full pace and the game time it stood up (-1: not up again yet).
  float backPace = 0;
  double stoodAt = -1;
  /// Each jointed bone and its place on its parent at rest. The clips turn the limbs but never
  /// place them, so a joint the ragdoll stretched would stay open after getting up.
  std::vector<std::pair<Ref<Transform>, Vec3>> restPlaces;

  void Resurrection();
  void RiseStep();
  void EndResurrection();
  /// Sets off back to the fight: the pace, the clip and the way (straight at the player in a
  /// fight the run stops for, not round by its target point).
  void StartBack(const Vec3& stand);
  /// Places the main object without moving the ragdoll's bones in the world.
  void MoveKeepingBones(const Vec3& position, const Quat& rotation);
};

}  // namespace fw::game
