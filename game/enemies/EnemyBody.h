// What every enemy kind shares: its look (tint, open or crossed-out eyes), its hat, the ragdoll
// held under the clip player and let go at a knock-out, the warning marker while it is engaged
// and off screen, and its answers to doors, debris, hats, chickens, other bodies, floors, walls.
//
// Written once here; each kind (common, double, cup-throwing, the bosses) derives and states its
// differences through the small virtual steps in the "Kind differences" section. Other
// components read and write the public fields directly, as the game's rules have them.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Tags.h"
#include "game/player/OffScreenMarker.h"

namespace fw {
class BoxCollider;
}

namespace fw::game {

class GamePlay;

class EnemyBody : public Component {
 public:
  using ClipPtr = std::shared_ptr<const AnimationClip>;

  /// The enemy body on `object` (an enemy's main object), else null.
  static EnemyBody* Of(GameObject& object);
  static EnemyBody* Of(Transform& transform);
  /// The enemy `part` (a bone, a limb, the main object) belongs to: the nearest enemy body on it
  /// or above it, or null.
  static EnemyBody* OwnerOf(GameObject& part);
  /// Data checks beyond the field types: `idSkin` must name one of the skin's materials.
  std::vector<std::string> Problems() const;

  // ---- Fields, in the order the common enemy declares them (its walk-up fields lie between)
  /// The enemy's group is engaged: the cycle may run and a marker may show. Group engagement
  /// sets it; a fan clears it.
  bool attack = false;
  /// Knocked out (for the common and cup-throwing kinds: dead for good). Written by the punch,
  /// the super punch, doors, other bodies, hazards and bosses; the next frame's ragdoll switch
  /// answers it.
  bool death = false;
  /// Index of the tinted material in the skinned mesh's list on `skin` (0: the shirt).
  int idSkin = 0;
  ClipPtr animIdle;
  /// Open eyes while alive, crossed-out eyes once dead.
  Ref<GameObject> eyes;
  Ref<GameObject> crossEyes;
  /// The object with the enemy's SkinnedMeshRenderer.
  Ref<GameObject> skin;
  /// Walk-up target; may be empty (the enemy then walks at the player). The punch reads it.
  Ref<Transform> targetPoint;
  /// Hit sound; the punch sets its pitch and plays it.
  Ref<AudioSource> audioDamage;
  /// The thud of the knocked-out body striking a floor hard; may be empty.
  Ref<AudioSource> audioThud;
  /// Speed (m/s) the floor stops a dead body from for it to thud (a body crumpling where it
  /// stood comes down at about 4), and the seconds one body waits between two thuds (its
  /// bounces are one fall, not several).
  static constexpr float kThudSpeed = 5.0f;
  static constexpr float kThudInterval = 0.4f;

 protected:
  Vec3 targetPointPosition{0};

 public:
  /// Every rigid body on the main object and below, in hierarchy order, gathered on start:
  /// entry 0 the main body, entry 1 the ragdoll's root (the pelvis).
  std::vector<Ref<Rigidbody>> GetRigidbodies;

 protected:
  /// The ragdoll switch has run for the current knock-out.
  bool rag = false;

 public:
  /// The bone the hat copy sits under.
  Ref<Transform> headTrans;
  /// Hat template (box collider and rigid body, kinematic and trigger as placed); may be empty.
  Ref<GameObject> hat;

 protected:
  Ref<GameObject> hatObj;

 public:
  /// Limb bones, each with a rigid body; the electric trap shakes them.
  Ref<Transform> leftArm;
  Ref<Transform> rigthArm;
  Ref<Transform> leftLeg;
  Ref<Transform> rigthLeg;

 protected:
  Color oldColor;
  Ref<ClipPlayer> anim;

 public:
  /// The main object's rigid body (taken on start). The punch pushes it; fans, bosses and
  /// other bodies set its velocity.
  Ref<Rigidbody> rb;

