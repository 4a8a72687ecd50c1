// Interface pictures and their fill.
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace fw {

void Image::Describe(TypeBuilder<Image>& t) {
  DescribeGraphic(t);
  t.Field("shape", &Image::shape)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("icon", &Image::icon)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("pictureColor", &Image::pictureColor)
      .Op("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) {
  fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "fillAmount") {
    SetFillAmount(value);
    return;
  }
  Graphic::SetAnimatedFloat(property, value);
}

}  // namespace fw
