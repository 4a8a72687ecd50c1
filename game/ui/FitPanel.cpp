// A panel's contents fitted to the free part of the screen as one.
#include "game/ui/FitPanel.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ScreenArea.h"

namespace fw::game {

void FitPanel::Describe(TypeBuilder<FitPanel>& t) {
  t.Field("margin", &FitPanel::margin,
          "Canvas units kept between the contents and the free area's edges");
}

void FitPanel::OnStart() {
  Transform& self = transform();
  for (int i = 0; i < self.childCount(); ++i) {
    GameObject& child = self.GetChild(i).gameObject();
    if (auto* r = child.GetComponent<RectTransform>())
      parts_.push_back({Ref<RectTransform>(r), r->anchoredPosition, r->sizeDelta,
                        child.transform().localScale()});
  }
  started_ = true;
}

namespace {
/// Where the element's rectangle would be inside `parent` (layout units) at its authored place.
Rect BoxIn(const RectTransform& r, Vec2 position, const Rect& parent) {
  Vec2 aMin = parent.min + r.anchorMin * parent.size();
  Vec2 aMax = parent.min + r.anchorMax * parent.size();
  Vec2 size = (aMax - aMin) + r.sizeDelta;
  Vec2 pivotAt = aMin + (aMax - aMin) * r.pivot + position;
  return {pivotAt - size * r.pivot, pivotAt - size * r.pivot + size};
}
}  // namespace

void FitPanel::OnLateFrame() {
  scale_ = 1;
  Transform* parent = transform().parent();
  auto* self = gameObject().GetComponent<RectTransform>();
  if (!started_ || parts_.empty() || !parent || !self) return;
  UiPlacement outer = ui::Place(parent->gameObject());
  if (outer.scale.x <= 0 || outer.scale.y <= 0) return;
  // The contents as designed: laid out in the panel, or, on a screen shorter than the layout's
  // own (a window on its side), in a frame of the layout's height, where the bottom buttons keep
  // their distance below the captions. Layout units, free of the panel's own animated scale.
  Rect real = ui::Place(gameObject()).layout;
  float designHeight = 0;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) designHeight = c->referenceResolution.y;
  Vec2 half{real.width() / 2, std::max(real.height(), designHeight) / 2};
  Rect frame{real.center() - half, real.center() + half};
  // The free area in the same layout units.
  Rect free = screen::Free(world());
  Rect area{outer.ToLayout(free.min) + Vec2(margin), outer.ToLayout(free.max) - Vec2(margin)};
  if (area.width() <= 0 || area.height() <= 0) return;
  Rect contents;
  bool any = false;
  std::vector<Rect> boxes(parts_.size());
  for (size_t i = 0; i < parts_.size(); ++i) {
    const Part& p = parts_[i];
    RectTransform* r = p.rect.get();
    if (!r) continue;
    r->anchoredPosition = p.position;
    r->sizeDelta = p.size;
    r->transform().SetLocalScale(p.scale);
    const Text* text = r->gameObject().GetComponent<Text>();
    // A text's box no wider than the area: a long line shrinks itself to fit (a narrow phone)
    // rather than shrinking everything with it.
    if (text) r->sizeDelta.x -= std::max(0.0f, BoxIn(*r, p.position, frame).width() - area.width());
    boxes[i] = BoxIn(*r, p.position, frame);
    if (!r->gameObject().activeSelf() || (text && text->text.empty())) continue;
    Rect box = boxes[i];
    // A text's box may be wider than its line: what counts is the line.
    if (text) {
      float w = std::min(box.width(), text->PreferredSize().x);
      box.min.x = box.center().x - w / 2;
      box.max.x = box.min.x + w;
    }
    contents = any ? Rect{glm::min(contents.min, box.min), glm::max(contents.max, box.max)} : box;
    any = true;
  }
  if (!any) return;
  float k = std::min({1.0f, area.width() / contents.width(), area.height() / contents.height()});
  Vec2 shift = screen::ShiftInside(contents, area);
  for (size_t i = 0; i < parts_.size(); ++i) {
    const Part& p = parts_[i];
    RectTransform* r = p.rect.get();
    if (!r) continue;
    Vec2 designed = boxes[i].min + boxes[i].size() * r->pivot;
    Vec2 wanted = k < 1 ? area.center() + (designed - contents.center()) * k : designed + shift;
    UiPlacement at = ui::Place(r->gameObject());
    Vec2 now = at.layout.min + at.layout.size() * r->pivot;
    r->anchoredPosition = p.position + (wanted - now);
    if (k < 1) r->transform().SetLocalScale(Vec3(p.scale.x * k, p.scale.y * k, p.scale.z));
  }
  scale_ = k;
}

}  // namespace fw::game
