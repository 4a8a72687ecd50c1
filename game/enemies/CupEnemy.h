// The cup-throwing enemy (tag "CupEnemy"): it stands where the level puts it and, once its group
// is engaged, winds up and throws cups at the player in a loop. The fists cannot reach it; a cup
// batted back at its head knocks it down, as do the super punch, hazards and bosses.
#pragma once

#include "game/enemies/EnemyBody.h"

namespace fw {
class CapsuleCollider;
}

namespace fw::game {

class CupEnemy final : public EnemyBody {
 public:
  static constexpr const char* TypeName = "CupEnemy";
  /// Upward part of the throw impulse at distance 0, and what each unit of distance adds.
  static constexpr float kLiftBase = 4.25f;
  static constexpr float kLiftPerDistance = 0.1f;
  /// Seconds from the release to the laugh.
  static constexpr float kLaughDelay = 0.2f;
  /// Seconds from a dead body's entry into a wall's or door's trigger to its stop.
  static constexpr float kWallStopDelay = 0.05f;
  /// Upward impulse given to a cup that knocks its thrower down.
  static constexpr float kReturnedCupPop = 3;
  /// The angular drag of the main capsule once the body is down (0.3 as placed).
  static constexpr float kDownAngularDrag = 0.9f;

  /// Seconds from the engagement, and from the end of each throw, to the next wind-up (the
  /// wave boss reads it).
  float timeAttack = 1.5f;
  /// Throw strength, impulse per world unit of distance; each cup carries it as its `power`.
  float powerThrow = 1;
  /// Calls ThrowCup at the release and OffAttackAnim at its end.
  ClipPtr animThrow;
  /// The wind-up a player can see coming; calls OnAttackAnim at its end.
  ClipPtr animBeforeThrow;
  /// Cup template (CupByEnemy, rigid body, trigger capsule, tag "CupByEnemy").
  Ref<GameObject> cup;
  /// Where each cup is made: the throwing hand.
  Ref<Transform> pointSpawnCup;
  /// The head a batted cup flies back to.
  Ref<Transform> transformHead;
  /// Laugh played after each throw, and the swish of the throw itself.
  Ref<AudioSource> audioLaughter;
  Ref<AudioSource> audioThrow;

  static void Describe(TypeBuilder<CupEnemy>& t);

  void OnStart() override;
  void OnFrame() override;
  void OnContactBegin(const Contact& contact) override;
  void OnContactStay(const Contact& contact) override;
  void OnTriggerEnter(Collider& other) override;

  /// Animation events: the wind-up's end, the throw's release and the throw's end.
  void OnAttackAnim();
  void ThrowCup();
  void OffAttackAnim();

  /// A throw is under way (release to the clip's end): cups striking it do nothing.
  bool Throwing() const { return cupAttack; }
  /// The throw cycle has started (it then runs by itself, with `attack` cleared).
  bool Cycling() const { return cycling; }
  /// The wind-up is showing: a cup is about to come.
  bool WindingUp() const { return !death && anim && anim->clip == animBeforeThrow; }

  // Only the super punch or its own cup brings it down, and it has no limbs a trap can hold.
  bool Punchable() const override { return false; }
  bool CountsInGroups() const override { return false; }
  bool HeldByTraps() const override { return false; }
  bool LimbsKnockOthers() const override { return false; }

 protected:
  bool MovesOntoRagdollRoot() const override { return true; }
  void StopWalkUp() override {}
  void ShrinkOnRelease() override;
  void ShrinkOnRag() override;
  Collider* MainCollider() const override;
  bool HandsBackElectro() const override { return false; }
  bool StopsAtWalls() const override { return death; }
  void DebrisContact(GameObject& other) override;
  void BodyKnockOn(GameObject&, Collider&) override {}

 private:
  friend struct EnemyBodyProbe;
  bool cupAttack = false;
  bool cycling = false;

  /// Named delayed calls.
  void Attack();
  void Laughter();
  void StopCollider();
  CapsuleCollider* MainCapsule() const;
};

}  // namespace fw::game