 protected:
  Ref<Transform> trans;
  /// The player's position when the enemy last aimed at him.
  Vec3 playerPosition{0};
  Ref<GamePlay> gp;
  /// The walk-up is running.
  bool go = false;

 public:
  /// The dead body was caught by an electric trap; never cleared.
  bool electro = false;
  /// Caught by a running fan; never cleared.
  bool vent = false;
  /// Warning-marker template (a UI image).
  Ref<GameObject> warning;

 protected:
  OffScreenMarker marker;

 public:
  /// The player moved on to another group: no marker any more.
  bool otherOG = false;
  /// The dead body touches an object named with "Cube" (a floor): it knocks nobody down.
  bool floor = false;

  // ---- Operations other components call ----
  /// Ragdoll hold: every bone body kinematic with a trigger collider (the main body untouched).
  void RigidbodyIsKinematicOn();
  /// Ragdoll release: the bones become dynamic with the main body's velocity. The punch calls
  /// it at the hit; OnRag schedules it again 0.1 s later.
  void RigidbodyIsKinematicOff();
  /// Dead for its group (the double enemy: knocked out for good).
  virtual bool CountsDead() const { return death; }
  /// Whether a blow landing now knocks the enemy out for good (asked before the blow; the
  /// double enemy: only once it has been down before and stood up, or is dead already).
  virtual bool BlowIsFinal() const { return true; }
  /// Knocked out for good at once, as the super punch, the blasts, panes and traps do it: the
  /// one way the game ends an enemy that might otherwise get up.
  virtual void KnockOutForGood() { death = true; }
  /// Shows the knocked-out face (crossed-out eyes, grey skin) at once, at the blow that knocks
  /// the enemy out for good: the hit pause that follows holds that face, not the live one. The
  /// rest of the knock-out look still comes with the enemy's own next frame.
  void ShowKnockOutFace();

  // ---- What the kind is to the rest of the game ----
  // Questions the punch, the hazards, the groups and the bosses ask of any enemy, so a new kind
  // answers them in its own class and nobody lists kinds. The common enemy's answers are the
  // defaults.
  /// What the normal punch does to the kind.
  struct PunchAnswer {
    /// The throw forward, against the common enemy's.
    float throwScale = 1;
    /// The bones are let go at the hit (the bosses time their own release).
    bool releasesBones = true;
    /// The hit ends a chicken's strike the aim had set up (the chicken boss).
    bool endsChickenStrike = false;
  };
  /// The normal punch and the punch aim may hit it (the cup thrower falls only to the super
  /// punch or its own cup).
  virtual bool Punchable() const { return true; }
  virtual PunchAnswer Punched() const { return {}; }
  /// Counts in a for-kill group's tally of enemies the punch must knock down.
  virtual bool CountsInGroups() const { return true; }
  /// A running fan catches it (lifts it, stops it and ends it after a while).
  virtual bool CaughtByFans() const { return true; }
  /// A blast's ray through it knocks it out for good.
  virtual bool KilledByBlasts() const { return true; }
  /// Touching a hanging wall object brings it down.
  virtual bool DropsWallObjects() const { return true; }
  /// An electric trap holds its knocked-out body (kinds with the four limb bones).
  virtual bool HeldByTraps() const { return true; }
  /// One of its limbs passing through a pane knocks it out for good.
  virtual bool FinishedByPanes() const { return false; }
  /// A knocked-out body flying into it knocks it down.
  virtual bool KnockedDownByBodies() const { return true; }
  /// Its flying limbs knock down the enemies they strike.
  virtual bool LimbsKnockOthers() const { return true; }
  /// Seconds a boss that called it waits for it to set off (kinds that walk up: their delay).
  virtual float DelayWhenCalled() const { return 0; }

  // ---- Handlers ----
  void OnStart() override;
  void OnFrame() override;
  void OnContactBegin(const Contact& contact) override;
  void OnContactStay(const Contact& contact) override;
  void OnDestroyed() override;

