// A door across the player's path (tag "Door"). The player walking into its trigger volume
// stops the run and turns the view to it; the leg kicks, and a quarter second later the door
// breaks loose and flies straight away from the player while the run goes on. Until it has
// settled tipped over, the door knocks out any enemy it touches (the enemies read `danger`).
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

namespace fw::game {

class GamePlay;

class Door final : public Component {
 public:
  static constexpr const char* TypeName = "Door";
  /// From the kick to the push, seconds (the leg's kick clip lands then).
  static constexpr float kPushDelay = 0.25f;
  /// From the push until the door is solid again, seconds.
  static constexpr float kPassThroughTime = 0.3f;
  /// From the kick until a door at rest and tipped over can be harmless, seconds.
  static constexpr float kDangerTime = 1.25f;
  /// Speed the kick gives the door, straight away from the player, units per second.
  static constexpr float kKickSpeed = 10;
  /// Turn the kick gives the door about its bottom edge's direction, radians per second: its
  /// top falls away from the player, flat within about half a second.
  static constexpr float kTipSpeed = 3.5f;

 private:
  Ref<GamePlay> gp;
  Ref<GameObject> leg;

 public:
  /// The door's body: kinematic until kicked, with the constraints the level gives it.
  Ref<Rigidbody> rb;
  /// The door breaking loose.
  Ref<AudioSource> sound;
  /// Kept for the level data; the door itself does not read it.
  Ref<Transform> transf;

 private:
  /// Kicked; never cleared.
  bool use = false;

 public:
  /// Knocks out the enemies that touch it: before the kick, while moving, while upright, and
  /// for 1.25 s after the kick. Recomputed every frame.
  bool danger = true;

 private:
  Ref<Transform> trans;
  Ref<Transform> playerTrans;
  /// Unit direction from the door to the player at the kick.
  Vec3 pos{0};
  /// 1.25 s have passed since the kick; never cleared.
  bool time = false;

 public:
  static void Describe(TypeBuilder<Door>& t);

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;

  /// The push, 0.25 s after the kick: the door flies off and the run goes on.
  void PushDoor();
  /// The kicking leg its rig names on a player object (or null).
  static GameObject* KickLeg(Transform& player);

 private:
  friend struct DoorProbe;  // tests read the working state
  void Kick(Collider& other);
  /// Lets the door fall without a kick (for level data that wants one dropped by an event).
  void PushDoorEnemy();
  /// Named delayed calls.
  void Time();
  void End();
  void SetRunFollow(bool value);
};

}  // namespace fw::game
