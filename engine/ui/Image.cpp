// Interface pictures and their fill.
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace fw {

// Registers the image's fields on top of the shared Graphic ones and routes animated values. The
// "SetFillAmount" operation and the "fillAmount" animation both end in SetFillAmount(), so both
// are clamped; other property names go on to Graphic.
void Image::Describe(TypeBuilder<Image>& t) {
  DescribeGraphic(t);
  t.Field("shape", &Image::shape, "What is drawn: a rectangle, a rounded one, a circle or an icon")
      .Field("cornerRadius", &Image::cornerRadius,
             "Corner radius of a Rounded image, in canvas units (capped at half the shorter side)")
      .Field("icon", &Image::icon,
             "The generated icon drawn when shape is Icon (see ui::IconNames())")
      .Field("fillMethod", &Image::fillMethod,
             "How much of it shows by `fillAmount`: none, across or around")
      .Field("fillAmount", &Image::fillAmount,
             "Shown part, 0..1 (clamped when set through SetFillAmount or data)")
      .Field("fillOrigin", &Image::fillOrigin, "Where the fill starts")
      .Field("fillClockwise", &Image::fillClockwise, "Radial fill direction")
      .Field("pictureColor", &Image::pictureColor,
             "The picture's own colour, multiplied by `color` (a red overlay tinted by a white "
             "colour)")
      .Op("SetFillAmount", &Image::SetFillAmount, "Sets how much of it shows, 0..1");
}

// 1.3 is stored as 1 and -0.2 as 0. The field is public and a direct write skips this, which is
// why AddImage clamps again when drawing.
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
