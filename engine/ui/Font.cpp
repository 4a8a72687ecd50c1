// The interface face through stb_truetype: loading, metrics, layout and the glyph atlas.
// This file holds the one stb_truetype implementation of the program.
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace fw {

namespace {
constexpr const char* kFaceFile = "DejaVuSans-Bold.ttf";
// Glyphs are rasterised once at this line height and scaled; the distance field keeps the
// outline sharp from small captions to the large level banner.
constexpr float kRasterSize = 48;
// Raster pixels added on each side of a glyph box. The distance field fades out across this
// border, so the same number serves as the atlas's spread.
constexpr int kPadding = 6;
constexpr int kAtlasWidth = 512;

std::vector<std::string>& ExtraDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}
}  // namespace

// stbtt_fontinfo points into data and does not own the bytes, so data must stay unchanged for as
// long as info is used.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 0;                             // font units to raster pixels
  float ascent = 0, descent = 0, lineGap = 0;  // raster pixels; descent positive
  // Kept in ascending order for the binary search in Index; glyphs runs parallel, entry i
  // describing codepoints[i].
  std::vector<char32_t> codepoints;
  std::vector<FontAtlas::Glyph> glyphs;
  int fallback = 0;
  mutable FontAtlas atlas;
  mutable bool rendered = false;

  int Index(char32_t cp) const {
    auto it = std::lower_bound(codepoints.begin(), codepoints.end(), cp);
    if (it != codepoints.end() && *it == cp) return int(it - codepoints.begin());
    return fallback;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

// A file that cannot be opened gives null silently, which lets Default try one path after another;
// a file that opens but is no usable font also logs a warning.
std::unique_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::unique_ptr<Font> f(new Font());
  Impl& m = *f->impl_;
  m.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  int offset = m.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(m.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&m.info, m.data.data(), offset)) {
    Log::Warning("font " + path + " could not be read");
    return nullptr;
  }
  f->path_ = path;
  m.scale = stbtt_ScaleForPixelHeight(&m.info, kRasterSize);
  int a, d, g;
  stbtt_GetFontVMetrics(&m.info, &a, &d, &g);
  m.ascent = float(a) * m.scale;
  // The font gives its descent as a negative number below the baseline; the sign is turned so that
  // heights can simply be added.
  m.descent = float(-d) * m.scale;
  m.lineGap = float(g) * m.scale;

  // Latin-1 covers every caption of the game; anything else shows as '?'.
  for (char32_t cp = 32; cp < 127; ++cp) m.codepoints.push_back(cp);
  // Leaves out the control codes 127 to 159. New characters must be added in ascending order, or
  // Index will miss them.
  for (char32_t cp = 160; cp < 256; ++cp) m.codepoints.push_back(cp);
  m.codepoints.push_back(0x2022);  // bullet
  m.codepoints.push_back(0x2026);  // ellipsis
  // '?' is code 63 and the list starts at 32, so this comes to 31.
  m.fallback =
      int(std::find(m.codepoints.begin(), m.codepoints.end(), U'?') - m.codepoints.begin());

  // Boxes and packing need only the outlines' bounds; the distances are rendered later.
  FontAtlas& at = m.atlas;
  at.rasterSize = kRasterSize;
  at.spread = kPadding;
  // Shelf packing: glyphs go left to right with a one-pixel gap, and shelf holds the height of the
  // tallest one in the current row.
  int x = 1, y = 1, shelf = 0;
  for (char32_t cp : m.codepoints) {
    FontAtlas::Glyph gl;
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&m.info, int(cp), &adv, &lsb);
    gl.advance = float(adv) * m.scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&m.info, int(cp), m.scale, m.scale, &x0, &y0, &x1, &y1);
    // A glyph without an outline, such as the space, takes no room in the atlas, but is still
    // pushed with its advance so that glyphs stays in step with codepoints.
    if (x1 > x0 && y1 > y0 &&
        !stbtt_IsGlyphEmpty(&m.info, stbtt_FindGlyphIndex(&m.info, int(cp)))) {
      gl.w = x1 - x0 + 2 * kPadding;
      gl.h = y1 - y0 + 2 * kPadding;
      gl.xoff = x0 - kPadding;
      gl.yoff = y0 - kPadding;
      // For example, a glyph 42 wide at x = 480 would need 523 of 512 pixels, so it starts a new
      // row below the tallest glyph of this one.
      if (x + gl.w + 1 > kAtlasWidth) {
        x = 1;
        y += shelf + 1;
        shelf = 0;
      }
      gl.x = x;
      gl.y = y;
      x += gl.w + 1;
      shelf = std::max(shelf, gl.h);
    }
    m.glyphs.push_back(gl);
  }
  at.width = kAtlasWidth;
  int needed = y + shelf + 1;
  // The height is the first power of two from 64 up that holds every row: 300 needed rows give
  // 512.
  at.height = 64;
  while (at.height < needed) at.height *= 2;
  return f;
}

