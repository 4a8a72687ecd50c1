// The electric trap's catch, twitch and release.
#include "game/hazards/Electro.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyBody.h"
#include "game/hazards/HazardKit.h"
#include "game/player/GamePlay.h"

namespace fw::game {

namespace {
// The kinds the trap holds: only bodies with the four limb bones.
bool Holdable(GameObject& o) {
  EnemyBody* enemy = EnemyBody::Of(o);
  return enemy && enemy->HeldByTraps();
}
}  // namespace

void Electro::Describe(TypeBuilder<Electro>& t) {
  t.Field("timeEnd", &Electro::timeEnd, "How long a caught body is held, seconds of scaled time")
      .Field("sparkEffect", &Electro::sparkEffect, "Spark effect, shown while a body is held")
      .Field("audioStart", &Electro::audioStart, "Sound of the catch")
      .Field("audioElectro", &Electro::audioElectro,
             "Electric hum from the catch until the release")
      .Op("End", &Electro::End, "The release (a named delayed call scheduled by the catch)");
}

// Two routes lead to Hold: the touching object has an EnemyBody of its own, or it is a limb whose
// owner is looked up. Both need a kind held by traps, `death` set and `use` still false, so an
// enemy whose `death` is unset leaves the trap ready.
void Electro::OnContactBegin(const Contact& contact) {
  if (!contact.gameObject) return;
  GameObject& o = *contact.gameObject;
  if (Holdable(o))
    if (EnemyBody* enemy = EnemyBody::Of(o); enemy && enemy->death && !use) Hold(*enemy, o);
  // If the route above has just caught this body, `use` is already true and no second Hold
  // follows.
  if (!hazards::IsLimb(o)) return;
  // A limb: the body it belongs to.
  if (EnemyBody* owner = EnemyBody::OwnerOf(o); owner && owner->HeldByTraps())
    if (owner->death && !use) Hold(*owner, owner->gameObject());
}

// Stores the references that OnPhysicsStep and End work from; `heldObject` is the object carrying
// the EnemyBody on both routes.
void Electro::Hold(EnemyBody& enemy, GameObject& heldObject) {
  if (sparkEffect) sparkEffect->SetActive(true);
  if (enemy.rb) enemy.rb->SetKinematic(true);
  enemy.electro = true;
  sparkEnemy = Ref<GameObject>(&heldObject);
  transSparkEnemy = Ref<Transform>(&heldObject.transform());
  held_ = Ref<EnemyBody>(&enemy);
  if (audioStart) audioStart->Play();
  if (audioElectro) audioElectro->Play();
  // Kinematic bodies ignore gravity and forces, which keeps the ragdoll hanging where it was
  // caught.
  for (auto& body : enemy.GetRigidbodies)
    if (body) body->SetKinematic(true);
  use = true;
  if (GamePlay* gp = GamePlay::Current(world())) gp->electro = true;
  Invoke(&Electro::End, timeEnd);
  hazards::SetOff(world(), TypeName);
}

void Electro::OnPhysicsStep() {
  // Twitches only between Hold and End, since End clears both references.
  if (!sparkEnemy || !held_ || !Holdable(*sparkEnemy)) return;
  float step = world().time.deltaTime;
  for (Ref<Transform>* limb :
       {&held_->leftArm, &held_->rigthArm, &held_->leftLeg, &held_->rigthLeg}) {
    if (!*limb) continue;
    // Hold froze the limbs too; they are loosened here while the enemy's other bodies stay
    // kinematic.
    if (auto* body = (*limb)->gameObject().GetComponent<Rigidbody>()) body->SetKinematic(false);
    // A roll of 3 with a step of 0.02 s shifts the limb 0.06 along its own X.
    int a = Random::Of(world()).Range(-kTwitch, kTwitch + 1);
    int b = Random::Of(world()).Range(-kTwitch, kTwitch + 1);
    (*limb)->Translate({float(a) * step, float(b) * step, 0}, Space::Self);
  }
}

void Electro::End() {
  if (!sparkEnemy || !Holdable(*sparkEnemy)) return;
  if (sparkEffect) sparkEffect->SetActive(false);
  if (held_) {
    if (held_->rb) held_->rb->SetKinematic(false);
    // Let go, the body stays down.
    held_->KnockOutForGood();
  }
  if (audioElectro) audioElectro->Stop();
  if (held_)
    for (auto& body : held_->GetRigidbodies)
      if (body) {
        // This must come before the push, because a kinematic body does not respond to forces.
        body->SetKinematic(false);
        body->AddForce(kReleasePush, ForceMode::Impulse);
      }
  if (GamePlay* gp = GamePlay::Current(world())) gp->electro = false;
  // Clearing these stops the twitching; `use` stays true, so the trap does not catch again.
  sparkEnemy.reset();
  held_.reset();
}

}  // namespace fw::game
