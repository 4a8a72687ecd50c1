// The player's run through one level (the object tagged "GamePlay"): carries the player along
// the path, stops for fights, doors and electric traps, turns the camera to look points and
// back, counts the hits taken and ends the level as failed or won. A fresh one comes with every
// level copy, so nothing here is ever reset.
#pragma once

#include <array>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/path/PathFollower.h"
#include "game/player/CameraController.h"
#include "game/player/FixedTouchField.h"
#include "game/player/SettingsProject.h"

namespace fw::game {

class Chicken;
class UIManager;
}  // namespace fw::game

namespace fw {
class Image;
}

namespace fw::game {

class GamePlay final : public Component {
 public:
  static constexpr const char* TypeName = "GamePlay";
  /// An electric trap's hold keeps the run stopped at most this many real seconds once no
  /// fight holds it: the body goes on sparking while the run goes on, and a room cleared while
  /// a trap holds its last body does not wait out the hold.
  static constexpr float kElectroStop = 0.2f;

  // ---- Scene data and the state other components read and write, in the order of the rules.
  std::shared_ptr<const SettingsProject> settingsProject;
  /// Carries `target` along the level's path; this controller owns its follow flag.
  Ref<PathFollower> pathFollower;
  /// The player's object (the punch sounds live on it).
  Ref<GameObject> player;
  /// Moved to the path position every physics step when `followPosition` is set.
  Ref<Transform> transPlayer;
  /// The first-person camera; every punch goes along its forward direction.
  Ref<Transform> transCamera;
  Ref<CameraController> cameraController;
  /// The touch panel's field (object tagged "TouchPanel"), found on creation.
  Ref<FixedTouchField> fixedTouchField;
  /// What the follower moves: its position is the path position, its rotation the heading.
  Ref<Transform> target;
  /// Speed factor of the automatic turns, from the settings.
  float speedRot = 0;
  /// The fists, driven through "IndexAnim".
  Ref<Animator> animHead;
  /// A punch is under way; no new one starts meanwhile.
  bool attackAnim = false;

 private:
  float dropForce = 0;
  float upDropForce = 0;
  float playerAttackDistance = 0;

 public:
  int playerHealth = 0;
  /// Hits taken since the level began or the last group was cleared.
  int damage = 0;

 private:
  bool punch = false;

 public:
  bool followPosition = false;

 private:
  bool rotate = false;
  bool rotateToSpline = false;
  Ref<Transform> lookTarget;
  /// Enemy groups holding the run and not yet released.
  int countEnemiesGroup = 0;

 public:
  /// Exactly while a group holds the run (recomputed at the start of every frame).
  bool attack = false;

 private:
  bool finish = false;

 public:
  /// An electric trap holds an enemy.
  bool electro = false;

 private:
  /// The run was already stopped for an electric hold since the last group engagement.
  bool doubleElectro = false;
  /// Real seconds the electric hold may still keep the run stopped with no fight holding it.
  float electroStopLeft = 0;

 public:
  /// A door kick is under way; `doorTrans` is the door.
  bool door = false;
  Ref<Transform> doorTrans;
  /// A thrown cup waits in front of the camera to be punched back.
  bool attackCup = false;

 private:
  bool minusCup = false;
  int forKillEnemies = 0;

 public:
  Ref<Transform> attackCupObj;

 private:
  std::array<Plane, 6> planes{};

 public:
  /// A super punch was fired and has not landed yet.
  bool superPunch = false;
  float forceForSuperPunch = 0;
  /// Play has begun (set by the interface's start).
  bool start = false;
  /// The player is dead; final for this level copy.
  bool death = false;

 private:
  Ref<Transform> currentOG;

 public:
  /// The punch under way is aimed at a chicken.
  bool attackChicken = false;

  static void Describe(TypeBuilder<GamePlay>& t);

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnFrame() override;

  // ---- Entry points: path triggers, enemies, hazards ----
  /// Adds hits, may kill the player, and tints the damage overlay.
  void Damage(int count);
  /// Damage from something in the world (an enemy's punch, a chicken's leap, a cup): the hit
  /// counts as Damage does, and the hit-direction flash points at `hitter`.
  void HitFrom(int count, const Transform& hitter);
  /// The last thing that hit the player through HitFrom (null once it is gone), where it was
  /// then, and the game's unscaled time of that hit; `hitsFrom` counts those hits.
  Transform* LastHitter() const { return lastHitter_.get(); }
  Vec3 LastHitFrom() const { return lastHitFrom_; }
  int HitsFrom() const { return hitsFrom_; }
  /// Starts an automatic turn towards `lookPoint` (aimed 1.5 higher at an "Enemy" object).
  void LookToward(Transform* lookPoint);
  /// Ends the turn to a look point and turns back to the path heading.
  void StopLook();
  void ChangeSpeed(float speed);
  /// The end of the path: the level is won. The view turns to frame the room the last group
  /// fell in (its knocked-out bodies), not whatever wall or door the run ended facing. The run
  /// controller calls it itself as the last held group is cleared when no fight is left on the
  /// path before its Finish: the level is won where that room was cleared, with the view on it.
  void Finish();

