// The walk-up and fight cycle of the enemies that come at the player on foot (the common and
// double enemies; the bosses reuse its approach and punches): wait `timeAttack` after the group
// is engaged, walk to the target point or straight at the player, and punch him at a fixed
// rhythm once within reach. The punch clip deals the blow through `Attack`.
#pragma once

#include "game/enemies/EnemyBody.h"

namespace fw::game {

class WalkUpEnemy : public EnemyBody {
 public:
  /// Within this distance of the captured player position the enemy fights; also the distance
  /// from the target point below which it stops turning towards it.
  static constexpr float kReach = 2.225f;
  /// Within this distance of the target point a walking enemy stands idle.
  static constexpr float kArrival = 0.25f;
  /// OffPunchAnim follows each punch start after this long.
  static constexpr float kPunchClipTime = 1.0f;
  /// Added to `timePunch` before the next Fight.
  static constexpr float kExtraPunchPause = 1.0f;

  /// Seconds from the group's engagement to the start of the walk-up (the wave boss reads it).
  float timeAttack = 1;
  /// Seconds from arriving within reach to the first punch; then one every timePunch + 1 s.
  float timePunch = 0.5f;
  /// Walking speed, world units per second.
  float speed = 2.5f;
  ClipPtr animRun;
  /// Calls `Attack` at the blow (an event in the clip).
  ClipPtr animPunch;
  /// The swish of the wind-up, played as the punch clip starts so the player hears the blow
  /// coming before it lands; may be empty.
  Ref<AudioSource> audioSwing;

  /// The blow, from the punch clip: one point of damage; the killing blow turns the player's
  /// view to this enemy.
  virtual void Attack();

  void OnPhysicsStep() override;
  float DelayWhenCalled() const override { return timeAttack; }

 protected:
  /// A Fight is pending or a punch is under way.
  bool punch = false;
  /// The enemy stood at its target point with the player out of reach in a fight that holds
  /// the run: it walks on at the player (where he is, not where he stood) as an enemy without
  /// a target point does.
  bool targetReached = false;

  /// The walk stops and a pending Go is cancelled.
  void StopWalkUp() override;
  /// Every physics step: schedule Go while engaged, then walk or fight.
  void ApproachStep();
  /// The approach from its target-point test on (the double enemy enters here).
  void Approach();
  void WalkTowards();
  /// Takes the player's present position as the one to walk to and measure reach from.
  void FollowPlayer();
  /// The enemy's group is a fight the run stops for (engaged by WaitForKill).
  bool GroupHoldsTheRun() const;
  void FaceAndFight();
  /// Level the heading: keep only the turn about the vertical.
  void LevelHeading();

  /// Named delayed calls.
  void Go();
  virtual void Fight();
  virtual void OffPunchAnim();

  /// Whether the approach step's Go scheduling may run this step (the double enemy ignores
  /// `vent`).
  virtual bool MayStartWalkUp() const { return attack && !death && !vent; }

  template <class K>
  static void DescribeWalkUp(TypeBuilder<K>& t);

 private:
  friend struct EnemyBodyProbe;
};

template <class K>
void WalkUpEnemy::DescribeWalkUp(TypeBuilder<K>& t) {
  DescribeBody(t);
  auto field = [&t](const char* name, auto WalkUpEnemy::*member, const char* doc) {
    using V = std::remove_reference_t<decltype(std::declval<WalkUpEnemy&>().*member)>;
    t.Field(name, static_cast<V K::*>(member), doc);
  };
  field("timeAttack", &WalkUpEnemy::timeAttack,
        "Seconds from the group's engagement to the start of its walk-up");
  field("timePunch", &WalkUpEnemy::timePunch,
        "Seconds from arriving within reach to the first punch; then one every timePunch + 1 s");
  field("speed", &WalkUpEnemy::speed, "Walking speed, world units per second");
  field("animRun", &WalkUpEnemy::animRun, "The clip it walks up in");
  field("animPunch", &WalkUpEnemy::animPunch,
        "The punch clip (its event deals the blow through Attack)");
  field("audioSwing", &WalkUpEnemy::audioSwing,
        "The swish of the wind-up, played as the punch starts; may be empty");
  auto bodyField = [&t](const char* name, auto EnemyBody::*member, const char* doc) {
    using V = std::remove_reference_t<decltype(std::declval<EnemyBody&>().*member)>;
    t.Field(name, static_cast<V K::*>(member), doc);
  };
  bodyField("targetPoint", &EnemyBody::targetPoint,
            "Where it walks to first; empty: straight at the player");
  bodyField("leftArm", &EnemyBody::leftArm,
            "Its left upper arm (the punch and the ragdoll use it)");
  bodyField("rigthArm", &EnemyBody::rigthArm,
            "Its right upper arm (the punch and the ragdoll use it)");
  bodyField("leftLeg", &EnemyBody::leftLeg, "Its left thigh (the ragdoll uses it)");
  bodyField("rigthLeg", &EnemyBody::rigthLeg, "Its right thigh (the ragdoll uses it)");
  using Op = void (K::*)();
  t.Op("Go", static_cast<Op>(&WalkUpEnemy::Go), "Starts its walk-up")
      .Op("Fight", static_cast<Op>(&WalkUpEnemy::Fight), "Starts a punch")
      .Op("OffPunchAnim", static_cast<Op>(&WalkUpEnemy::OffPunchAnim),
          "Ends the punch; the next follows")
      .Op("Attack", static_cast<Op>(&WalkUpEnemy::Attack),
          "The blow (from the punch clip): one point of damage to the player");
}

}  // namespace fw::game
