// A thrown cup: solid after its first moments, one hit or one catch, and gone after a while.
#include "game/enemies/CupByEnemy.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/RunTotals.h"
#include "game/Tags.h"
#include "game/enemies/CupEnemy.h"
#include "game/player/GamePlay.h"

namespace fw::game {

void CupByEnemy::Describe(TypeBuilder<CupByEnemy>& t) {
  t.Field("headEnemy", &CupByEnemy::headEnemy, "The thrower's head (set at the throw)")
      .Field("power", &CupByEnemy::power, "The thrower's throw strength")
      .Field("audioHit", &CupByEnemy::audioHit, "The clink of the cup striking something")
      .Op("OffTrigger", &CupByEnemy::OffTrigger, "Makes the cup solid after its throw")
      .Op("Expire", &CupByEnemy::Expire, "Removes a cup that was never caught");
}

void CupByEnemy::OnStart() {
  gp = Ref<GamePlay>(GamePlay::Current(world()));
  Invoke(&CupByEnemy::OffTrigger, kSolidDelay);
  Invoke(&CupByEnemy::Expire, kLifetime);
}

bool CupByEnemy::Held() const {
  return back && gp && gp->attackCup && gp->attackCupObj.get() == &transform();
}

void CupByEnemy::OnPhysicsStep() {
  // A caught cup is drawn in front of the fists, so the bat is seen where they land and the
  // cup is seen leaving them.
  if (!Held() || !gp->transCamera) return;
  auto* body = gameObject().GetComponent<Rigidbody>();
  if (!body) return;
  Vec3 target = gp->transCamera->TransformPoint(kBatPoint);
  body->SetVelocity((target - body->position()) * kDrawIn);
}

void CupByEnemy::OffTrigger() {
  if (auto* capsule = gameObject().GetComponent<CapsuleCollider>()) capsule->SetTrigger(false);
}

void CupByEnemy::Expire() {
  // The fists may still be about to bat this cup: they find nothing to bat.
  if (gp && gp->attackCupObj.get() == &transform()) gp->attackCupObj.reset();
  world().Destroy(gameObject());
}

// The catch zone in front of the camera: the cup stops there and waits for the fists.
void CupByEnemy::OnTriggerStay(Collider& other) {
  if (back || !gp || !other.gameObject().CompareTag(tag::MainCamera)) return;
  back = true;
  gp->attackCup = true;
  gp->attackCupObj = Ref<Transform>(&transform());
  if (auto* body = gameObject().GetComponent<Rigidbody>()) {
    body->SetVelocity({0, 0, 0});
    body->SetUseGravity(false);
  }
}

void CupByEnemy::OnContactBegin(const Contact& contact) {
  if (audioHit && glm::length(contact.relativeVelocity) > kSoundSpeed) audioHit->Play();
  if (!contact.gameObject || !contact.gameObject->CompareTag(tag::Player)) return;
  // A cup striking the player while his run is not held at a group does nothing and stays live.
  if (back || !gp || !gp->attack) return;
  gp->HitFrom(1, transform());
  RunTotals::Of(world()).PlayerHit("Cup");
  if (gp->death && headEnemy)
    for (GameObject* o = &headEnemy->gameObject(); o; o = o->parent())
      if (o->GetComponent<CupEnemy>()) {
        gp->LookToward(headEnemy.get());
        break;
      }
  back = true;
}

}  // namespace fw::game
