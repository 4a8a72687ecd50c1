// The wave boss (tag "UsuallyBoss"): stands in a group with its men and, once the group is
// engaged, stays back waving its arm to call them on; a set time after the last of its listed
// men has set off it walks up itself and fights with the common enemy's punches. It goes limp
// from its own list of bones, 0.1 s after the knock-out.
//
// It stands on the shared enemy body and the walk-up and states its differences through the
// body's steps: its set-up without the ragdoll hold, the look kept every frame, the ragdoll
// switch with a trigger main collider and its own bones, its contact answers, a dead boss
// knocking down the bodies it flies through. The chicken boss is this boss with thrown
// chickens in place of called men.
#pragma once

#include <vector>

#include "game/enemies/WalkUpEnemy.h"

namespace fw::game {

class UsuallyBoss : public WalkUpEnemy {
 public:
  static constexpr const char* TypeName = "UsuallyBoss";
  /// The bones go limp this long after the knock-out (seconds).
  static constexpr float kRagDelay = 0.1f;
  /// A dead boss flying into a wall or door stops this long after it touched it (seconds).
  static constexpr float kStopDelay = 0.05f;

  /// Seconds from engagement to the first wave, and between waves.
  float timeWave = 2;

 protected:
  /// The first wave has been scheduled.
  bool wave = false;

 public:
  /// Seconds the boss waits after its last listed man starts walking.
  float timeAfterLastEnemy = 1;
  /// The men the boss calls; only the last entry is read.
  std::vector<Ref<GameObject>> enemies;
  /// The arm wave (the chicken boss's throw, whose event calls SpawnChicken).
  ClipPtr animWave;
  /// The ragdoll's bones, as the boss's data lists them: kinematic until OnRag lets them go.
  std::vector<Ref<Rigidbody>> skeletonRd;
  /// The call that goes with every wave.
  Ref<AudioSource> audioCall;

  static void Describe(TypeBuilder<UsuallyBoss>& t);

  void OnPhysicsStep() override;
  void OnTriggerEnter(Collider& other) override;

  /// The last listed man's delay before he walks: his `timeAttack`, or 0.
  float LastMansDelay() const;

  // The bosses time their own ragdoll release, hold no limbs for a trap and knock nobody down
  // with them; a boss called by another sets off at once.
  PunchAnswer Punched() const override { return {1, false, false}; }
  bool HeldByTraps() const override { return false; }
  bool LimbsKnockOthers() const override { return false; }
  float DelayWhenCalled() const override { return 0; }

 protected:
  // ---- The body's steps, as a boss takes them ----
  /// The bones are the data's list, kinematic as placed until the release.
  void GatherBones() override {}
  /// The knock-out look, kept every frame (a boss that is alive again looks alive).
  void KnockOutLook() override;
  /// Down, the main collider turns trigger: a dead boss flies through bodies.
  void BeforeTumble() override;
  float RagDelay() const override { return kRagDelay; }
  void OnRag() override;

  // ---- Named delayed calls ----
  void StopCollider();
  /// One wave of the arm; waves again `timeWave` later, for good.
  virtual void Wave();

  // ---- What the chicken boss does differently ----
  /// The physics step while engaged and alive: calls the men, then schedules the walk-up.
  virtual void CallingPhase();
  /// Contact begin with a party that is not a door, before the shared answers.
  virtual void OtherContact(GameObject&) {}

  bool HandsBackElectro() const override { return false; }
  // The boss's box keeps its size through the knock-out.
  void ShrinkOnRelease() override {}
  void ShrinkOnRag() override {}
  void DoorContact(GameObject& other, Collider& otherCollider) override;
  /// A flying body's part passes through the boss.
  void BodyKnockOn(GameObject& other, Collider& otherCollider) override;
  void LimbKnockOn(GameObject&) override {}
  void WallStop(GameObject& other) override;
  void LoosePush(const Contact& contact) override;
  void FloorTracking(GameObject&) override {}
  /// Plays the wave clip from its start, and the call.
  void ShowWave();

  template <class K>
  static void DescribeBoss(TypeBuilder<K>& t);

 private:
  friend struct BossProbe;  // tests read the working state
};

template <class K>
void UsuallyBoss::DescribeBoss(TypeBuilder<K>& t) {
  DescribeWalkUp(t);
  auto field = [&t](const char* name, auto UsuallyBoss::*member, const char* doc) {
    using V = std::remove_reference_t<decltype(std::declval<UsuallyBoss&>().*member)>;
    t.Field(name, static_cast<V K::*>(member), doc);
  };
  field("timeWave", &UsuallyBoss::timeWave,
        "Seconds from engagement to the first wave, and between waves");
  field("animWave", &UsuallyBoss::animWave,
        "The arm wave (the chicken boss's throw, whose event throws a chicken)");
  field("skeletonRd", &UsuallyBoss::skeletonRd,
        "The ragdoll's bones: kinematic until OnRag lets them go");
  field("audioCall", &UsuallyBoss::audioCall, "The call that goes with every wave");
  using Op = void (K::*)();
  // The body's OnRag, which the boss answers with its own release.
  t.Op("OnRag", static_cast<Op>(&UsuallyBoss::OnRag), "Lets the boss's ragdoll go")
      .Op("StopCollider", static_cast<Op>(&UsuallyBoss::StopCollider),
          "Stops the boss's body where it lies")
      .Op("Wave", static_cast<Op>(&UsuallyBoss::Wave),
          "One wave of the arm: its men come on; it waves again timeWave later");
}

}  // namespace fw::game
