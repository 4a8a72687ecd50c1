// Interface text: its fields and measuring.
#include "engine/ui/Text.h"

#include "engine/core/Fields.h"
#include "engine/ui/Font.h"

namespace fw {

// Registers the text's fields and works out how much room the text needs and at what size it is
// drawn. PreferredSize() measures with the default font, or estimates without it; FittedFontSize()
// shrinks from that width, and AddText lays out the glyphs at the result.
void Text::Describe(TypeBuilder<Text>& t) {
  DescribeGraphic(t);
  t.Field("text", &Text::text, "UTF-8")
      .Field("fontSize", &Text::fontSize,
             "Height of a line (ascender to descender), in canvas units")
      .Field("alignment", &Text::alignment, "Where the text sits in its rectangle")
      .Field("lineSpacing", &Text::lineSpacing, "Multiplies the distance between lines")
      .Field("shrinkToFit", &Text::shrinkToFit,
             "A text wider than its rectangle is drawn smaller until it fits (captions on narrow "
             "phones)")
      .Field("outline", &Text::outline,
             "Light text gets a dark outline so it reads over any background")
      .Op("SetText", &Text::SetText, "Shows this text");
}

Vec2 Text::PreferredSize() const {
  if (Font* f = Font::Default()) return f->Measure(text, fontSize, lineSpacing);
  // Without the face, a rough guess keeps layouts that read the size usable.
  size_t lines = 1, longest = 0, run = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte
  // letter adds one.
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      run = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      longest = std::max(longest, ++run);
    }
  }
  // "abc\nde" at size 20 and spacing 1 gives 36 x 40.
  return {float(longest) * fontSize * 0.6f, float(lines) * fontSize * lineSpacing};
}

float Text::FittedFontSize(float width) const {
  if (!shrinkToFit || width <= 0 || fontSize <= 0) return fontSize;
  float wide = PreferredSize().x;
  // A little room for the outline and the last glyph's overhang.
  float room = width * 0.96f;
  if (wide <= room) return fontSize;
  // Width is taken as proportional to size, so one measurement is enough: 480 wide at size 32 in a
  // 400 box has room 384 and gives 25.6.
  return fontSize * room / wide;
}

void Text::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "fontSize") {
    fontSize = value;
    return;
  }
  Graphic::SetAnimatedFloat(property, value);
}

}  // namespace fw
