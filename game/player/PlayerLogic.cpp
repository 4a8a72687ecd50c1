// The player's body: sounds, stillness, and letting what touches it through.
#include "game/player/PlayerLogic.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace fw::game {

void PlayerLogic::Describe(TypeBuilder<PlayerLogic>& t) {
  t.Field("audioAttack", &PlayerLogic::audioAttack, "A punch that hit")
      .Field("audioAttackCup", &PlayerLogic::audioAttackCup, "A cup punched back")
      .Field("audioStart", &PlayerLogic::audioStart, "Once, when the player starts");
}

void PlayerLogic::OnStart() {
  if (audioStart) audioStart->Play();
  rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
}

void PlayerLogic::OnContactBegin(const Contact& contact) {
  if (contact.gameObject) PassThrough(*contact.gameObject);
}

void PlayerLogic::OnTriggerEnter(Collider& other) {
  PassThrough(other.gameObject());
}

void PlayerLogic::OnFrame() {
  if (rb) rb->SetVelocity({0, 0, 0});
}

// Bodies flying at the player, doors and cups must not shove the camera: the first contact
// turns the pair of first colliders into one that never collides again.
void PlayerLogic::PassThrough(GameObject& other) {
  Collider* mine = gameObject().GetComponent<Collider>();
  Collider* theirs = other.GetComponent<Collider>();
  if (mine && theirs) Physics::IgnoreCollision(*mine, *theirs);
}

}  // namespace fw::game
