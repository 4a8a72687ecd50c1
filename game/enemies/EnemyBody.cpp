// The shared enemy body: set-up, the knock-out look, the ragdoll switch and release, markers,
// and the contact answers every kind starts from.
#include "game/enemies/EnemyBody.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/ui/Image.h"
#include "game/RunTotals.h"
#include "game/Tags.h"
#include "game/bosses/Chicken.h"
#include "game/hazards/Door.h"
#include "game/player/EnemiesWaypoint.h"
#include "game/player/GamePlay.h"
#include "game/player/SuperPunch.h"
#include "game/ui/UIManager.h"

namespace fw::game {

namespace {
constexpr Color kDeadGrey{0.5f, 0.5f, 0.5f, 1};
/// A thrown body tips over backwards as it flies: radians per second of tumble for each unit of
/// horizontal speed, up to a cap (the super punch's throws would spin it like a wheel).
constexpr float kTumblePerSpeed = 0.4f;
constexpr float kMaxTumble = 4.0f;
constexpr float kDropTumble = 2.0f;  // a body knocked out where it stands

// Null on either side is accepted, so callers can pass the result of a component lookup straight
// in.
void Ignore(Collider* a, Collider* b) {
  if (a && b && a != b) Physics::IgnoreCollision(*a, *b);
}

Collider* ColliderOn(const Rigidbody& body) {
  return body.gameObject().GetComponent<Collider>();
}
}  // namespace

bool EnemyBody::IsDangerousDoor(GameObject& door) {
  auto* d = door.GetComponent<Door>();
  return d && d->danger;
}

EnemyBody* EnemyBody::Of(GameObject& object) {
  return object.GetComponent<EnemyBody>();
}

EnemyBody* EnemyBody::Of(Transform& transform) {
  return Of(transform.gameObject());
}

// ---------------------------------------------------------------- handlers

void EnemyBody::OnStart() {
  BodySetUp();
}

void EnemyBody::OnFrame() {
  KnockOutLook();
  // `vent` alone also starts the ragdoll, before `death` is set; the delayed VentDeath sets that
  // later.
  if ((death || vent) && !rag) RagdollSwitch();
  MarkerUpkeep();
  CountKnockOut();
}

void EnemyBody::CountKnockOut() {
  // Asks CountsDead rather than `death`, so a double enemy that is only stunned is not counted
  // yet.
  if (countedOut || !CountsDead()) return;
  countedOut = true;
  RunTotals::Of(world()).KnockedOut(type().name);
}

void EnemyBody::OnContactBegin(const Contact& contact) {
  if (!contact.gameObject || !contact.collider) return;
  GameObject& other = *contact.gameObject;
  DoorContact(other, *contact.collider);
  DebrisContact(other);
  BodyKnockOn(other, *contact.collider);
  LimbKnockOn(other);
  WallStop(other);
  LandingThud(contact);
}

void EnemyBody::OnContactStay(const Contact& contact) {
  if (!contact.gameObject) return;
  LoosePush(contact);
  PassThrough(*contact.gameObject);
  FloorTracking(*contact.gameObject);
}

void EnemyBody::OnDestroyed() {
  // The marker lives under the interface, outside the level: it goes with its enemy.
  MarkerRemoval();
}

std::vector<std::string> EnemyBody::Problems() const {
  std::vector<std::string> out;
  if (!skin) return out;
  auto* mesh = skin->GetComponent<SkinnedMeshRenderer>();
  if (!mesh) {
    out.push_back("skin: the object '" + skin->name + "' has no SkinnedMeshRenderer component");
    return out;
  }
  // The slots the mesh will have once created: those given in data, and those its parts use.
  int slots = int(mesh->materials.size());
  std::vector<std::string> names = mesh->models;
  if (names.empty() && mesh->rig == "humanoid")
    for (auto& b : HumanoidSkeleton()) names.push_back(b.model);
  // A part's slot is an index, so it needs slot + 1 materials: with two materials in the data and
  // a part using slot 3, there are four slots and idSkin may be 0 to 3.
  for (auto& name : names)
    if (MeshPtr m = name.empty() ? nullptr : models::Get(name, mesh->modelParams))
      for (auto& part : m->subMeshes) slots = std::max(slots, part.slot + 1);
  if (idSkin < 0 || idSkin >= slots)
    out.push_back("idSkin: expected the index of one of the skin's " + std::to_string(slots) +
                  " materials (0 to " + std::to_string(slots - 1) + ")");
  return out;
}

// ---------------------------------------------------------------- set-up, hold and release

void EnemyBody::BodySetUp() {
  if (targetPoint) targetPointPosition = targetPoint->position();
  if (skin)
    if (auto* mesh = skin->GetComponent<SkinnedMeshRenderer>())
      oldColor = mesh->materials.at(size_t(idSkin)).color;
  anim = Ref<ClipPlayer>(gameObject().GetComponent<ClipPlayer>());
  rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
  if (anim) {
    anim->SetClip(animIdle);
    anim->Play();
  }
  trans = Ref<Transform>(&transform());
  gp = Ref<GamePlay>(FindGamePlay());
  GatherBones();
  if (hat && headTrans) {
    GameObject& copy = world().Instantiate(*hat, headTrans.get(), false);
    copy.transform().SetLocalPosition({0, 0, 0});
    copy.transform().SetLocalEulerAngles({0, 0, 0});
    copy.transform().SetLocalScale({1, 1, 1});
    hatObj = Ref<GameObject>(&copy);
    Ignore(copy.GetComponent<Collider>(), MainCollider());
  }
}

void EnemyBody::GatherBones() {
  GetRigidbodies.clear();
  for (Rigidbody* b : gameObject().GetComponentsInChildren<Rigidbody>())
    GetRigidbodies.emplace_back(b);
  RigidbodyIsKinematicOn();
}

void EnemyBody::RigidbodyIsKinematicOn() {
  for (auto& body : GetRigidbodies) {
    // The main object's own body is left out, so only the bones are held.
    if (!body || &body->gameObject() == &gameObject()) continue;
    body->SetKinematic(true);
    if (Collider* c = ColliderOn(*body)) c->SetTrigger(true);
  }
}

void EnemyBody::RigidbodyIsKinematicOff() {
  ShrinkOnRelease();
  for (auto& body : GetRigidbodies)
    if (body && &body->gameObject() != &gameObject()) ReleaseBone(*body);
}

void EnemyBody::ReleaseBone(Rigidbody& body) {
  Collider* bone = ColliderOn(body);
  if (hatObj) Ignore(hatObj->GetComponent<Collider>(), bone);
  Ignore(bone, MainCollider());
  body.SetKinematic(false);
  if (rb) ThrowBone(body, rb->velocity(), RagdollCentre(), -transform().forward());
  if (bone) bone->SetTrigger(false);
}

Vec3 EnemyBody::Tumble(const Vec3& velocity, const Vec3& backward) {
  // The top goes the way of the throw and the feet the other way: the turn about the
  // horizontal axis across the throw. A body dropped where it stands tips backwards: left to
  // fold straight down it came to sit on its heels, balanced, swinging its arms for a second
  // or two before toppling whichever way the last bit of rounding said.
  Vec3 across = glm::cross(Vec3(0, 1, 0), Vec3(velocity.x, 0, velocity.z));
  float speed = glm::length(across);
  if (speed >= 1e-4f) return across / speed * std::min(speed * kTumblePerSpeed, kMaxTumble);
  across = glm::cross(Vec3(0, 1, 0), Vec3(backward.x, 0, backward.z));
  float length = glm::length(across);
  return length < 1e-4f ? Vec3(0) : across / length * kDropTumble;
}

void EnemyBody::ThrowBone(Rigidbody& bone, const Vec3& velocity, const Vec3& centre,
                          const Vec3& backward) {
  // Every bone moves as part of one body turning about its centre, so the joints stay as
  // posed and the body leaves the floor already tipping back, never flying upright.
  Vec3 spin = Tumble(velocity, backward);
  bone.SetVelocity(velocity + glm::cross(spin, bone.position() - centre));
  bone.SetAngularVelocity(spin);
}

Vec3 EnemyBody::RagdollCentre() const {
  if (GetRigidbodies.size() > 1 && GetRigidbodies[1]) return GetRigidbodies[1]->position();
  return transform().position() + Vec3(0, 1, 0);
}

// ---------------------------------------------------------------- every frame

void EnemyBody::ShowKnockOutFace() {
  // A face already knocked out has had its first dead frame: nothing to bring forward.
  if (!crossEyes || crossEyes->activeSelf()) return;
  if (eyes) eyes->SetActive(false);
  crossEyes->SetActive(true);
  SetSkinColor(kDeadGrey);
  faceShown = true;
}

void EnemyBody::KnockOutLook() {
  if (LooksDead()) {
    // The first frame seen dead, also when the blow already showed the face.
    if (!crossEyes || (crossEyes->activeSelf() && !faceShown)) return;
    faceShown = false;
    if (eyes) eyes->SetActive(false);
    crossEyes->SetActive(true);
    SetSkinColor(kDeadGrey);
    OnDeadLook();
    if (MovesOntoRagdollRoot() && GetRigidbodies.size() > 1 && GetRigidbodies[1]) {
      // The main object goes to where the body lies; its bones stay where they fell.
      Transform& self = *trans;
      std::vector<std::pair<Transform*, std::pair<Vec3, Quat>>> poses;
      for (int i = 0; i < self.childCount(); ++i) {
        Transform& c = self.GetChild(i);
        poses.push_back({&c, {c.position(), c.rotation()}});
      }
      self.SetPosition(GetRigidbodies[1]->transform().position());
      for (auto& [child, pose] : poses) child->SetPositionAndRotation(pose.first, pose.second);
    }
    return;
  }
  // Knocked out for good, but the kind's own dead test follows a frame later (the double
  // enemy's full death): the face the blow showed stays.
  if (faceShown && death) return;
  faceShown = false;
  if (eyes) eyes->SetActive(true);
  if (crossEyes) crossEyes->SetActive(false);
  SetSkinColor(oldColor);
}

void EnemyBody::RagdollSwitch() {
  MarkerRemoval();
  if (world().time.timeScale >= 1 && audioDamage) audioDamage->Play();
  if (CountsOnMeterAtKnockOut())
    if (SuperPunch* s = SuperPunch::Shown(world())) s->currentDeath += 1.0f;
  StopWalkUp();
  if (anim) {
    anim->SetClip(animIdle);
    anim->Play();
  }
  BeforeTumble();
  if (rb) rb->SetFreezeRotation(false);
  rag = true;
  if (anim) anim->SetEnabled(false);
  Invoke(&EnemyBody::OnRag, RagDelay());
  if (SchedulesVentDeath()) {
    float delay = gp && gp->settingsProject ? gp->settingsProject->TimeDeathVent() : 0;
    Invoke(&EnemyBody::VentDeath, delay);
  }
  AfterRagdollSwitch();
}

void EnemyBody::StopWalkUp() {
  go = false;
}

void EnemyBody::OnRag() {
  if (hatObj && DropsHat()) {
    Ignore(hatObj->GetComponent<Collider>(), MainCollider());
    if (auto* hatBody = hatObj->GetComponent<Rigidbody>()) {
      hatBody->SetKinematic(false);
      if (rb) hatBody->SetVelocity(rb->velocity());
      hatBody->AddForce({0, 1, 0}, ForceMode::Impulse);
    }
    if (auto* box = hatObj->GetComponent<BoxCollider>()) box->SetTrigger(false);
    if (GamePlay* run = GamePlay::Current(world()))
      hatObj->transform().SetParent(&run->transform(), true);
  }
  ShrinkOnRag();
  // Knocked out, the body and its bones come to rest as one, whatever pile they land in, and
  // its bones pass through each other. Joined before the bones are let go, so the pairs their
  // release makes are judged as the group's.
  if (auto* physics = PhysicsSystem::Of(world())) {
    std::vector<Rigidbody*> bodies;
    for (auto& body : GetRigidbodies)
      if (body) bodies.push_back(body.get());
    physics->RestTogether(bodies);
  }
  for (auto& body : GetRigidbodies)
    if (body && &body->gameObject() != &gameObject()) ReleaseBone(*body);
  Invoke(&EnemyBody::RigidbodyIsKinematicOff, 0.1f);
  AfterRag();
}

void EnemyBody::VentDeath() {
  death = true;
}

void EnemyBody::MarkerUpkeep() {
  bool outOfView =
      marker.Upkeep(world(), MainCollider(), otherOG, !death && attack, warning.get(), *trans);
  if (outOfView && electro && HandsBackElectro() && gp) gp->electro = false;
}

void EnemyBody::MarkerRemoval() {
  marker.Remove(world());
}

// ---------------------------------------------------------------- contacts

void EnemyBody::DoorContact(GameObject& other, Collider& otherCollider) {
  if (!other.CompareTag(tag::Door)) return;
  if (IsDangerousDoor(other)) {
    death = true;
    Ignore(MainCollider(), &otherCollider);
    if (rb) rb->SetVelocity({0, 0, 0});
    return;
  }
  // A living enemy walks through a harmless door, so its box and every bone ignore it. A dead one
  // returns here and still collides with it.
  if (death) return;
  Collider* doorBox = other.GetComponent<BoxCollider>();
  Ignore(MainBox(), doorBox);
  for (auto& body : GetRigidbodies)
    if (body) Ignore(ColliderOn(*body), doorBox);
  if (rb) rb->SetVelocity({0, 0, 0});
}

void EnemyBody::DebrisContact(GameObject& other) {
  if (role::Has(other, role::Debris)) Ignore(MainBox(), other.GetComponent<MeshCollider>());
}

void EnemyBody::BodyKnockOn(GameObject& other, Collider& otherCollider) {
  if (!death || !role::Has(other, role::EnemyNamed)) return;
  Ignore(MainCollider(), &otherCollider);
  if (floor) return;
  EnemyBody* hit = Of(other);
  if (!hit || !hit->KnockedDownByBodies()) return;
  hit->death = true;
  if (hit->rb && rb) hit->rb->SetVelocity(rb->velocity());
}

void EnemyBody::LimbKnockOn(GameObject& other) {
  if (!other.GetComponent<RagdollJoint>()) return;
  // The body the limb belongs to, if its kind's limbs knock others down.
  EnemyBody* flying = OwnerOf(other);
  if (flying && flying->LimbsKnockOthers() && flying->death && !flying->floor) {
    death = true;
    if (rb && flying->rb) rb->SetVelocity(flying->rb->velocity());
  }
}

EnemyBody* EnemyBody::OwnerOf(GameObject& part) {
  for (GameObject* o = &part; o; o = o->parent())
    if (EnemyBody* body = Of(*o)) return body;
  return nullptr;
}

void EnemyBody::WallStop(GameObject& other) {
  if (!role::Has(other, role::Wall | role::DoorPart)) return;
  if (!StopsAtWalls() || !rb) return;
  rb->SetVelocity({0, 0, 0});
  trans->SetPosition(trans->position());
}

void EnemyBody::LoosePush(const Contact& contact) {
  GameObject& other = *contact.gameObject;
  Rigidbody* body = contact.rigidbody;
  if (!body || !(other.layer == kIgnoreRaycastLayer || !role::Has(other, role::EnemyNamed))) return;
  Vec3 from = transform().position() - Vec3(0, 0.3f, 0);
  body->AddForce(0.6f * (body->position() - from), ForceMode::Impulse);
  Ignore(contact.collider, MainCollider());
}

void EnemyBody::PassThrough(GameObject& other) {
  if (other.CompareTag(tag::Hats)) Ignore(MainCollider(), other.GetComponent<BoxCollider>());
  if (other.CompareTag(tag::Chicken))
    if (auto* chicken = other.GetComponent<Chicken>(); chicken && chicken->death) {
      Ignore(MainCollider(), chicken->Body());
      Ignore(MainCollider(), chicken->boxCollider.get());
    }
}

void EnemyBody::FloorTracking(GameObject& other) {
  if (death) floor = role::Has(other, role::Floor);
}

void EnemyBody::LandingThud(const Contact& contact) {
  if (!death || !audioThud || !rb || !role::Has(*contact.gameObject, role::Floor)) return;
  // The contact is reported once the step has stopped the fall: the floor's push tells how
  // fast the body came down.
  float speed = contact.impulse / std::max(rb->mass(), 0.01f);
  double now = world().time.time;
  if (speed < kThudSpeed || now - lastThud < kThudInterval) return;
  lastThud = now;
  audioThud->volume = std::min(1.0f, 0.4f + speed / (3 * kThudSpeed));
  audioThud->Play();
}

// ---------------------------------------------------------------- kind defaults and helpers

void EnemyBody::ShrinkOnRelease() {
  ShrinkBox(1.0f / 3.0f);
}
void EnemyBody::ShrinkOnRag() {
  ShrinkBox(0.5f);
}

void EnemyBody::ShrinkBox(float factor) {
  // The factor applies to the current size, so repeated calls add up. A kind without a box, such
  // as one using a capsule, is left unchanged.
  if (BoxCollider* box = MainBox()) box->SetSize(box->size() * factor);
}

Collider* EnemyBody::MainCollider() const {
  return MainBox();
}

BoxCollider* EnemyBody::MainBox() const {
  return gameObject().GetComponent<BoxCollider>();
}

void EnemyBody::SetSkinColor(const Color& c) {
  if (!skin) return;
  if (auto* mesh = skin->GetComponent<SkinnedMeshRenderer>())
    mesh->materials.at(size_t(idSkin)).color = c;
}

void EnemyBody::Show(const ClipPtr& clip) {
  if (!anim) return;
  // A clip already playing is not restarted, so callers may ask for it every frame; one that has
  // ended starts again.
  if (anim->clip == clip && anim->isPlaying()) return;
  // A refused clip is dropped, not queued: the caller has to ask again once the held clip is over.
  if (HoldsClip()) return;
  if (float fade = ShowFade(); fade > 0)
    anim->CrossFade(clip, fade);
  else
    anim->Play(clip);
}

GamePlay* EnemyBody::FindGamePlay() const {
  return GamePlay::Current(world());
}

}  // namespace fw::game
