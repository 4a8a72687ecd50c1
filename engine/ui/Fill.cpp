// Which part of a partly filled image shows: the shared rule of the renderer and the tests.
#include <cmath>

#include "engine/ui/DrawList.h"

namespace fw::ui {

bool FillCovers(FillMethod method, float amount, int origin, bool clockwise, const Rect& rect,
                Vec2 p) {
  if (method == FillMethod::None || amount >= 1) return true;
  if (amount <= 0) return false;
  Vec2 size = rect.size();
  switch (method) {
    case FillMethod::Horizontal:
      return origin == 1 ? p.x >= rect.max.x - amount * size.x
                         : p.x <= rect.min.x + amount * size.x;
    case FillMethod::Vertical:
      return origin == 1 ? p.y >= rect.max.y - amount * size.y
                         : p.y <= rect.min.y + amount * size.y;
    case FillMethod::Radial: {
      if (size.x <= 0 || size.y <= 0) return false;
      // Angles are taken in the rect's own proportions, so a quarter fill is one quadrant of
      // the image whatever its aspect.
      Vec2 d = (p - rect.center()) / size;
      if (d.x == 0 && d.y == 0) return true;
      static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
      float start = kStart[((origin % 4) + 4) % 4];
      float angle = std::atan2(d.y, d.x) * math::kRad2Deg;
      float swept = clockwise ? start - angle : angle - start;
      swept = std::fmod(swept, 360.0f);
      if (swept < 0) swept += 360;
      return swept <= amount * 360;
    }
    case FillMethod::None:
      break;
  }
  return true;
}

bool FillCovers(const DrawItem& item, Vec2 p) {
  return FillCovers(item.fillMethod, item.fillAmount, item.fillOrigin, item.fillClockwise,
                    item.fillRect, p);
}

}  // namespace fw::ui
