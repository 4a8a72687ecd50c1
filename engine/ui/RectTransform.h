// The layout of an interface element: where it sits inside its parent's rectangle.
//
// The element's corners are pinned to anchors (fractions of the parent rectangle) and pushed
// out by sizeDelta; anchoredPosition moves the pivot away from the anchors' reference point. The
// top canvas covers the whole screen, so every element's rectangle follows from its parents'.
#pragma once

#include "engine/anim/AnimatedProperties.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/ui/UiTypes.h"

namespace fw {

class GameObject;

class RectTransform final : public Component, public AnimatedProperties {
 public:
  static constexpr const char* TypeName = "RectTransform";

  /// Lower-left and upper-right anchors, as fractions of the parent rectangle. Equal anchors
  /// give a fixed size; anchors (0,0)-(1,1) stretch with the parent.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of the element that anchoredPosition places and that scaling keeps still, as
  /// a fraction of its own size.
  Vec2 pivot{0.5f, 0.5f};
  /// Offset of the pivot from the anchors' reference point, in canvas units.
  Vec2 anchoredPosition{0, 0};
  /// Size beyond the distance between the anchors (the full size when the anchors meet).
  Vec2 sizeDelta{100, 100};

  static void Describe(TypeBuilder<RectTransform>& t);

  /// The rectangle as drawn on screen in pixels (origin bottom left), after canvas scaling
  /// and every scale of this element and its parents. Walks up to the canvas: O(depth).
  Rect screenRect() const;
  /// The pivot's position on screen in pixels.
  Vec2 screenPosition() const;
  /// Moves the element so its pivot lands on `pixel` (changes anchoredPosition).
  void SetScreenPosition(Vec2 pixel);
  /// The element's size in canvas units, before any scaling.
  Vec2 size() const;
  /// Sets the size in canvas units, keeping the anchors (changes sizeDelta).
  void SetSize(Vec2 size);

  /// Clip properties "anchoredPosition.x", "anchoredPosition.y", "sizeDelta.x", "sizeDelta.y".
  void SetAnimatedFloat(std::string_view property, float value) override;
};

/// Where an element is: its rectangle in canvas units and the mapping from canvas units to
/// screen pixels (screen = layout * scale + offset), with the alpha and switches inherited from
/// canvas groups above it. The interface system computes these top down; RectTransform walks up.
struct UiPlacement {
  Rect layout;
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;

  Vec2 ToScreen(Vec2 p) const { return p * scale + offset; }
  Vec2 ToLayout(Vec2 screen) const { return (screen - offset) / scale; }
  /// A mirrored element (negative scale) still gets min below max.
  Rect ScreenRect() const {
    Vec2 a = ToScreen(layout.min), b = ToScreen(layout.max);
    return {glm::min(a, b), glm::max(a, b)};
  }
};

namespace ui {
/// The placement of a top canvas: the screen, divided by the canvas's scale factor.
UiPlacement ScreenPlacement(const GameObject& canvasObject);
/// A child's placement from its parent's. An object without a RectTransform fills its parent.
UiPlacement PlaceChild(const UiPlacement& parent, const GameObject& child);
/// The placement of any object, walking up to its top canvas (or the screen if it has none).
UiPlacement Place(const GameObject& object);
/// The object's canvas, if it is the top canvas of its hierarchy.
bool IsTopCanvas(const GameObject& object);
}  // namespace ui

}  // namespace fw
