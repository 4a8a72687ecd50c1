// The damage overlay's look: the overlay's own colour says how many hits were taken; this
// makes the red edge throb while one more hit would end the level.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/CanvasGroup.h"

namespace fw::game {

class DamageVignette final : public Component {
 public:
  static constexpr const char* TypeName = "DamageVignette";

  /// The group whose alpha throbs (the overlay's own).
  Ref<CanvasGroup> group;
  /// The group's alpha while the player is not one hit from death.
  float restAlpha = 0.9f;

  static void Describe(TypeBuilder<DamageVignette>& t);
  void OnLateFrame() override;

  /// The group's alpha for `damage` of `health` hits taken, `seconds` of real time in.
  static float AlphaFor(int damage, int health, double seconds, float restAlpha);
};

}  // namespace fw::game