// These directories are searched before all others, in the order added. The call has to come
// before the first Default, which keeps its result for good.
void Font::AddSearchDir(std::string dir) {
  ExtraDirs().push_back(std::move(dir));
}

std::vector<std::string> Font::SearchPaths() {
  std::vector<std::string> dirs;
  for (auto& d : ExtraDirs()) {
    dirs.push_back(d + "/fonts");
    dirs.push_back(d);
  }
  if (const char* assets = std::getenv("FISTWAY_ASSETS"))
    dirs.push_back(std::string(assets) + "/fonts");
#ifdef FISTWAY_SOURCE_DIR
  dirs.push_back(std::string(FISTWAY_SOURCE_DIR) + "/assets/fonts");
#endif
  // Where Debian's fonts-dejavu-core and other systems put the face.
  for (const char* d :
       {"/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts/truetype/dejavu",
        "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF", "/usr/local/share/fistway/fonts",
        "/usr/share/fistway/fonts"})
    dirs.push_back(d);
  std::vector<std::string> paths;
  for (auto& d : dirs) paths.push_back(d + "/" + kFaceFile);
  return paths;
}

// Searches once and remembers the outcome, even a failure, so the warning appears a single time.
// The static keeps ownership; callers get a borrowed pointer, or null.
Font* Font::Default() {
  static std::unique_ptr<Font> font;
  static bool tried = false;
  if (!tried) {
    tried = true;
    for (auto& p : SearchPaths())
      if ((font = Load(p))) break;
    if (!font)
      Log::Warning(std::string("interface font ") + kFaceFile +
                   " not found (install fonts-dejavu-core); texts will not be drawn");
  }
  return font.get();
}

float Font::Ascent(float size) const {
  return impl_->ascent * size / kRasterSize;
}
float Font::Descent(float size) const {
  return impl_->descent * size / kRasterSize;
}
float Font::LineAdvance(float size, float lineSpacing) const {
  const Impl& m = *impl_;
  return (m.ascent + m.descent + m.lineGap) * size / kRasterSize * lineSpacing;
}

namespace {
// Splits decoded text into lines and measures each in raster pixels.
struct Line {
  std::u32string chars;
  float width = 0;
};
}  // namespace

static std::vector<Line> Lines(const Font::Impl& m, std::string_view text) {
  // Starts with one line, so empty text still measures one line high and lines.size() - 1 cannot
  // wrap below zero.
  std::vector<Line> lines(1);
  for (char32_t c : ui::DecodeUtf8(text)) {
    if (c == U'\n') {
      lines.emplace_back();
      continue;
    }
    if (c == U'\r') continue;
    lines.back().chars.push_back(c);
  }
  for (Line& l : lines) {
    // Layout advances its pen by the same sum of advances and kerning. Change both together, or
    // centred and right-aligned lines will be misplaced.
    for (size_t i = 0; i < l.chars.size(); ++i) {
      l.width += m.glyphs[size_t(m.Index(l.chars[i]))].advance;
      if (i + 1 < l.chars.size())
        l.width +=
            float(stbtt_GetCodepointKernAdvance(&m.info, int(l.chars[i]), int(l.chars[i + 1]))) *
            m.scale;
    }
  }
  return lines;
}

Vec2 Font::Measure(std::string_view text, float size, float lineSpacing) const {
  auto lines = Lines(*impl_, text);
  float f = size / kRasterSize;
  float w = 0;
  for (auto& l : lines) w = std::max(w, l.width * f);
  // Only the steps between lines include the line gap and lineSpacing, so a single line is just
  // ascent plus descent high.
  float h = (impl_->ascent + impl_->descent) * f +
            float(lines.size() - 1) * LineAdvance(size, lineSpacing);
  return {w, h};
}

