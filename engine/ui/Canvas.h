// A screen-space interface canvas: the root that covers the screen, or a nested canvas that
// draws in its own place in the sort order.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace fw {

class Canvas final : public Component {
 public:
  static constexpr const char* TypeName = "Canvas";

  /// A nested canvas normally draws where it stands in its parent's hierarchy; with this set it
  /// draws by its own sortingOrder instead. A top canvas always uses its sortingOrder.
  bool overrideSorting = false;
  /// Canvases draw in ascending order; equal orders go by hierarchy order.
  int sortingOrder = 0;
  /// Layouts are written for this screen size and scaled to the real one; (0, 0) keeps one
  /// canvas unit per pixel. Only a top canvas scales.
  Vec2 referenceResolution{0, 0};
  /// With a reference resolution: 0 scales by width, 1 by height, between blends the two.
  float matchWidthOrHeight = 0;

  static void Describe(TypeBuilder<Canvas>& t);

  /// Canvas units to pixels for a screen of `screen` pixels.
  float ScaleFactor(Vec2 screen) const;
  /// The order this canvas draws at: its own when it sorts alone, otherwise its parent
  /// canvas's.
  int EffectiveSortingOrder() const;
  /// A top canvas, or a nested one with overrideSorting: it draws as its own batch.
  bool SortsAlone() const;
};

}  // namespace fw
