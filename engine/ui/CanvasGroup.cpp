// Panel-wide alpha and scale.
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"

namespace fw {

// Exposes a panel's four settings as fields and lets an animation write two of them, alpha and
// scale, by name.
void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha, "Opacity of everything below it, 0..1")
      .Field("scale", &CanvasGroup::scale, "Size of everything below it, 1 as laid out")
      .Field("interactable", &CanvasGroup::interactable, "Buttons below it can be pressed")
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts, "Touches stop at what lies below it");
}

// Other property names are ignored, and the value is stored as given, without clamping.
void CanvasGroup::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "alpha")
    alpha = value;
  else if (property == "scale")
    scale = value;
}

}  // namespace fw
