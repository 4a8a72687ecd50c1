// Keeps an interface element (a panel's button or caption, the super punch button) on the
// free part of the screen: inside the safe area and clear of the ad strip, moved the least way
// from where its layout puts it, and back there once nothing is in the way. A text's box is
// also kept no wider than that area, so its line shrinks to fit.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace fw::game {

class SafePlace final : public Component {
 public:
  static constexpr const char* TypeName = "SafePlace";

  /// Canvas units kept between the element and the free area's edges.
  float margin = 8;

  static void Describe(TypeBuilder<SafePlace>& t);
  void OnStart() override;
  void OnLateFrame() override;

 private:
  bool started_ = false;
  Vec2 authored_{0};
  Vec2 authoredSize_{0};
};

}  // namespace fw::game
