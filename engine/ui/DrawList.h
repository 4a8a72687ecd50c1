// What the interface draws in one frame, as plain data in drawing order (back to front).
//
// The interface knows no GL: the renderer walks this list and draws each item. Every item is a
// primitive in screen pixels (origin bottom left); icons arrive already broken into primitives
// and texts as glyph quads into the font's atlas. A renderer draws an item's pixels where the
// primitive covers them and ui::FillCovers(item, pixel) holds.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace fw {

class GameObject;
class FontAtlas;

/// The primitive an item draws.
enum class DrawShape {
  Rect,
  RoundedRect,  // corner radius `radius` pixels
  Ellipse,      // fills `rect`
  Ring,         // an elliptic ring `thickness` pixels wide, outer edge on `rect`
  Triangle,     // points towards +x before rotation: apex at the middle of the right edge
  Glyphs,       // `glyphs`, textured from the font atlas (a signed-distance atlas)
  Vignette      // clear inside, rising to full colour at the rect's edges
};

/// One character of a text: where it lands on screen and where it is in the atlas.
struct GlyphQuad {
  Rect screen;
  /// Texture coordinates 0..1 in the atlas, v = 0 at the atlas's first row.
  Vec2 uvMin{0};
  Vec2 uvMax{0};
};

struct DrawItem {
  DrawShape shape = DrawShape::Rect;
  Rect rect;
  Color color = Color::White();
  float radius = 0;
  float thickness = 0;
  /// Degrees anticlockwise about the rect's centre (icons lean some primitives).
  float rotation = 0;
  /// The fill of the image the item belongs to, over that image's whole rectangle.
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  Rect fillRect;
  std::vector<GlyphQuad> glyphs;
  /// Glyphs: a dark outline around light text, so it reads on any background (0: none).
  float outline = 0;
  /// The element it was made from (for tests and debugging; may be gone after the frame).
  const GameObject* source = nullptr;
};

struct DrawList {
  IVec2 screenSize{0, 0};
  std::vector<DrawItem> items;
  /// The atlas the glyph quads refer to (null if no font could be loaded).
  const FontAtlas* atlas = nullptr;
  void Clear() {
    items.clear();
    atlas = nullptr;
  }
};

namespace ui {
/// Whether the fill of `item` shows the pixel at `p`. Horizontal and vertical fills keep the
/// first `fillAmount` of the width or height from the origin side; a radial fill keeps the
/// sector that sweeps fillAmount of a full turn around the centre of fillRect, starting at the
/// origin side and turning clockwise unless told otherwise.
bool FillCovers(const DrawItem& item, Vec2 p);
/// The same test without an item.
bool FillCovers(FillMethod method, float amount, int origin, bool clockwise, const Rect& rect,
                Vec2 p);
}  // namespace ui

}  // namespace fw
