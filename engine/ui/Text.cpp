// Interface text: its fields and measuring.
#include "engine/ui/Text.h"

#include "engine/core/Fields.h"
#include "engine/ui/Font.h"

namespace fw {

void Text::Describe(TypeBuilder<Text>& t) {
  DescribeGraphic(t);
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("shrinkToFit", &Text::shrinkToFit)
      .Field("outline", &Text::outline)
      .Op("SetText", &Text::SetText);
}

Vec2 Text::PreferredSize() const {
  if (Font* f = Font::Default()) return f->Measure(text, fontSize, lineSpacing);
  // Without the face, a rough guess keeps layouts that read the size usable.
  size_t lines = 1, longest = 0, run = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      run = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      longest = std::max(longest, ++run);
    }
  }
  return {float(longest) * fontSize * 0.6f, float(lines) * fontSize * lineSpacing};
}

float Text::FittedFontSize(float width) const {
  if (!shrinkToFit || width <= 0 || fontSize <= 0) return fontSize;
  float wide = PreferredSize().x;
  // A little room for the outline and the last glyph's overhang.
  float room = width * 0.96f;
  if (wide <= room) return fontSize;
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
