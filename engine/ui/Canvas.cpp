// Canvases: sort order and the scale from layout units to screen pixels.
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace fw {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("overrideSorting", &Canvas::overrideSorting,
          "A nested canvas normally draws where it stands in its parent's hierarchy")
      .Field("sortingOrder", &Canvas::sortingOrder, "Canvases draw in ascending order")
      .Field("referenceResolution", &Canvas::referenceResolution,
             "Layouts are written for this screen size and scaled to the real one")
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight,
             "With a reference resolution: 0 scales by width, 1 by height, between blends the two");
}

float Canvas::ScaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  // Blending in log space keeps a screen twice as wide and half as tall at scale 1 for 0.5.
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(w + (h - w) * m);
}

namespace {
const Canvas* ParentCanvas(const Canvas& c) {
  for (Transform* p = c.transform().parent(); p; p = p->parent())
    if (auto* pc = p->gameObject().GetComponent<Canvas>(); pc && pc->enabled()) return pc;
  return nullptr;
}
}  // namespace

bool Canvas::SortsAlone() const {
  return overrideSorting || !ParentCanvas(*this);
}

int Canvas::EffectiveSortingOrder() const {
  const Canvas* c = this;
  while (!c->SortsAlone()) c = ParentCanvas(*c);
  return c->sortingOrder;
}

}  // namespace fw
