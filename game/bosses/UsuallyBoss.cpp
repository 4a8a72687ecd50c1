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
constexpr Color kDeadGrey{0.5f, 0.5f, 0.5f, 1};

bool Contains(const std::string& name, std::string_view part) {
  return name.find(part) != std::string::npos;
}

void Ignore(Collider* a, Collider* b) {
  if (a && b && a != b) Physics::IgnoreCollision(*a, *b);
}

/// A flying body's part: a jointed bone, or the ragdoll's root.
bool RagdollPart(const GameObject& o) {
  return o.GetComponent<RagdollJoint>() || o.name == "pelvis";
}
}  // namespace

void UsuallyBoss::Describe(TypeBuilder<UsuallyBoss>& t) {
  DescribeBoss(t);
  t.Field("timeAfterLastEnemy", &UsuallyBoss::timeAfterLastEnemy, "Seconds the boss waits after its last listed man starts walking")
      .Field("enemies", &UsuallyBoss::enemies, "The men the boss calls");
}

// ---------------------------------------------------------------- handlers

void UsuallyBoss::OnStart() {
  BossSetUp();
}

void UsuallyBoss::OnFrame() {
  BossLook();
  if ((death || vent) && !rag) BossRagdollSwitch();
  MarkerUpkeep();
  CountKnockOut();
}

void UsuallyBoss::OnPhysicsStep() {
  if (attack && !death) CallingPhase();
  if (go) Approach();
}

// ---------------------------------------------------------------- set-up and look

void UsuallyBoss::BossSetUp() {
  // The body's set-up without gathering the bones and without the hold: the boss's bones are
  // its own list, kinematic as placed until the release.
  if (targetPoint) targetPointPosition = targetPoint->position();
  if (skin)
    if (auto* mesh = skin->GetComponent<SkinnedMeshRenderer>())
      oldColor = mesh->materials.at(size_t(idSkin)).color;
  anim = Ref<ClipPlayer>(gameObject().GetComponent<ClipPlayer>());
  rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
  if (anim) anim->Play(animIdle);
  trans = Ref<Transform>(&transform());
  gp = Ref<GamePlay>(FindGamePlay());
  if (hat && headTrans) {
    GameObject& copy = world().Instantiate(*hat, headTrans.get(), false);
    copy.transform().SetLocalPosition({0, 0, 0});
    copy.transform().SetLocalEulerAngles({0, 0, 0});
    copy.transform().SetLocalScale({1, 1, 1});
    hatObj = Ref<GameObject>(&copy);
    Ignore(copy.GetComponent<Collider>(), MainCollider());
  }
}

void UsuallyBoss::BossLook() {
  if (eyes) eyes->SetActive(!death);
  if (crossEyes) crossEyes->SetActive(death);
  SetSkinColor(death ? kDeadGrey : oldColor);
}

void UsuallyBoss::SetSkinColor(const Color& c) {
  if (!skin) return;
  if (auto* mesh = skin->GetComponent<SkinnedMeshRenderer>())
    mesh->materials.at(size_t(idSkin)).color = c;
}

// ---------------------------------------------------------------- knock-out

void UsuallyBoss::BossRagdollSwitch() {
  // Every kind loses its marker as it goes down: a marker points at a fight still to win.
  MarkerRemoval();
  if (world().time.timeScale >= 1 && audioDamage) audioDamage->Play();
  if (SuperPunch* s = SuperPunch::Shown(world())) s->currentDeath += 1.0f;
  go = false;
  CancelInvoke(&UsuallyBoss::Go);
  if (anim) anim->Play(animIdle);
  if (rb) rb->SetFreezeRotation(false);
  rag = true;
  if (BoxCollider* box = MainBox()) box->SetTrigger(true);
  if (anim) anim->SetEnabled(false);
  Invoke(&UsuallyBoss::OnRag, kRagDelay);
  if (vent) {
    float delay = gp && gp->settingsProject ? gp->settingsProject->TimeDeathVent() : 0;
    Invoke(&UsuallyBoss::VentDeath, delay);
  }
  AfterRagdollSwitch();
}

