// The wall object's drop.
#include "game/hazards/WallObjects.h"

#include <array>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/hazards/HazardKit.h"

namespace fw::game {

namespace {
// The chicken boss and the chickens leave wall objects hanging.
constexpr std::array<std::string_view, 4> kDroppingTags{"UsuallyEnemy", "CupEnemy", "DoubleEnemy",
                                                        "UsuallyBoss"};
}  // namespace

void WallObjects::Describe(TypeBuilder<WallObjects>&) {}

void WallObjects::OnTriggerEnter(Collider& other) {
  for (std::string_view tag : kDroppingTags)
    if (other.gameObject().CompareTag(tag)) {
      Drop();
      return;
    }
}

void WallObjects::Drop() {
  if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetTrigger(false);
  auto* body = gameObject().GetComponent<Rigidbody>();
  if (body) {
    body->SetUseGravity(true);
    body->WakeUp();
  }
  if (dropped_) return;
  dropped_ = true;
  if (body)
    if (DestructionManager* kit = DestructionManager::Of(world())) kit->Loose(*body);
  hazards::SetOff(world(), TypeName);
}

}  // namespace fw::game
