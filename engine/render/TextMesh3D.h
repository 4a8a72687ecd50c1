// Text standing in the world: the elevator's floor number. Drawn with the interface's face,
// in the object's XY plane, read from in front of the object (its +Z side, like a sign).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/RenderFrame.h"

namespace fw {

class TextMesh3D final : public Component {
 public:
  static constexpr const char* TypeName = "TextMesh3D";

  std::string text;
  /// Line height in world units.
  float characterSize = 0.25f;
  Color color{1.0f, 0.55f, 0.2f};

  void SetText(std::string value) { text = std::move(value); }
  /// The glyphs to draw this frame, centred on the object; false if there is nothing to draw.
  bool Build(TextDraw& out) const;

  static void Describe(TypeBuilder<TextMesh3D>& t);
};

}  // namespace fw
