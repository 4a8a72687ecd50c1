// The cup thrower: the throw cycle, the cups that knock it down and its differences in the
// shared body (capsule collider, no walk-up, no knock-on of others).
#include "game/enemies/CupEnemy.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Tags.h"
#include "game/enemies/CupByEnemy.h"
#include "game/player/GamePlay.h"

namespace fw::game {

void CupEnemy::Describe(TypeBuilder<CupEnemy>& t) {
  DescribeBody(t);
  t.Field("timeAttack", &CupEnemy::timeAttack,
          "Seconds from the engagement, and from the end of each throw, to the next wind-up (the "
          "wave boss reads it)")
      .Field("powerThrow", &CupEnemy::powerThrow,
             "Throw strength, impulse per world unit of distance")
      .Field("animThrow", &CupEnemy::animThrow,
             "Calls ThrowCup at the release and OffAttackAnim at its end")
      .Field("animBeforeThrow", &CupEnemy::animBeforeThrow, "The wind-up a player can see coming")
      .Field("cup", &CupEnemy::cup,
             "Cup template (CupByEnemy, rigid body, trigger capsule, tag \"CupByEnemy\")")
      .Field("pointSpawnCup", &CupEnemy::pointSpawnCup, "Where each cup is made: the throwing hand")
      .Field("transformHead", &CupEnemy::transformHead, "The head a batted cup flies back to")
      .Field("audioLaughter", &CupEnemy::audioLaughter,
             "Laugh played after each throw, and the swish of the throw itself")
      .Field("audioThrow", &CupEnemy::audioThrow, "The sound of a throw; may be empty")
      .Op("Attack", &CupEnemy::Attack, "Named delayed calls")
      .Op("OnAttackAnim", &CupEnemy::OnAttackAnim,
          "Animation events: the wind-up's end, the throw's release and the throw's end")
      .Op("ThrowCup", &CupEnemy::ThrowCup, "Throws a cup at the player (from the throw clip)")
      .Op("OffAttackAnim", &CupEnemy::OffAttackAnim, "Ends the throw's pose")
      .Op("Laughter", &CupEnemy::Laughter, "Plays its laugh, unless it is dead")
      .Op("StopCollider", &CupEnemy::StopCollider,
          "Holds the body where it is: its velocity is cleared");
}

// ---------------------------------------------------------------- handlers

void CupEnemy::OnStart() {
  attack = false;
  death = false;
  BodySetUp();
}

void CupEnemy::OnFrame() {
  EnemyBody::OnFrame();
  // Scheduled again every frame while engaged; the first Attack to arrive cancels the rest.
  if (attack && !death) Invoke(&CupEnemy::Attack, timeAttack);
}

void CupEnemy::OnContactBegin(const Contact& contact) {
  if (!contact.gameObject || !contact.collider) return;
  GameObject& other = *contact.gameObject;
  // Any cup knocks it down (its own batted back, or another thrower's), but not mid-throw.
  if (other.CompareTag(tag::CupByEnemy) && !cupAttack) {
    if (Collider* main = MainCollider()) Physics::IgnoreCollision(*main, *contact.collider);
    if (Rigidbody* body = contact.rigidbody) {
      body->SetVelocity({0, 0, 0});
      body->AddForce({0, kReturnedCupPop, 0}, ForceMode::Impulse);
    }
    death = true;
  }
  EnemyBody::OnContactBegin(contact);
}

void CupEnemy::OnContactStay(const Contact& contact) {
  if (!contact.gameObject) return;
  GameObject& other = *contact.gameObject;
  if (other.layer == kIgnoreRaycastLayer && contact.rigidbody)
    contact.rigidbody->AddForce(0.5f * (contact.rigidbody->position() - transform().position()),
                                ForceMode::Impulse);
  PassThrough(other);
}

void CupEnemy::OnTriggerEnter(Collider& other) {
  if (death && role::Has(other.gameObject(), role::Wall | role::DoorPart))
    Invoke(&CupEnemy::StopCollider, kWallStopDelay);
}

// ---------------------------------------------------------------- the throw cycle

void CupEnemy::Attack() {
  gp = Ref<GamePlay>(FindGamePlay());
  if (death || !gp || gp->death) return;
  CancelInvoke(&CupEnemy::Attack);
  attack = false;  // from here the cycle drives itself
  cycling = true;
  // The run controller holds the player's rig, found when its level was built.
  if (gp->transPlayer) playerPosition = gp->transPlayer->position();
  trans->LookAt(playerPosition);
  Show(animBeforeThrow);
}

void CupEnemy::OnAttackAnim() {
  Show(animThrow);
}

void CupEnemy::ThrowCup() {
  cupAttack = true;
  if (gp && gp->transPlayer) playerPosition = gp->transPlayer->position();
  if (!cup || !pointSpawnCup) return;
  Vec3 from = pointSpawnCup->position();
  GameObject& copy = world().Instantiate(*cup, from, Quat{1, 0, 0, 0});
  copy.transform().SetParent(trans.get(), true);
  // Aimed at the player's feet with a lift that grows with the distance: the arc brings the
  // cup to the player's face.
  float lift = kLiftBase + glm::distance(playerPosition, trans->position()) * kLiftPerDistance;
  if (auto* body = copy.GetComponent<Rigidbody>()) {
    body->AddForce(powerThrow * (playerPosition - from) + Vec3(0, lift, 0), ForceMode::Impulse);
    body->SetAngularVelocity({4, 7, 0});  // a tumbling cup reads as thrown
  }
  if (auto* thrown = copy.GetComponent<CupByEnemy>()) {
    thrown->headEnemy = transformHead;
    thrown->power = powerThrow;
  }
  if (audioThrow) audioThrow->Play();
  Invoke(&CupEnemy::Laughter, kLaughDelay);
}

void CupEnemy::OffAttackAnim() {
  Show(animIdle);
  cupAttack = false;
  Invoke(&CupEnemy::Attack, timeAttack);
}

void CupEnemy::Laughter() {
  if (!death && audioLaughter) audioLaughter->Play();
}

void CupEnemy::StopCollider() {
  trans->SetPosition(trans->position());
  if (rb) rb->SetVelocity({0, 0, 0});
}

// ---------------------------------------------------------------- the body's differences

void CupEnemy::ShrinkOnRelease() {
  if (CapsuleCollider* c = MainCapsule()) {
    c->SetRadius(c->radius() * 0.5f);
    c->SetHeight(c->height() * 0.5f);
  }
}

void CupEnemy::ShrinkOnRag() {
  ShrinkOnRelease();
  // Shrunk, the capsule shows nothing, but a capsule rolls across the floor for seconds and the
  // body it belongs to rests only once all of it is still: it stops turning soon instead.
  if (rb) rb->SetAngularDrag(kDownAngularDrag);
}

Collider* CupEnemy::MainCollider() const {
  return MainCapsule();
}

CapsuleCollider* CupEnemy::MainCapsule() const {
  return gameObject().GetComponent<CapsuleCollider>();
}

void CupEnemy::DebrisContact(GameObject& other) {
  if (!role::Has(other, role::Debris)) return;
  if (Collider* main = MainCollider())
    if (auto* mesh = other.GetComponent<MeshCollider>()) Physics::IgnoreCollision(*main, *mesh);
}

}  // namespace fw::game