  /// The end of the path was reached (never cleared).
  bool IsFinished() const { return finish; }
  /// The finish's view: bodies nearer than kFrameNear (flat) leave its heading as it was; it
  /// aims kFrameOverBodies above their middle, looking down between kFrameMinDown and
  /// kFrameMaxDown degrees.
  static constexpr float kFrameNear = 2, kFrameOverBodies = 0.5f;
  static constexpr float kFrameMinDown = 8, kFrameMaxDown = 25;
  /// Where the view turns at the finish, as a direction from the camera (unit length); only
  /// while FramingTheRoom().
  bool FramingTheRoom() const { return frameRoom_; }
  Vec3 FrameDirection() const { return frameDir_; }

 private:
  friend struct GamePlayProbe;  // tests drive the engagement counters the fights will own

  // Frame steps, in the order they run.
  /// Keeps the follower running or stopped; false when the punch aim is not needed.
  bool RunControl();
  void DoorLook();
  void PunchAim();
  void CupStep();
  void SuperPunchPose();
  void DeathStep();
  /// Ends a super punch under way, with its slow motion (at death and for a new level copy).
  void EndSuperPunch();

  // Physics-step turns and their named ends.
  void TurnToFrame();
  void TurnToLookTarget();
  void TurnToSpline();
  void OffRotate();
  void OffRotateToSpline();

  void TakeAppParts();
  void GroupHandOff();
  /// A fight trigger of this run still to come on the path (a group not yet engaged at the
  /// follower's place counts), and a Finish still to come.
  bool FightAhead();
  bool FinishAhead();
  /// Aims the finish's turn at the bodies of the group engaged last.
  void FrameTheRoom();
  bool frameRoom_ = false;
  Vec3 frameDir_{0, 0, 1};
  void SetFollow(bool value);
  UIManager* Interface() const;
  const SettingsProject& Settings() const;

  // ---- Fights: punch, group engagement, the super punch landing (GamePlayFight.cpp) ----
 public:
  /// Registers the fight's operations; called from Describe.
  static void DescribeFight(TypeBuilder<GamePlay>& t);
  /// The fists' impact: punches a waiting cup back, lands a fired super punch, or hits what
  /// lies under the centre of the view within reach.
  void Attack();
  /// Back to guard after a punch (one of three poses after a hit) and allows the next one.
  void OffAttackAnim();
  /// Stops the run at `group` and sets its enemies on the player.
  void WaitForKill(Transform* group);
  /// Sets `group`'s enemies on the player without stopping the run.
  void ForKill(Transform* group);
  /// One held group was cleared: heals the player and counts the held groups down.
  void AttackOff();
  /// What the fists would do now, for the aim cue: a live target under the centre of the view
  /// within reach (whether or not a punch at it is already on its way); else busy (a punch, a
  /// cup punched back or a super punch under way); else nothing (also without a run on).
  enum class Aim { None = 0, Target = 1, Busy = 2 };
  Aim AimNow() const;
  /// Read-only views for the autopilot, the run report and tests.
  int HeldGroups() const { return countEnemiesGroup; }
  int ForKillEnemies() const { return forKillEnemies; }
  /// The super punch effect its rig names on the player's object (or null).
  static GameObject* SuperPunchEffect(GameObject& player);
  /// The run controller of the level being played: the newest, which claims the place as its
  /// level copy is built; null while none is or it is going away.
  static GamePlay* Current(const World& world);

 private:
  friend struct GamePlayFightProbe;
  /// The damage overlay (tag "DamageIndicator" in the app scene), found as the level is built.
  Ref<Image> damageOverlay_;
  Ref<Transform> lastHitter_;
  Vec3 lastHitFrom_{0, 0, 0};
  int hitsFrom_ = 0;
  /// What the ray from the centre of the screen meets within the fists' reach (layer 2 is
  /// skipped): the hit body's transform, or the collider's for a static one; null for a miss.
  /// `point`, if given, takes where the ray met it.
  Transform* CentreRay(Vec3* point = nullptr) const;
  /// A live enemy the normal punch may hit, or a live chicken.
  static bool LiveTarget(GameObject& o);
  void PunchBackCup();
  void NormalPunch();
  /// The normal punch's answer to a chicken: dead, and thrown hard along the view.
  void PunchChicken(Chicken& chicken, const Vec3& forward);
  /// After any hit at `at`: the fists' sound and impact, and the guard pose soon after.
  void AfterHit(const Vec3& at);
  void LandSuperPunch();
  void Engage(Transform* group, bool holdRun);
};

}  // namespace fw::game
