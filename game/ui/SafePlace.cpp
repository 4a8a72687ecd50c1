// An element kept on the free part of the screen.
#include "game/ui/SafePlace.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ScreenArea.h"

namespace fw::game {

void SafePlace::Describe(TypeBuilder<SafePlace>& t) {
  t.Field("margin", &SafePlace::margin,
          "Canvas units kept between the element and the free area's edges");
}

void SafePlace::OnStart() {
  if (auto* rect = gameObject().GetComponent<RectTransform>()) {
    authored_ = rect->anchoredPosition;
    authoredSize_ = rect->sizeDelta;
  }
  started_ = true;
}

void SafePlace::OnLateFrame() {
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (!started_ || !rect) return;
  Rect area = screen::Free(world());
  Vec2 unit = glm::abs(ui::Place(gameObject()).scale);
  area.min += unit * margin;
  area.max -= unit * margin;
  // A text's box no wider than the area, so its line shrinks to fit a narrow phone rather than
  // running off it (a button keeps its shape).
  rect->sizeDelta = authoredSize_;
  if (gameObject().GetComponent<Text>() && unit.x > 0) {
    float over = rect->screenRect().width() - std::max(0.0f, area.width());
    if (over > 0) rect->sizeDelta.x -= over / unit.x;
  }
  screen::KeepInside(gameObject(), authored_, area);
}

}  // namespace fw::game
