// Shared vocabulary of the interface: screen rectangles, shapes, fill methods, text alignment,
// and the pointer events that game components receive from the interface.
//
// Screen positions are in pixels with the origin at the bottom left, y upwards.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace fw {

/// An axis-aligned rectangle on the screen, in pixels.
struct Rect {
  Vec2 min{0};
  Vec2 max{0};
  static Rect FromPosSize(Vec2 pos, Vec2 size) { return {pos, pos + size}; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  /// Edges count as inside, so a touch on the border of a button still presses it.
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  bool operator==(const Rect&) const = default;
};

/// The outline an image is drawn with.
/// Vignette: clear in the middle, growing to full at the edges (the damage overlay).
enum class ImageShape { Plain, Rounded, Circle, Icon, Vignette };
template <>
struct EnumNames<ImageShape> {
  static constexpr std::array names{"Plain", "Rounded", "Circle", "Icon", "Vignette"};
};

/// How an image's fill amount hides part of it. None draws the whole image.
enum class FillMethod { None, Horizontal, Vertical, Radial };
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array names{"None", "Horizontal", "Vertical", "Radial"};
};

/// Where a text block sits inside its rectangle.
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                    "LowerLeft",  "LowerCenter",  "LowerRight"};
};

/// One pointer (a finger or the mouse) as the interface reports it to a handler.
struct PointerEventData {
  /// Touch index for fingers; the mouse uses an id that is not a valid touch index.
  int pointerId = 0;
  /// Where the pointer is now, in screen pixels.
  Vec2 position{0};
  /// Movement since the previous event of this pointer.
  Vec2 delta{0};
  /// Where this pointer went down.
  Vec2 pressPosition{0};
};

/// Implemented by components that take pointer events of the interface element they sit on
/// (or of an element below them in the hierarchy that has no handler of its own). The object
/// that took a pointer's down gets its moves and its up, wherever the pointer goes.
/// Derive from Component first, then from this, so a component starts at its own address.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  /// Up over the same object that took the down.
  virtual void OnPointerClick(const PointerEventData&) {}
  /// The pressed pointer moved.
  virtual void OnDrag(const PointerEventData&) {}
};

}  // namespace fw
