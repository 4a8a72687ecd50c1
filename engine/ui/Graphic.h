// The base of everything the interface draws (images and texts): a colour and whether the
// element takes pointers.
#pragma once

#include "engine/anim/AnimatedProperties.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/UiTypes.h"

namespace fw {

class Graphic : public Component, public AnimatedProperties {
 public:
  /// Colour as four floats 0..1; alpha multiplies with the canvas groups above.
  Color color = Color::White();
  /// Whether the element takes pointers (and so hides what lies under it from them).
  bool raycastTarget = true;

  /// The colour the element is drawn with before canvas-group alpha: `color` times the tint
  /// of a button that uses this graphic.
  Color drawColor() const;
  /// Set by a button to show its pressed or disabled look.
  void SetTint(Color tint) { tint_ = tint; }
  Color tint() const { return tint_; }

  /// "color.r", "color.g", "color.b", "color.a"; subclasses add their own.
  void SetAnimatedFloat(std::string_view property, float value) override;

 protected:
  /// The base fields, for a subclass's Describe.
  template <class T>
  static void DescribeGraphic(TypeBuilder<T>& t) {
    t.Field("color", static_cast<Color T::*>(&Graphic::color),
            "The element's colour (its alpha fades it)")
        .Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget),
               "It takes touches (and hides what lies under it from them)");
  }

 private:
  Color tint_ = Color::White();
};

}  // namespace fw
