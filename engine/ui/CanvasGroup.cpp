// Panel-wide alpha and scale.
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"

namespace fw {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("scale", &CanvasGroup::scale)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void CanvasGroup::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "alpha")
    alpha = value;
  else if (property == "scale")
    scale = value;
}

}  // namespace fw
