// The interface's type face (DejaVu Sans Bold), its metrics, and a signed-distance glyph atlas
// the renderer uploads once and scales to any text size.
//
// Metrics and layout need only the font file; the atlas pixels are rendered on first request,
// so headless runs that only measure text never pay for them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/UiTypes.h"

namespace fw {

/// The glyphs of a font at one raster size, packed into one 8-bit texture of signed distances:
/// 128 on the outline, more inside, 255/0 about `spread` raster pixels in and out.
class FontAtlas {
 public:
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // place in the atlas, in texels
    /// Offset of the texel box from the pen position on the baseline, in raster pixels
    /// (y downwards, as the font file has it).
    int xoff = 0, yoff = 0;
    /// Pen advance in raster pixels.
    float advance = 0;
  };
  int width = 0, height = 0;
  /// The raster size: glyph boxes are for a line height of this many pixels.
  float rasterSize = 0;
  float spread = 0;
  /// width * height distances, row 0 first. Empty until Font::atlas() has rendered it.
  std::vector<unsigned char> pixels;
  /// Increases each time pixels change, so a renderer knows to upload again.
  int version = 0;
};

/// A TrueType face read with stb_truetype.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Loads a font file. Null (and a warning) if it cannot be read.
  static std::unique_ptr<Font> Load(const std::string& path);
  /// The interface face, found on first use through the search list: the folders given to
  /// AddSearchDir (the data dir's fonts/), then the system's font folders. Null if none holds
  /// it; texts are then measured roughly and not drawn.
  static Font* Default();
  /// Adds a folder searched for DejaVuSans-Bold.ttf before the system folders (call before the
  /// first Default()).
  static void AddSearchDir(std::string dir);
  /// Every path Default() tries, in order.
  static std::vector<std::string> SearchPaths();

  /// The file it came from.
  const std::string& path() const { return path_; }

  /// Width of the widest line and height of all lines, for a line height of `size`.
  Vec2 Measure(std::string_view text, float size, float lineSpacing = 1) const;
  /// Ascent above and descent below the baseline (positive) for a line height of `size`.
  float Ascent(float size) const;
  float Descent(float size) const;
  float LineAdvance(float size, float lineSpacing = 1) const;

  /// Places the glyphs of `text` in `rect` (layout units, y up) by `alignment`.
  std::vector<GlyphQuad> Layout(std::string_view text, float size, const Rect& rect,
                                TextAlignment alignment, float lineSpacing = 1) const;

  /// The glyph atlas, rendered on the first call.
  const FontAtlas& atlas() const;

  /// The face's working data (opaque outside Font.cpp).
  struct Impl;

 private:
  Font();
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

namespace ui {
/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
}  // namespace ui

}  // namespace fw
