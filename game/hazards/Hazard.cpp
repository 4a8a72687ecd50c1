// The hazards' common answers.
#include "game/hazards/Hazard.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace fw::game {

Collider* Hazard::Reach() const {
  return gameObject().GetComponent<Collider>();
}

}  // namespace fw::game
