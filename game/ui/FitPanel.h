// Keeps a panel's contents (its direct children: the captions, the report, the buttons) on the
// free part of the screen as one: inside the safe area and clear of the ad strip, moved the least
// way and, where they do not fit (a short or a wide window), scaled down together about the
// free area's middle, so their arrangement holds and nothing comes to lie on another. A text's
// box is kept no wider than the area, so a long line shrinks itself to fit. The panel's own
// backdrop still covers the whole screen.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fw {
class RectTransform;
}

namespace fw::game {

class FitPanel final : public Component {
 public:
  static constexpr const char* TypeName = "FitPanel";

  /// Canvas units kept between the contents and the free area's edges.
  float margin = 12;

  static void Describe(TypeBuilder<FitPanel>& t);
  void OnStart() override;
  void OnLateFrame() override;

  /// How much the contents are scaled this frame (1 where they fit).
  float scale() const { return scale_; }

 private:
  struct Part {
    Ref<RectTransform> rect;
    Vec2 position{0};
    Vec2 size{0};
    Vec3 scale{1};
  };
  std::vector<Part> parts_;
  bool started_ = false;
  float scale_ = 1;
};

}  // namespace fw::game
