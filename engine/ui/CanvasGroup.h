// Fades and scales a whole panel: alpha and scale apply to the element and everything under it.
// The panels' open and close clips drive these two values.
#pragma once

#include "engine/anim/AnimatedProperties.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/UiTypes.h"

namespace fw {

class CanvasGroup final : public Component, public AnimatedProperties {
 public:
  static constexpr const char* TypeName = "CanvasGroup";

  /// Multiplies the alpha of every graphic under it. A transparent element still takes
  /// pointers (the touch panel is invisible).
  float alpha = 1;
  /// Uniform scale of the element about its pivot, on top of its transform's scale.
  float scale = 1;
  /// False: buttons under it do not react.
  bool interactable = true;
  /// False: nothing under it takes pointers, they fall through to what lies below.
  bool blocksRaycasts = true;

  static void Describe(TypeBuilder<CanvasGroup>& t);

  /// "alpha", "scale".
  void SetAnimatedFloat(std::string_view property, float value) override;
};

}  // namespace fw
