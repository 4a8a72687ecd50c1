// The door: the kick, the push away from the player and the danger it carries while it flies.
#include "game/hazards/Door.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/RunTotals.h"
#include "game/Tags.h"
#include "game/player/GamePlay.h"
#include "game/player/PlayerRig.h"

namespace fw::game {

namespace {
void SetLegAnim(const Ref<GameObject>& leg, int value) {
  if (!leg) return;
  if (auto* anim = leg->GetComponent<Animator>()) anim->SetInteger("IndexAnim", value);
}
}  // namespace

void Door::Describe(TypeBuilder<Door>& t) {
  t.Field("rb", &Door::rb,
          "The door's body: kinematic until kicked, with the constraints the level gives it")
      .Field("sound", &Door::sound, "The door breaking loose")
      .Field("transf", &Door::transf, "Kept for the level data")
      .Op("PushDoor", &Door::PushDoor,
          "The push, 0.25 s after the kick: the door flies off and the run goes on")
      .Op("PushDoorEnemy", &Door::PushDoorEnemy,
          "Lets the door fall without a kick (for level data that wants one dropped by an event)")
      .Op("Time", &Door::Time, "Named delayed calls")
      .Op("End", &Door::End,
          "Ends the kick: the door is solid again, the leg goes and the run goes on");
}

GameObject* Door::KickLeg(Transform& player) {
  return PlayerRig::KickLeg(&player.gameObject());
}

void Door::OnCreate() {
  trans = Ref<Transform>(&transform());
  if (!rb) rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
}

void Door::OnFrame() {
  // A door lying still on its side after the kick is only furniture; upright or moving, it hits.
  bool moving = rb && rb->velocity() != Vec3(0);
  bool upright = trans && trans->rotation().x == 0;
  danger = moving || upright || !time;
}

void Door::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (!o.CompareTag(tag::Player)) return;
  if (!use) return Kick(other);
  // Kicked already: the player walks on through it.
  Collider* mine = gameObject().GetComponent<Collider>();
  Collider* theirs = o.GetComponent<Collider>();
  if (mine && theirs && mine != theirs) Physics::IgnoreCollision(*mine, *theirs);
}

void Door::Kick(Collider& other) {
  GameObject& player = other.gameObject();
  Vec3 toPlayer = player.transform().position() - trans->position();
  pos = glm::length(toPlayer) > 0 ? glm::normalize(toPlayer) : -trans->forward();
  gp = Ref<GamePlay>(GamePlay::Current(world()));
  use = true;
  if (rb) rb->SetKinematic(false);
  playerTrans = Ref<Transform>(&other.transform());
  if (gp) {
    gp->door = true;
    SetRunFollow(false);
    if (gp->cameraController) gp->cameraController->playerLook = false;
    gp->doorTrans = Ref<Transform>(trans.get());
  }
  leg = Ref<GameObject>(KickLeg(other.transform()));
  if (leg) {
    leg->SetActive(true);
    SetLegAnim(leg, 1);
    if (auto* thud = leg->GetComponentInChildren<AudioSource>()) thud->Play();
  }
  RunTotals::Of(world()).DoorKicked();
  Invoke(&Door::PushDoor, kPushDelay);
  Invoke(&Door::Time, kDangerTime);
}

void Door::PushDoor() {
  SetLegAnim(leg, 0);
  Invoke(&Door::End, kPassThroughTime);
  if (gp && gp->cameraController) gp->cameraController->playerLook = true;
  if (rb) {
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->SetFreezeRotation(false);
    rb->SetVelocity({0, 0, 0});
  }
  if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetTrigger(true);
  if (rb) {
    rb->AddForce(pos * -kKickSpeed, ForceMode::VelocityChange);
    // The foot strikes the leaf below its top, so the top leads: the door tips over as it
    // leaves instead of sliding off upright and falling only once it lands.
    Vec3 away{-pos.x, 0, -pos.z};
    if (glm::length(away) > 0)
      rb->SetAngularVelocity(glm::normalize(glm::cross(Vec3(0, 1, 0), away)) * kTipSpeed);
  }
  if (sound) sound->Play();
  if (gp) {
    gp->door = false;
    SetRunFollow(true);
  }
}

void Door::End() {
  if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetTrigger(false);
  if (leg) leg->SetActive(false);
  if (gp) {
    gp->door = false;
    SetRunFollow(true);
  }
}

void Door::Time() {
  time = true;
}

void Door::PushDoorEnemy() {
  if (rb) rb->SetKinematic(false);
}

void Door::SetRunFollow(bool value) {
  if (!gp || !gp->pathFollower) return;
  // The run goes on only where nothing else holds it: a group engaged while the door flew, a
  // dead player or the end of the path keep it stopped.
  if (value && (gp->HeldGroups() > 0 || gp->death || gp->IsFinished())) return;
  gp->pathFollower->follow = value;
}

}  // namespace fw::game
