// The wall object's drop.
#include "game/hazards/WallObjects.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyBody.h"
#include "game/hazards/HazardKit.h"

namespace fw::game {

// Lets a hanging object fall when an enemy that drops such things enters its trigger box.
void WallObjects::Describe(TypeBuilder<WallObjects>&) {}

void WallObjects::OnTriggerEnter(Collider& other) {
  // The chickens, which are no enemy bodies, leave wall objects hanging.
  if (EnemyBody* enemy = EnemyBody::Of(other.gameObject()); enemy && enemy->DropsWallObjects())
    Drop();
}

void WallObjects::Drop() {
  if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetTrigger(false);
  auto* body = gameObject().GetComponent<Rigidbody>();
  if (body) {
    body->SetUseGravity(true);
    // A sleeping body would go on hanging, since gravity moves only bodies that are awake.
    body->WakeUp();
  }
  // Drop can be called again, by a second enemy or a blast; loosening the body and counting the
  // hazard happen once per object.
  if (dropped_) return;
  dropped_ = true;
  if (body)
    if (DestructionManager* kit = DestructionManager::Of(world())) kit->Loose(*body);
  hazards::SetOff(world(), TypeName);
}

}  // namespace fw::game
