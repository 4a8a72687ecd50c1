// A line or block of interface text in the game's bold sans face.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace fw {

class Font;

class Text final : public Graphic {
 public:
  static constexpr const char* TypeName = "Text";

  /// UTF-8; "\n" starts a new line.
  std::string text;
  /// Height of a line (ascender to descender), in canvas units.
  float fontSize = 32;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  /// Multiplies the distance between lines.
  float lineSpacing = 1;
  /// A text wider than its rectangle is drawn smaller until it fits (captions on narrow
  /// phones); it never grows.
  bool shrinkToFit = true;
  /// Light text gets a dark outline so it reads over any background.
  bool outline = true;

  static void Describe(TypeBuilder<Text>& t);

  void SetText(std::string value) { text = std::move(value); }
  /// The size of the text block in canvas units, measured with the font's metrics.
  Vec2 PreferredSize() const;
  /// The line height the text is drawn at in a rectangle `width` canvas units wide:
  /// `fontSize`, or less so the widest line fits when `shrinkToFit` is set.
  float FittedFontSize(float width) const;

  /// Graphic properties plus "fontSize".
  void SetAnimatedFloat(std::string_view property, float value) override;
};

}  // namespace fw
