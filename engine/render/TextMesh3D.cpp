// 3D text through the interface's font.
#include "engine/render/TextMesh3D.h"

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Font.h"

namespace fw {

void TextMesh3D::Describe(TypeBuilder<TextMesh3D>& t) {
  t.Field("text", &TextMesh3D::text, "The text shown")
      .Field("characterSize", &TextMesh3D::characterSize, "Line height in world units")
      .Field("color", &TextMesh3D::color, "The text's colour");
}

bool TextMesh3D::Build(TextDraw& out) const {
  if (text.empty() || characterSize <= 0) return false;
  Font* font = Font::Default();
  if (!font) return false;
  // Lay out at a pixel size the atlas holds well, then scale down to world units.
  constexpr float kLayoutSize = 64;
  Vec2 size = font->Measure(text, kLayoutSize);
  Rect box = Rect::FromPosSize(-size * 0.5f, size);
  out.glyphs = font->Layout(text, kLayoutSize, box, TextAlignment::MiddleCenter);
  out.atlas = &font->atlas();
  out.color = color;
  float k = characterSize / kLayoutSize;
  // Text is read from the -Z side: mirror x so it is not back to front there.
  out.model = transform().localToWorldMatrix() * glm::scale(Mat4(1), Vec3(-k, k, k));
  return !out.glyphs.empty();
}

}  // namespace fw
