// The wave boss: set-up, look, ragdoll switch and release, the calling phase and its waves,
// and the contact answers of a boss's body.
#include "game/bosses/UsuallyBoss.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/Tags.h"
#include "game/bosses/Chicken.h"
#include "game/player/GamePlay.h"
#include "game/player/SuperPunch.h"

namespace fw::game {

namespace {
// Runs a boss that waves its men in, walks up and falls apart into a ragdoll when knocked out.
// Each physics step repeats CallingPhase while the boss is engaged and alive, and Approach once go
// is set; waves and walk-up start through delayed calls. Contacts either set death or drop
// collision pairs, and once the main collider is a trigger, OnTriggerEnter takes over for the
// flying body.
constexpr Color kDeadGrey{0.5f, 0.5f, 0.5f, 1};

// Accepts null and twice the same collider, so callers can pass GetComponent results unchecked.
void Ignore(Collider* a, Collider* b) {
  if (a && b && a != b) Physics::IgnoreCollision(*a, *b);
}

/// A flying body's part: a jointed bone, or the ragdoll's root.
bool RagdollPart(const GameObject& o) {
  return o.GetComponent<RagdollJoint>() || role::Has(o, role::Pelvis);
}
}  // namespace

void UsuallyBoss::Describe(TypeBuilder<UsuallyBoss>& t) {
  DescribeBoss(t);
  t.Field("timeAfterLastEnemy", &UsuallyBoss::timeAfterLastEnemy,
          "Seconds the boss waits after its last listed man starts walking")
      .Field("enemies", &UsuallyBoss::enemies, "The men the boss calls");
}

// ---------------------------------------------------------------- handlers

void UsuallyBoss::OnPhysicsStep() {
  if (attack && !death) CallingPhase();
  if (go) Approach();
}

// ---------------------------------------------------------------- look and knock-out

void UsuallyBoss::KnockOutLook() {
  if (eyes) eyes->SetActive(!death);
  if (crossEyes) crossEyes->SetActive(death);
  SetSkinColor(death ? kDeadGrey : oldColor);
}

// As a trigger the main box stops pushing other bodies and reports overlaps to OnTriggerEnter
// instead.
void UsuallyBoss::BeforeTumble() {
  if (BoxCollider* box = MainBox()) box->SetTrigger(true);
}

void UsuallyBoss::OnRag() {
  Collider* hatCollider = hatObj ? hatObj->GetComponent<Collider>() : nullptr;
  if (hatObj) {
    // The pair is dropped before the hat turns dynamic and solid; otherwise the main collider
    // could push it away.
    Ignore(hatCollider, MainCollider());
    if (auto* hatBody = hatObj->GetComponent<Rigidbody>()) {
      hatBody->SetKinematic(false);
      if (rb) hatBody->SetVelocity(rb->velocity());
      // The impulse comes after SetVelocity, which would overwrite it: the hat keeps the boss's
      // speed and gains a hop.
      hatBody->AddForce({0, 1, 0}, ForceMode::Impulse);
    }
    if (auto* box = hatObj->GetComponent<BoxCollider>()) box->SetTrigger(false);
    if (GamePlay* run = GamePlay::Current(world()))
      hatObj->transform().SetParent(&run->transform(), true);
  }
  // Without a first bone, the centre of the throw is taken one unit above the boss's origin.
  Vec3 centre = !skeletonRd.empty() && skeletonRd[0] ? skeletonRd[0]->position()
                                                     : transform().position() + Vec3(0, 1, 0);
  // Frees each bone with the main body's velocity, so the ragdoll carries on the boss's flight.
  // Empty slots are skipped.
  for (auto& bone : skeletonRd) {
    if (!bone) continue;
    bone->SetKinematic(false);
    if (rb) ThrowBone(*bone, rb->velocity(), centre, -transform().forward());
    Collider* c = bone->gameObject().GetComponent<Collider>();
    if (hatObj) Ignore(hatCollider, c);
    if (c) {
      c->SetEnabled(true);
      c->SetTrigger(false);
    }
  }
}

void UsuallyBoss::StopCollider() {
  if (rb) rb->SetVelocity({0, 0, 0});
}

// ---------------------------------------------------------------- calling and waves

float UsuallyBoss::LastMansDelay() const {
  // With no men, or an empty last slot, the walk-up waits for timeAfterLastEnemy alone.
  if (enemies.empty() || !enemies.back()) return 0;
  EnemyBody* man = Of(*enemies.back());
  return man ? man->DelayWhenCalled() : 0;
}

void UsuallyBoss::CallingPhase() {
  // The flag lets one chain of waves start. Wave reschedules itself, so without the flag every
  // physics step would add another chain.
  if (!wave) Invoke(&UsuallyBoss::Wave, timeWave);
  wave = true;
  // Again every step; the first Go starts the walk-up and the later ones find it started.
  Invoke(&UsuallyBoss::Go, LastMansDelay() + timeAfterLastEnemy);
}

void UsuallyBoss::Wave() {
  ShowWave();
  Invoke(&UsuallyBoss::Wave, timeWave);
}

void UsuallyBoss::ShowWave() {
  if (anim) anim->Play(animWave);
  // A boss down or already walking calls nobody.
  if (audioCall && anim && anim->enabled() && !go) audioCall->Play();
}

// ---------------------------------------------------------------- contacts

void UsuallyBoss::BodyKnockOn(GameObject& other, Collider& otherCollider) {
  if (RagdollPart(other)) Ignore(&otherCollider, MainCollider());
}

void UsuallyBoss::WallStop(GameObject& other) {
  if (role::Has(other, role::Wall | role::DoorPart) && death) {
    if (rb) rb->SetVelocity({0, 0, 0});
    if (BoxCollider* box = MainBox()) box->SetTrigger(true);
  }
}

// Sorts three cases: anything but a door goes to OtherContact, a dangerous door kills the boss,
// and a door at rest is made passable for a living one.
void UsuallyBoss::DoorContact(GameObject& other, Collider&) {
  if (!other.CompareTag(tag::Door)) {
    OtherContact(other);
    return;
  }
  Collider* doorBox = other.GetComponent<BoxCollider>();
  if (IsDangerousDoor(other)) {
    death = true;
    Ignore(MainBox(), doorBox);
    if (rb) rb->SetVelocity({0, 0, 0});
    return;
  }
  if (death) return;
  // A door at rest lets the boss and its bones through.
  Ignore(MainBox(), doorBox);
  for (auto& bone : skeletonRd) {
    if (!bone) continue;
    GameObject& b = bone->gameObject();
    // A bone may carry any of these shapes; Ignore skips the ones it lacks.
    Ignore(b.GetComponent<BoxCollider>(), doorBox);
    Ignore(b.GetComponent<SphereCollider>(), doorBox);
    Ignore(b.GetComponent<CapsuleCollider>(), doorBox);
  }
  // Cancels the speed the boss has after the touch, since dropping the pair only affects later
  // contacts.
  if (rb) rb->SetVelocity({0, 0, 0});
}

void UsuallyBoss::LoosePush(const Contact& contact) {
  if (RagdollPart(*contact.gameObject)) {
    Ignore(contact.collider, MainCollider());
    if (hat)
      for (auto& bone : skeletonRd)
        if (bone) Ignore(contact.collider, bone->gameObject().GetComponent<Collider>());
  }
  // The shared handling still runs for every contact, ragdoll part or not.
  EnemyBody::LoosePush(contact);
}

void UsuallyBoss::OnTriggerEnter(Collider& other) {
  // The main collider is a trigger only once the boss is down: a dead boss flying through.
  if (!death) return;
  GameObject& o = other.gameObject();
  if (role::Has(o, role::EnemyNamed)) {
    Ignore(MainCollider(), &other);
    if (EnemyBody* hit = Of(o)) {
      // Passes the knock-out on: the enemy that was hit is marked dead and takes over this boss's
      // velocity.
      hit->death = true;
      if (hit->rb && rb) hit->rb->SetVelocity(rb->velocity());
    }
  } else if (role::Has(o, role::Wall | role::DoorPart)) {
    // The body flies on for kStopDelay before it halts, whereas WallStop halts it at once.
    Invoke(&UsuallyBoss::StopCollider, kStopDelay);
  }
}

}  // namespace fw::game
