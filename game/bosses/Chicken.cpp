// The chicken's attack loop (land, rise, leap, strike, walk back), its death and its marker.
#include "game/bosses/Chicken.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/RunTotals.h"
#include "game/Tags.h"
#include "game/player/EnemiesWaypoint.h"
#include "game/player/GamePlay.h"
#include "game/ui/UIManager.h"

namespace fw::game {

namespace {
void Ignore(Collider* a, Collider* b) {
  if (a && b && a != b) Physics::IgnoreCollision(*a, *b);
}

}  // namespace

void Chicken::Describe(TypeBuilder<Chicken>& t) {
  t.Field("death", &Chicken::death,
          "Dead: by the punch, by its boss's knock-out, or by a dead chicken flying into it")
      .Field(
          "boxCollider", &Chicken::boxCollider,
          "The striking collider: solid from the leap on, a trigger while returning and while dead")
      .Field("deathMaterial", &Chicken::deathMaterial, "Put on the body's mesh (child 1) once dead")
      .Field("audioAttack", &Chicken::audioAttack, "The strike on the player")
      .Field("audioDeath", &Chicken::audioDeath, "The punch plays it")
      .Field("audioLeap", &Chicken::audioLeap, "The flap of each leap")
      .Field("warning", &Chicken::warning, "Warning-marker template (a UI image)")
      .Op("OffTrigger", &Chicken::OffTrigger, "Named delayed calls")
      .Op("AttackFirst", &Chicken::AttackFirst,
          "The chicken's first leap: it stops walking and springs at the camera")
      .Op("AttackSecond", &Chicken::AttackSecond,
          "The leap's second part: it walks again, unless it is dead");
}

CapsuleCollider* Chicken::Body() const {
  return gameObject().GetComponent<CapsuleCollider>();
}

// ---------------------------------------------------------------- handlers

void Chicken::OnStart() {
  anim = Ref<Animator>(gameObject().GetComponent<Animator>());
  rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
  trans = Ref<Transform>(&transform());
  // The run controller found the camera when its level was built.
  if (GamePlay* play = GamePlay::Current(world())) mainCamera = play->transCamera;
  Invoke(&Chicken::OffTrigger, kSolidAfter);
  Invoke(&Chicken::AttackFirst, kFirstRise);
}

void Chicken::OnFrame() {
  // Death is handled first: DeathLook clears back, so a chicken killed on its way back does not
  // take another WalkBack step in the same frame.
  if (death) DeathLook();
  if (attack1 && !death) Rise();
  if (back) WalkBack();
  MarkerUpkeep();
}

void Chicken::OnDestroyed() {
  // The marker lives under the interface, outside the level: it goes with its chicken.
  MarkerRemoval();
}

// ---------------------------------------------------------------- every frame

void Chicken::DeathLook() {
  if (boxCollider) boxCollider->SetTrigger(true);
  back = false;
  if (anim) anim->SetEnabled(false);
  // DeathLook runs on every frame while dead, so this flag keeps the knock-out from being counted
  // again.
  if (!countedOut) {
    countedOut = true;
    RunTotals::Of(world()).KnockedOut(TypeName);
  }
  // The body is child 1, so at least two children are needed before GetChild(1). Whichever
  // renderer it has gets every material slot replaced.
  if (!deathMaterial || trans->childCount() < 2) return;
  Material dead = deathMaterial->ToMaterial();
  GameObject& body = trans->GetChild(1).gameObject();
  if (auto* skinned = body.GetComponent<SkinnedMeshRenderer>())
    for (Material& m : skinned->materials) m = dead;
  if (auto* mesh = body.GetComponent<MeshRenderer>())
    for (Material& m : mesh->materials) m = dead;
}

void Chicken::Rise() {
  float dt = world().time.deltaTime;
  // Sideways speed is dropped but the vertical part stays with the physics; the climb itself is
  // added to the position, about 3 * 0.4 = 1.2 units over a rise.
  if (rb) rb->SetVelocity({0, rb->velocity().y, 0});
  trans->SetPosition(trans->position() + Vec3(0, kRiseSpeed * dt, 0));
  if (mainCamera) {
    Vec3 to = mainCamera->position() - trans->position();
    if (glm::length(to) > 0) {
      Quat goal = math::LookRotation(glm::normalize(to));
      trans->SetRotation(math::RotateTowards(trans->rotation(), goal, kRiseTurn * dt));
    }
  }
  // Scheduled again every frame of the rise; the first to fire ends it and cancels the rest.
  Invoke(&Chicken::AttackSecond, kRiseTime);
}

void Chicken::WalkBack() {
  if (mainCamera) {
    trans->LookAt(*mainCamera);
    trans->SetRotation(math::Euler(0, trans->localEulerAngles().y, 0));
  }
  if (anim) anim->SetEnabled(true);
  // At 1.5 units per second for four seconds the return covers at most about 6 units. After a
  // longer leap the chicken rises again from wherever it has got to.
  trans->SetPosition(
      math::MoveTowards(trans->position(), lastPos, kWalkBackSpeed * world().time.deltaTime));
  // Again every frame: the first call fires four seconds after the strike.
  Invoke(&Chicken::AttackFirst, kNextAttack);
}

void Chicken::MarkerUpkeep() {
  marker.Upkeep(world(), Body(), death, true, warning.get(), *trans);
}

void Chicken::MarkerRemoval() {
  marker.Remove(world());
}

// ---------------------------------------------------------------- named steps

void Chicken::OffTrigger() {
  if (CapsuleCollider* body = Body()) body->SetTrigger(false);
}

void Chicken::AttackFirst() {
  // WalkBack queued one call per frame; without this the leftovers would start rises again during
  // the coming leap.
  CancelInvoke(&Chicken::AttackFirst);
  back = false;
  if (anim) anim->SetEnabled(false);
  if (rb) rb->SetVelocity({0, 0, 0});
  attack1 = true;
}

void Chicken::AttackSecond() {
  // A chicken killed while rising still has calls queued; they must not make it leap.
  if (death) {
    CancelInvoke(&Chicken::AttackSecond);
    return;
  }
  attack1 = false;
  CancelInvoke(&Chicken::AttackSecond);
  if (anim) anim->SetEnabled(true);
  firstAttack = true;
  if (mainCamera) trans->LookAt(*mainCamera);
  if (rb) {
    rb->SetFreezeRotation(true);
    rb->SetVelocity({0, 0, 0});
  }
  // Taken after the climb and before the impulse, so WalkBack returns to the raised starting
  // point.
  lastPos = trans->position();
  // The offset to the camera is not normalized, so a farther camera gives a stronger leap: 4 units
  // ahead at equal height gives 4 forward and 3.75 up.
  if (rb && mainCamera)
    rb->AddForce(mainCamera->position() - trans->position() + Vec3(0, kLeapUp, 0),
                 ForceMode::Impulse);
  if (boxCollider) boxCollider->SetTrigger(false);
  if (audioLeap) audioLeap->Play();
}

// ---------------------------------------------------------------- contacts

void Chicken::OnContactBegin(const Contact& contact) {
  if (!contact.gameObject) return;
  GameObject& other = *contact.gameObject;
  bool player = other.CompareTag(tag::Player);
  GamePlay* gp = player ? GamePlay::Current(world()) : nullptr;
  // One strike per leap: the body and the striking collider may touch the player in one step.
  if (player && gp && !gp->attackChicken && !death && !back) {
    // The strike: one point, then back to the leap's start.
    gp->HitFrom(1, transform());
    RunTotals::Of(world()).PlayerHit(TypeName);
    back = true;
    if (boxCollider) boxCollider->SetTrigger(true);
    if (audioAttack) audioAttack->Play();
  } else if (player && death) {
    Ignore(Body(), other.GetComponent<CapsuleCollider>());
  } else if (firstAttack && other.layer == kIgnoreRaycastLayer && !death && !back) {
    // What the rays skip (the player's body among them) does not stop a leaping chicken.
    for (Collider* c : {static_cast<Collider*>(other.GetComponent<BoxCollider>()),
                        static_cast<Collider*>(other.GetComponent<SphereCollider>()),
                        static_cast<Collider*>(other.GetComponent<CapsuleCollider>())}) {
      Ignore(c, boxCollider.get());
      Ignore(c, Body());
    }
  }
  if (death && other.CompareTag(tag::Chicken)) ChainKill(other);
}

void Chicken::ChainKill(GameObject& other) {
  auto* hit = other.GetComponent<Chicken>();
  if (!hit) return;
  if (hit->boxCollider && !hit->boxCollider->isTrigger()) {
    // A live chicken with its striking collider out: it dies with this one's speed.
    hit->death = true;
    // Setting death is enough for the rest: the other chicken's own OnFrame then changes its look
    // and counts it.
    if (hit->rb && rb) hit->rb->SetVelocity(rb->velocity());
  } else if (rb) {
    // The vector runs from the other chicken to this one, so this one bounces off: at x = 1
    // against x = 0 the impulse is 2 along x.
    rb->AddForce(2.0f * (trans->position() - hit->transform().position()), ForceMode::Impulse);
  }
}

}  // namespace fw::game
