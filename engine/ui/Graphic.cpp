// Colour and pointer-taking of drawn interface elements.
#include "engine/ui/Graphic.h"

namespace fw {

// Multiplies colour and button tint channel by channel, so a clip writing the colour leaves the
// tint intact; property names other than the four channels are ignored.
Color Graphic::drawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

void Graphic::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "color.r")
    color.r = value;
  else if (property == "color.g")
    color.g = value;
  else if (property == "color.b")
    color.b = value;
  else if (property == "color.a")
    color.a = value;
}

}  // namespace fw