void UsuallyBoss::OnRag() {
  Collider* hatCollider = hatObj ? hatObj->GetComponent<Collider>() : nullptr;
  if (hatObj) {
    Ignore(hatCollider, MainCollider());
    if (auto* hatBody = hatObj->GetComponent<Rigidbody>()) {
      hatBody->SetKinematic(false);
      if (rb) hatBody->SetVelocity(rb->velocity());
      hatBody->AddForce({0, 1, 0}, ForceMode::Impulse);
    }
    if (auto* box = hatObj->GetComponent<BoxCollider>()) box->SetTrigger(false);
    if (GamePlay* run = GamePlay::Current(world()))
      hatObj->transform().SetParent(&run->transform(), true);
  }
  Vec3 centre = !skeletonRd.empty() && skeletonRd[0] ? skeletonRd[0]->position()
                                                      : transform().position() + Vec3(0, 1, 0);
  for (auto& bone : skeletonRd) {
    if (!bone) continue;
    bone->SetKinematic(false);
    if (rb) ThrowBone(*bone, rb->velocity(), centre);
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
  if (enemies.empty() || !enemies.back()) return 0;
  GameObject& last = *enemies.back();
  for (std::string_view kind : {tag::UsuallyEnemy, tag::DoubleEnemy, tag::CupEnemy})
    if (last.CompareTag(kind)) {
      auto* man = dynamic_cast<WalkUpEnemy*>(EnemyBody::Of(last));
      return man ? man->timeAttack : 0;
    }
  return 0;
}

void UsuallyBoss::CallingPhase() {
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

void UsuallyBoss::OnContactBegin(const Contact& contact) {
  if (!contact.gameObject || !contact.collider) return;
  GameObject& other = *contact.gameObject;
  if (other.CompareTag(tag::Door))
    DoorContact(other, *contact.collider);
  else
    OtherContact(other);
  if (Contains(other.name, "piece")) Ignore(MainBox(), other.GetComponent<MeshCollider>());
  if (RagdollPart(other)) Ignore(contact.collider, MainCollider());
  if ((Contains(other.name, "door") || Contains(other.name, "wall")) && death) {
    if (rb) rb->SetVelocity({0, 0, 0});
    if (BoxCollider* box = MainBox()) box->SetTrigger(true);
  }
}

void UsuallyBoss::DoorContact(GameObject& other, Collider&) {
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
    Ignore(b.GetComponent<BoxCollider>(), doorBox);
    Ignore(b.GetComponent<SphereCollider>(), doorBox);
    Ignore(b.GetComponent<CapsuleCollider>(), doorBox);
  }
  if (rb) rb->SetVelocity({0, 0, 0});
}

void UsuallyBoss::OnContactStay(const Contact& contact) {
  if (!contact.gameObject) return;
  GameObject& other = *contact.gameObject;
  if (RagdollPart(other)) {
    Ignore(contact.collider, MainCollider());
    if (hat)
      for (auto& bone : skeletonRd)
        if (bone) Ignore(contact.collider, bone->gameObject().GetComponent<Collider>());
  }
  LoosePush(contact);
  PassThrough(other);
}

void UsuallyBoss::OnTriggerEnter(Collider& other) {
  // The main collider is a trigger only once the boss is down: a dead boss flying through.
  if (!death) return;
  GameObject& o = other.gameObject();
  if (Contains(o.name, "Enemy")) {
    Ignore(MainCollider(), &other);
    for (auto kind : tag::kEnemies)
      if (o.CompareTag(kind)) {
        if (EnemyBody* hit = Of(o)) {
          hit->death = true;
          if (hit->rb && rb) hit->rb->SetVelocity(rb->velocity());
        }
        break;
      }
  } else if (Contains(o.name, "wall") || Contains(o.name, "door")) {
    Invoke(&UsuallyBoss::StopCollider, kStopDelay);
  }
}

}  // namespace fw::game