 protected:
  // ---- Named steps, in the order the frame meets them ----
  void BodySetUp();
  /// Set-up: gathers every rigid body below into GetRigidbodies and holds the ragdoll (the
  /// bosses keep their own list of bones, kinematic as placed).
  virtual void GatherBones();
  /// The open or crossed-out eyes and the tint, answering `LooksDead`.
  virtual void KnockOutLook();
  void RagdollSwitch();
  void MarkerUpkeep();
  void MarkerRemoval();
  /// Named delayed calls. OnRag lets the bones go (the bosses: their own list).
  virtual void OnRag();
  virtual void VentDeath();

  // Contact reactions (on contact begin) and contact upkeep (every step of a contact).
  virtual void DoorContact(GameObject& other, Collider& otherCollider);
  virtual void DebrisContact(GameObject& other);
  virtual void BodyKnockOn(GameObject& other, Collider& otherCollider);
  virtual void LimbKnockOn(GameObject& other);
  virtual void WallStop(GameObject& other);
  virtual void LoosePush(const Contact& contact);
  virtual void PassThrough(GameObject& other);
  virtual void FloorTracking(GameObject& other);
  /// A dead body landing hard on a floor thuds, once per fall.
  void LandingThud(const Contact& contact);

  // ---- Kind differences: the common enemy's answers are the defaults ----
  /// What the knock-out look keys on (the double enemy: `deathFull`).
  virtual bool LooksDead() const { return death; }
  /// The first frame seen dead, before the move onto the ragdoll root (the double enemy counts
  /// its full death on the meter here).
  virtual void OnDeadLook() {}
  /// Whether the first dead frame brings the main object to the ragdoll root.
  virtual bool MovesOntoRagdollRoot() const { return floor && !electro; }
  /// Ragdoll switch: whether it adds to the super punch meter.
  virtual bool CountsOnMeterAtKnockOut() const { return true; }
  /// Ragdoll switch step 4: the walk-up stops (kinds without a walk-up: nothing).
  virtual void StopWalkUp();
  /// Ragdoll switch, just before the main body's rotation is unfrozen.
  virtual void BeforeTumble() {}
  /// Seconds from the ragdoll switch to OnRag.
  virtual float RagDelay() const { return 0; }
  /// The last step of the ragdoll switch.
  virtual void AfterRagdollSwitch() {}
  /// Ragdoll switch: whether `VentDeath` is scheduled (the double enemy: always).
  virtual bool SchedulesVentDeath() const { return vent; }
  /// OnRag: whether the hat falls off this time.
  virtual bool DropsHat() const { return true; }
  /// OnRag after the bones are let go (the double enemy counts the knock-down here).
  virtual void AfterRag() {}
  /// Collider shrinks at the release and at OnRag (common: box / 3 and box * 0.5).
  virtual void ShrinkOnRelease();
  virtual void ShrinkOnRag();
  /// The main collider: the frustum test, the ignore pairs.
  virtual Collider* MainCollider() const;
  /// Seconds over which a newly shown clip blends in from the pose shown now (0: at once).
  virtual float ShowFade() const { return 0; }
  /// While true, clips asked for are not shown (a clip that must play out keeps the bones).
  virtual bool HoldsClip() const { return false; }
  /// Marker upkeep: whether a body out of view hands the player's electric hold back.
  virtual bool HandsBackElectro() const { return true; }
  /// Wall stop's dead test (the double enemy: `deathFull`).
  virtual bool StopsAtWalls() const { return death && !electro; }

