// The fan switch's contact.
#include "game/hazards/ButtonVent.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/hazards/HazardKit.h"
#include "game/hazards/Vent.h"

namespace fw::game {

void ButtonVent::Describe(TypeBuilder<ButtonVent>& t) {
  t.Field("vent", &ButtonVent::vent, "The fans this button switches on");
}

void ButtonVent::OnContactBegin(const Contact& contact) {
  // Only a flying body presses it: the player, an upright enemy or a loose prop do not.
  if (!contact.gameObject || !hazards::IsLimb(*contact.gameObject)) return;
  for (auto& fan : vent)
    if (fan) fan->work = true;
}

}  // namespace fw::game
