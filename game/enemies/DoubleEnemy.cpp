// The double enemy: its stun, the rise by the head, standing up and its full death.
#include "game/enemies/DoubleEnemy.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RagdollJoint.h"
#include "game/RunTotals.h"
#include "game/Tags.h"
#include "game/player/GamePlay.h"
#include "game/player/SuperPunch.h"

namespace fw::game {

// Gives the enemy a second life. The first knock-down ends in AfterRag, which schedules
// Resurrection; that fixes a path for the head, RiseStep moves the head along it each physics
// step, and EndResurrection puts the body back under its clips and sends it running again.
// `deathFull` cuts this chain at every stage, and `countDeath` makes the next knock-down final.
void DoubleEnemy::Describe(TypeBuilder<DoubleEnemy>& t) {
  DescribeWalkUp(t);
  t.Field("deathFull", &DoubleEnemy::deathFull, "Dead for good")
      .Field("timeKnockout", &DoubleEnemy::timeKnockout,
             "Seconds from the first knock-down's OnRag to the start of getting up")
      .Field("animGetUp", &DoubleEnemy::animGetUp,
             "Played out on standing, from the pose the body hung in to standing upright (it keys "
             "every bone, so no limb keeps its ragdoll pose)")
      .Field("animRunBack", &DoubleEnemy::animRunBack,
             "The clip it runs back in once up again; empty: animRun")
      .Op("Resurrection", &DoubleEnemy::Resurrection, "Gets the knocked-down enemy up again")
      .Op("EndResurrection", &DoubleEnemy::EndResurrection,
          "Ends the getting up: it stands and fights again (or stays down, if killed for good)");
}

// ---------------------------------------------------------------- the body's differences

void DoubleEnemy::OnDeadLook() {
  if (SuperPunch* s = SuperPunch::Shown(world())) {
    s->currentDeath += 1.0f;
    s->check += 1;
  }
}

// AfterRag raises countDeath to 1, so the first knock-down passes with 0 and keeps its full box,
// while a later one is final and halves the box on each axis.
void DoubleEnemy::BeforeTumble() {
  // The second knock-down is the last one.
  if (countDeath > 0) {
    deathFull = true;
    if (BoxCollider* box = MainBox()) box->SetSize(box->size() * 0.5f);
  }
  if (rb) rb->SetUseGravity(true);
}

void DoubleEnemy::AfterRag() {
  if (countDeath == 0) countDeath = 1;
  if (!deathFull) Invoke(&DoubleEnemy::Resurrection, timeKnockout);
}

// Setting `deathFull` as well rules out a second life: a Resurrection already scheduled returns at
// once.
void DoubleEnemy::VentDeath() {
  death = true;
  deathFull = true;
}

// The flag is set ahead of the shared answer, so steps run from there already see a final death.
void DoubleEnemy::DoorContact(GameObject& other, Collider& otherCollider) {
  if (other.CompareTag(tag::Door) && IsDangerousDoor(other)) deathFull = true;
  EnemyBody::DoorContact(other, otherCollider);
}

bool DoubleEnemy::HoldsClip() const {
  return animGetUp && anim && anim->clip == animGetUp && anim->isPlaying();
}

float DoubleEnemy::ShowFade() const {
  return kClipFade;
}

// ---------------------------------------------------------------- walk-up and blows

void DoubleEnemy::OnStart() {
  WalkUpEnemy::OnStart();
  // Only jointed bones are recorded, at their places before any fall; EndResurrection needs these
  // to undo the stretch of the ragdoll.
  for (const Ref<Rigidbody>& bone : GetRigidbodies)
    if (bone && bone->gameObject().GetComponent<RagdollJoint>())
      restPlaces.emplace_back(Ref<Transform>(&bone->transform()),
                              bone->transform().localPosition());
}

void DoubleEnemy::OnPhysicsStep() {
  if (MayStartWalkUp()) Invoke(&DoubleEnemy::Go, timeAttack);
  // Must come before the return below: a rising enemy still has `death` set until EndResurrection
  // clears it.
  RiseStep();
  if (!go || death) return;
  if (stoodAt >= 0) {
    // Once it has stood up, the pace climbs over kPickUp seconds from a fifth of backPace to all
    // of it: with a backPace of 5 it starts at 1 and passes 2.5 halfway.
    float t = float((world().time.time - stoodAt) / kPickUp);
    speed = backPace * std::clamp(t, 0.2f, 1.0f);
  }
  Approach();
}

void DoubleEnemy::Attack() {
  if (!gp) return;
  gp->HitFrom(1, transform());
  RunTotals::Of(world()).PlayerHit(TypeName);
}

// ---------------------------------------------------------------- getting up

void DoubleEnemy::Resurrection() {
  if (deathFull) return;
  CancelInvoke(&DoubleEnemy::Resurrection);
  // Bone 1 serves as the pelvis and bone 3 as the head, so the order of the list matters; without
  // both the enemy stays down.
  if (GetRigidbodies.size() < 4 || !GetRigidbodies[1] || !GetRigidbodies[3]) return;
  // The body is pulled up by its head: the head is led from where it lies to standing height
  // above the pelvis, and the joints drag the rest after it.
  Rigidbody& head = *GetRigidbodies[3];
  // The lowest bone stands in for the floor, so the rise ends at the right height wherever the
  // body came to lie.
  float lowest = head.transform().position().y;
  for (size_t i = 1; i < GetRigidbodies.size(); ++i)
    if (GetRigidbodies[i]) lowest = std::min(lowest, GetRigidbodies[i]->transform().position().y);
  Vec3 pelvis = GetRigidbodies[1]->transform().position();
  riseFrom = head.transform().position();
  riseTo = Vec3(pelvis.x, lowest + kRiseHeight, pelvis.z);
  riseStart = world().time.time;
  // Kinematic, the head follows the positions RiseStep sets instead of gravity and the joints'
  // pull.
  head.SetKinematic(true);
  resurrection = true;
}

void DoubleEnemy::RiseStep() {
  if (!resurrection || electro) return;
  Rigidbody* head = GetRigidbodies.size() > 3 ? GetRigidbodies[3].get() : nullptr;
  if (!head) return;
  if (deathFull) {
    // Killed for good while rising: it drops where it hangs.
    head->SetKinematic(false);
    resurrection = false;
    return;
  }
  float t = std::clamp(float((world().time.time - riseStart) / kRiseTime), 0.0f, 1.0f);
  // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time exactly
  // half.
  float eased = t * t * (3 - 2 * t);
  Transform& h = head->transform();
  h.SetPosition(glm::mix(riseFrom, riseTo, eased));
  // The head turns upright as it rises, facing the way the body will stand.
  h.SetRotation(math::Slerp(h.rotation(), math::Euler(0, trans->eulerAngles().y, 0), 0.2f));
  // Queued again on every step; the first to arrive, kRiseTime after the rise began, cancels the
  // rest.
  Invoke(&DoubleEnemy::EndResurrection, kRiseTime);
}

void DoubleEnemy::EndResurrection() {
  resurrection = false;
  Rigidbody* head = GetRigidbodies.size() > 3 ? GetRigidbodies[3].get() : nullptr;
  if (deathFull) {
    if (head) head->SetKinematic(false);
    return;
  }
  Vec3 stand = trans->position();
  if (GetRigidbodies.size() > 1 && GetRigidbodies[1])
    stand = GetRigidbodies[1]->transform().position() - Vec3(0, kStandUpDrop, 0);
  // The root moves under the hanging bones first, then the bones turn kinematic, and only then are
  // the limbs set back on their joints, so physics no longer pulls them away.
  MoveKeepingBones(stand, trans->rotation());
  RigidbodyIsKinematicOn();
  // Held under the clip again: every limb back on its joint.
  for (auto& [bone, place] : restPlaces)
    if (bone) bone->SetLocalPosition(place);
  CancelInvoke(&DoubleEnemy::EndResurrection);
  if (deathFull || electro) return;
  if (rb) {
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    rb->SetFreezeRotation(true);
  }
  death = false;
  rag = false;
  // Upright, facing the way on; the bones keep the pose they hung in and blend from it.
  Vec3 look = targetPoint ? targetPoint->position() : playerPosition;
  Vec3 flat(look.x - stand.x, 0, look.z - stand.z);
  // Yaw is measured from +z towards +x, so a target straight along +x gives 90 degrees. A target
  // directly above or below gives no direction, and the present yaw is kept.
  float yaw =
      glm::length(flat) > 1e-4f ? glm::degrees(std::atan2(flat.x, flat.z)) : trans->eulerAngles().y;
  MoveKeepingBones(stand, math::Euler(0, yaw, 0));
  if (anim) {
    anim->SetEnabled(true);
    anim->CrossFade(animGetUp ? animGetUp : animIdle, kStandFade);
  }
  // The next walk-up that OnPhysicsStep schedules then starts without the usual wait.
  timeAttack = 0;
  StartBack(stand);
}

// Picks a pace that covers the ground up to kReach from the player in kBackTime seconds, capped at
// kSprint but not below the present speed. Already within reach, `away` is negative and the
// present speed wins.
void DoubleEnemy::StartBack(const Vec3& stand) {
  Vec3 player = gp && gp->transPlayer ? gp->transPlayer->position() : playerPosition;
  float away = glm::length(Vec2(player.x - stand.x, player.z - stand.z)) - kReach;
  backPace = std::max(speed, std::min(away / kBackTime, kSprint));
  stoodAt = world().time.time;
  if (animRunBack) animRun = animRunBack;
  if (targetPoint && GroupHoldsTheRun()) targetReached = true;
}

// Moving the parent would carry its children along, so the world poses of direct children with a
// rigid body are saved first and put back after. Other children move with the root.
void DoubleEnemy::MoveKeepingBones(const Vec3& position, const Quat& rotation) {
  std::vector<std::pair<Transform*, std::pair<Vec3, Quat>>> bones;
  for (int i = 0; i < trans->childCount(); ++i) {
    Transform& c = trans->GetChild(i);
    if (c.gameObject().GetComponent<Rigidbody>())
      bones.push_back({&c, {c.position(), c.rotation()}});
  }
  trans->SetPositionAndRotation(position, rotation);
  for (auto& [bone, pose] : bones) bone->SetPositionAndRotation(pose.first, pose.second);
}

}  // namespace fw::game