std::vector<GlyphQuad> Font::Layout(std::string_view text, float size, const Rect& rect,
                                    TextAlignment alignment, float lineSpacing) const {
  const Impl& m = *impl_;
  std::vector<GlyphQuad> out;
  auto lines = Lines(m, text);
  float f = size / kRasterSize;
  float advance = LineAdvance(size, lineSpacing);
  float height = (m.ascent + m.descent) * f + float(lines.size() - 1) * advance;
  int a = int(alignment);
  // Relies on the enum running row by row from the upper left: value 5 gives column 2 and row 1,
  // right-aligned in the middle.
  int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float top = row == 0   ? rect.max.y
              : row == 1 ? rect.center().y + height * 0.5f
                         : rect.min.y + height;
  float baseline = top - m.ascent * f;
  float W = float(m.atlas.width), H = float(m.atlas.height);
  for (const Line& l : lines) {
    float w = l.width * f;
    float pen = column == 0   ? rect.min.x
                : column == 1 ? rect.center().x - w * 0.5f
                              : rect.max.x - w;
    for (size_t i = 0; i < l.chars.size(); ++i) {
      const FontAtlas::Glyph& g = m.glyphs[size_t(m.Index(l.chars[i]))];
      if (g.w > 0) {
        GlyphQuad q;
        float x0 = pen + float(g.xoff) * f;
        // yoff counts downwards from the baseline while the screen's y goes up, hence the minus: a
        // yoff of -40 at size 24 puts the top 20 pixels above the baseline.
        float yTop = baseline - float(g.yoff) * f;
        q.screen = {{x0, yTop - float(g.h) * f}, {x0 + float(g.w) * f, yTop}};
        q.uvMin = {float(g.x) / W, float(g.y) / H};
        q.uvMax = {float(g.x + g.w) / W, float(g.y + g.h) / H};
        out.push_back(q);
      }
      pen += g.advance * f;
      if (i + 1 < l.chars.size())
        pen += float(stbtt_GetCodepointKernAdvance(&m.info, int(l.chars[i]), int(l.chars[i + 1]))) *
               m.scale * f;
    }
    baseline -= advance;
  }
  return out;
}

// The distance fields are rendered on the first call only; measuring and layout need just the
// boxes from Load and never wait for them.
const FontAtlas& Font::atlas() const {
  Impl& m = *impl_;
  if (!m.rendered) {
    m.rendered = true;
    FontAtlas& at = m.atlas;
    at.pixels.assign(size_t(at.width) * size_t(at.height), 0);
    for (size_t i = 0; i < m.codepoints.size(); ++i) {
      const FontAtlas::Glyph& g = m.glyphs[i];
      if (g.w <= 0) continue;
      int w = 0, h = 0, xo = 0, yo = 0;
      // The outline lies at 128 and the value falls by 128 / 6, about 21.3, per pixel outwards: 64
      // at 3 pixels outside and 0 at the edge of the padding.
      unsigned char* sdf = stbtt_GetCodepointSDF(&m.info, m.scale, int(m.codepoints[i]), kPadding,
                                                 128, 128.0f / kPadding, &w, &h, &xo, &yo);
      if (!sdf) continue;
      // The box was measured the same way, so the sizes agree; clip in case they ever do not.
      for (int r = 0; r < std::min(h, g.h); ++r)
        for (int c = 0; c < std::min(w, g.w); ++c)
          at.pixels[size_t(g.y + r) * size_t(at.width) + size_t(g.x + c)] = sdf[r * w + c];
      stbtt_FreeSDF(sdf, nullptr);
    }
    ++at.version;
  }
  return m.atlas;
}

namespace ui {
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // n is the number of continuation bytes the lead byte announces; -1 marks a byte that cannot
    // start a character.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    bool ok = n >= 0 && i + size_t(n) < s.size();
    // The mask keeps the lead byte's payload bits. For C3 A9, n is 1 and the mask 0x1F, leaving 3;
    // adding the six bits 0x29 gives 0xE9.
    char32_t cp = ok ? (n == 0 ? c : char32_t(c & (0x3F >> n))) : 0;
    for (int k = 1; ok && k <= n; ++k) {
      unsigned char b = byte(i + size_t(k));
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips just the one bad byte, so decoding picks up again at the next: E2 41 gives U+FFFD
      // and then 'A'. The face's list lacks U+FFFD, so it is drawn as '?'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(n) + 1;
  }
  return out;
}
}  // namespace ui

}  // namespace fw
