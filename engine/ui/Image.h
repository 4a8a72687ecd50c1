// An interface picture: a plain, rounded or round shape, or one of the generated icons, that
// can be partly filled (meters, the super punch charge, the damage overlay).
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace fw {

class Image final : public Graphic {
 public:
  static constexpr const char* TypeName = "Image";

  ImageShape shape = ImageShape::Plain;
  /// Corner radius of a Rounded image, in canvas units (capped at half the shorter side).
  float cornerRadius = 12;
  /// The generated icon drawn when shape is Icon (see ui::IconNames()).
  std::string icon;
  FillMethod fillMethod = FillMethod::None;
  /// Shown part, 0..1 (clamped when set through SetFillAmount or data).
  float fillAmount = 1;
  /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  /// Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// Radial fill direction.
  bool fillClockwise = true;
  /// The picture's own colour, multiplied by `color` (a red overlay tinted by a white colour).
  Color pictureColor = Color::White();

  static void Describe(TypeBuilder<Image>& t);

  float GetFillAmount() const { return fillAmount; }
  void SetFillAmount(float amount);
  void SetColor(Color c) { color = c; }

  /// Graphic properties plus "fillAmount".
  void SetAnimatedFloat(std::string_view property, float value) override;
};

}  // namespace fw
