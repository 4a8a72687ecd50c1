// A fan's switch: a flying ragdoll limb that strikes it sets its fans running.
#pragma once

#include <vector>

#include "engine/core/FieldsFwd.h"
#include "game/hazards/Hazard.h"
#include "game/hazards/Vent.h"

namespace fw::game {

class ButtonVent final : public Hazard {
 public:
  static constexpr const char* TypeName = "ButtonVent";

  /// The fans this button switches on.
  std::vector<Ref<Vent>> vent;

  static void Describe(TypeBuilder<ButtonVent>& t);

  void OnContactBegin(const Contact& contact) override;
};

}  // namespace fw::game
