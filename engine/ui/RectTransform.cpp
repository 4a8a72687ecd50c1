// Layout of interface elements: anchors, pivot and size, mapped up to the screen.
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace fw {

// Works out where an element lies on screen from its anchors, pivot and size, and turns wanted
// screen positions and sizes back into those fields. ui::Place() climbs to the top canvas, or to
// the root if there is none, and PlaceChild() then applies one level at a time on the way back
// down. Nothing is cached, so each query sees the current state of the parents and pays for the
// walk again.
void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin,
          "Lower left anchor, a fraction of the parent's rectangle")
      .Field("anchorMax", &RectTransform::anchorMax,
             "Upper right anchor, a fraction of the parent's rectangle")
      .Field("pivot", &RectTransform::pivot,
             "The point it is placed and turned by, a fraction of its own rectangle")
      .Field("anchoredPosition", &RectTransform::anchoredPosition,
             "The pivot's offset from the anchors, canvas units")
      .Field("sizeDelta", &RectTransform::sizeDelta,
             "Its size beyond the anchors' span, canvas units");
}

namespace {

// A disabled canvas counts as none: its object is then placed like an ordinary child.
const Canvas* EnabledCanvas(const GameObject& o) {
  const Canvas* c = o.GetComponent<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

// Without a canvas one layout unit is one pixel. With a factor of 2, a 1920 x 1080 screen becomes
// a 960 x 540 layout at scale 2. The factor is divided by, so it must not be zero.
UiPlacement ScreenOf(const GameObject& o, const Canvas* canvas) {
  Vec2 screen = Vec2(o.world().screenSize);
  float f = canvas ? canvas->ScaleFactor(screen) : 1.0f;
  UiPlacement p;
  p.layout = {Vec2(0), screen / f};
  p.scale = Vec2(f);
  // A group on the canvas itself fades and locks the whole canvas; it cannot scale it, the
  // canvas always covers the screen.
  if (auto* g = o.GetComponent<CanvasGroup>(); canvas && g && g->enabled()) {
    p.alpha = g->alpha;
    p.interactable = g->interactable;
    p.blocksRaycasts = g->blocksRaycasts;
  }
  return p;
}

// The rectangle of `rt` inside a parent rectangle, in layout units.
Rect LayoutRect(const RectTransform& rt, const Rect& parent) {
  // In an 800 x 600 parent at the origin, with anchors and pivot at 0.5, sizeDelta (100, 100) and
  // anchoredPosition (10, 0), the anchors meet at (400, 300), the pivot lands on (410, 300) and
  // the result is (360, 250) to (460, 350).
  Vec2 ps = parent.size();
  Vec2 aMin = parent.min + rt.anchorMin * ps;
  Vec2 aMax = parent.min + rt.anchorMax * ps;
  Vec2 size = (aMax - aMin) + rt.sizeDelta;
  Vec2 pivotAt = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition;
  Vec2 min = pivotAt - size * rt.pivot;
  return {min, min + size};
}

// Where the pivot would sit with a zero anchoredPosition. It must agree with LayoutRect, because
// SetScreenPosition subtracts it to undo that placement.
Vec2 ReferencePoint(const RectTransform& rt, const Rect& parent) {
  Vec2 ps = parent.size();
  Vec2 aMin = parent.min + rt.anchorMin * ps;
  Vec2 aMax = parent.min + rt.anchorMax * ps;
  return aMin + (aMax - aMin) * rt.pivot;
}

// Recurses with ui::Place, one parent per step.
UiPlacement ParentPlacement(const GameObject& o) {
  Transform* p = o.transform().parent();
  return p ? ui::Place(p->gameObject()) : ScreenOf(o, nullptr);
}

}  // namespace

namespace ui {

UiPlacement ScreenPlacement(const GameObject& canvasObject) {
  return ScreenOf(canvasObject, EnabledCanvas(canvasObject));
}

bool IsTopCanvas(const GameObject& object) {
  if (!EnabledCanvas(object)) return false;
  for (Transform* p = object.transform().parent(); p; p = p->parent())
    if (EnabledCanvas(p->gameObject())) return false;
  return true;
}

// The layout stays in canvas units at each level; scaling goes only into scale and offset. Group
// alphas multiply and the switches combine with "and", so a child cannot turn back on what a group
// above turned off.
UiPlacement PlaceChild(const UiPlacement& parent, const GameObject& child) {
  UiPlacement out = parent;
  Vec2 k{1, 1};
  Vec2 pivot = parent.layout.center();
  if (auto* rt = child.GetComponent<RectTransform>()) {
    out.layout = LayoutRect(*rt, parent.layout);
    pivot = out.layout.min + out.layout.size() * rt->pivot;
    Vec3 s = child.transform().localScale();
    k = {s.x, s.y};
  }
  if (auto* g = child.GetComponent<CanvasGroup>(); g && g->enabled()) {
    k *= g->scale;
    out.alpha *= g->alpha;
    out.interactable = out.interactable && g->interactable;
    out.blocksRaycasts = out.blocksRaycasts && g->blocksRaycasts;
  }
  // Scaling about the pivot: screen = (pivot + (q - pivot) * k) * s + o.
  out.scale = parent.scale * k;
  // Keeps the pivot still: with pivot 100, k 0.5, parent scale 2 and offset 0, the new scale is 1
  // and the offset 100, so the pivot stays at pixel 200.
  out.offset = parent.offset + pivot * (Vec2(1) - k) * parent.scale;
  return out;
}

UiPlacement Place(const GameObject& object) {
  if (IsTopCanvas(object)) return ScreenPlacement(object);
  return PlaceChild(ParentPlacement(object), object);
}

}  // namespace ui

Rect RectTransform::screenRect() const {
  return ui::Place(gameObject()).ScreenRect();
}

Vec2 RectTransform::screenPosition() const {
  UiPlacement p = ui::Place(gameObject());
  return p.ToScreen(p.layout.min + p.layout.size() * pivot);
}

void RectTransform::SetScreenPosition(Vec2 pixel) {
  if (ui::IsTopCanvas(gameObject())) return;  // a top canvas always covers the screen
  UiPlacement parent = ParentPlacement(gameObject());
  // Solves LayoutRect for anchoredPosition. The parent's mapping is enough, since the element's
  // own scale leaves its pivot in place. ToLayout divides by the parent's scale, which must not be
  // zero.
  anchoredPosition = parent.ToLayout(pixel) - ReferencePoint(*this, parent.layout);
}

Vec2 RectTransform::size() const {
  if (ui::IsTopCanvas(gameObject())) return ui::Place(gameObject()).layout.size();
  Vec2 ps = ParentPlacement(gameObject()).layout.size();
  return ps * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::SetSize(Vec2 s) {
  Vec2 ps = ParentPlacement(gameObject()).layout.size();
  // The inverse of size(): with an 800 wide parent and anchors 0 to 0.5 the span is 400, so asking
  // for 300 stores -100.
  sizeDelta = s - ps * (anchorMax - anchorMin);
}

void RectTransform::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "anchoredPosition.x")
    anchoredPosition.x = value;
  else if (property == "anchoredPosition.y")
    anchoredPosition.y = value;
  else if (property == "sizeDelta.x")
    sizeDelta.x = value;
  else if (property == "sizeDelta.y")
    sizeDelta.y = value;
}

}  // namespace fw