  // ---- Shared helpers ----
  /// Shows a clip: sets and plays it, letting it run on when it is the one already playing.
  void Show(const ClipPtr& clip);
  /// The box collider of the main object, if it has one.
  BoxCollider* MainBox() const;
  /// The bone release of one body (hat, main-collider ignores, dynamic, velocity, solid).
  void ReleaseBone(Rigidbody& body);
  /// The turn (radians per second about a horizontal axis) a body thrown at `velocity` tips
  /// over with: backwards, away from where the blow came from; `backward` (the body's back)
  /// for a straight drop.
  static Vec3 Tumble(const Vec3& velocity, const Vec3& backward);
  /// Sets a let-go bone moving with a body thrown at `velocity` that tumbles about `centre`
  /// (towards `backward` when it is not thrown).
  static void ThrowBone(Rigidbody& bone, const Vec3& velocity, const Vec3& centre,
                        const Vec3& backward);
  /// Where the ragdoll's turn is centred: its root bone (the pelvis).
  Vec3 RagdollCentre() const;
  GamePlay* FindGamePlay() const;
  /// A door tagged "Door" whose `danger` is set.
  static bool IsDangerousDoor(GameObject& door);
  /// Counts the enemy in the run's totals the first frame it is down for good.
  void CountKnockOut();
  void SetSkinColor(const Color& c);

  /// Registers the shared fields and operations on a kind's type record.
  template <class K>
  static void DescribeBody(TypeBuilder<K>& t);

 private:
  friend struct EnemyBodyProbe;  // tests read the working state
  /// The run's totals have counted this enemy's final knock-out.
  bool countedOut = false;
  /// The blow showed the knocked-out face before the enemy's own frame saw it dead.
  bool faceShown = false;
  /// Game time of the last thud; none yet.
  double lastThud = -1e9;
  void ShrinkBox(float factor);
};

template <class K>
void EnemyBody::DescribeBody(TypeBuilder<K>& t) {
  auto field = [&t](const char* name, auto EnemyBody::*member, const char* doc) {
    using V = std::remove_reference_t<decltype(std::declval<EnemyBody&>().*member)>;
    t.Field(name, static_cast<V K::*>(member), doc);
  };
  field("attack", &EnemyBody::attack,
        "The group is engaged: it comes on and fights (set by the run's WaitForKill or ForKill)");
  field("death", &EnemyBody::death,
        "Knocked out: it counts as dead (written by the blow, hazards and other bodies)");
  field("idSkin", &EnemyBody::idSkin,
        "Index of the tinted material in the skin's list (0: the shirt)");
  field("animIdle", &EnemyBody::animIdle, "The clip it stands in before and between its moves");
  field("eyes", &EnemyBody::eyes, "Open eyes, shown while it is alive");
  field("crossEyes", &EnemyBody::crossEyes, "Crossed-out eyes, shown once it is dead");
  field("skin", &EnemyBody::skin, "The object with its SkinnedMeshRenderer");
  field("audioDamage", &EnemyBody::audioDamage, "Hit sound; the punch sets its pitch and plays it");
  field("audioThud", &EnemyBody::audioThud,
        "The thud of the knocked-out body striking a floor hard; may be empty");
  field("headTrans", &EnemyBody::headTrans, "The bone its hat sits under");
  field("hat", &EnemyBody::hat, "Hat template it wears; may be empty");
  field("warning", &EnemyBody::warning,
        "Warning-marker template (a UI image) shown at the screen's edge while it is out of view");
  field("otherOG", &EnemyBody::otherOG, "The player moved on to another group: no marker any more");
  field("vent", &EnemyBody::vent, "Caught by a running fan; never cleared");
  using Op = void (K::*)();
  t.Op("RigidbodyIsKinematicOn", static_cast<Op>(&EnemyBody::RigidbodyIsKinematicOn),
       "Holds the ragdoll's bodies still (kinematic)")
      .Op("RigidbodyIsKinematicOff", static_cast<Op>(&EnemyBody::RigidbodyIsKinematicOff),
          "Lets the ragdoll's bodies move")
      .Op("OnRag", static_cast<Op>(&EnemyBody::OnRag), "Turns the knocked-out body into a ragdoll")
      .Op("VentDeath", static_cast<Op>(&EnemyBody::VentDeath), "Kills the enemy a fan caught");
}

}  // namespace fw::game
