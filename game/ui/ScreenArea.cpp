// The safe area, the ad strip's band, and the 3D view kept clear of the strip.
#include "game/ui/ScreenArea.h"

#include <algorithm>

#include "engine/ads/BannerView.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/services/ADS.h"

namespace fw::game {

namespace screen {

Rect Safe(const World& world) {
  Vec2 size = Vec2(world.screenSize);
  const World::Insets& in = world.safeInsets;
  Rect r{{std::max(0.0f, in.left), std::max(0.0f, in.bottom)},
         {size.x - std::max(0.0f, in.right), size.y - std::max(0.0f, in.top)}};
  // Insets larger than the screen leave its middle line rather than a turned-over rectangle.
  if (r.min.x > r.max.x) r.min.x = r.max.x = size.x * 0.5f;
  if (r.min.y > r.max.y) r.min.y = r.max.y = size.y * 0.5f;
  return r;
}

bool AdStrip(const World& world, Rect& strip) {
  ADS* ads = ADS::Instance(world);
  if (!ads || !ads->bannerView() || !ads->bannerView()->view()) return false;
  Transform* s = ads->bannerView()->view()->transform().Find("Strip");
  auto* r = s ? s->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!r || !s->gameObject().activeInHierarchy()) return false;
  strip = r->screenRect();
  return strip.height() > 0;
}

namespace {
/// `area` less the band across the screen from the strip to the screen edge behind it.
Rect LessStrip(const World& world, Rect area) {
  Rect strip;
  if (!AdStrip(world, strip)) return area;
  if (strip.center().y >= float(world.screenSize.y) * 0.5f)
    area.max.y = std::max(area.min.y, std::min(area.max.y, strip.min.y));
  else
    area.min.y = std::min(area.max.y, std::max(area.min.y, strip.max.y));
  return area;
}
}  // namespace

Rect Free(const World& world) {
  return LessStrip(world, Safe(world));
}

Rect View(const World& world) {
  return LessStrip(world, Rect{{0, 0}, Vec2(world.screenSize)});
}

Vec2 ShiftInside(const Rect& r, const Rect& area) {
  Vec2 shift{0};
  // Too wide (a text's box wider than a narrow phone) or too tall: centred on the area.
  if (r.width() > area.width())
    shift.x = area.center().x - r.center().x;
  else if (r.min.x < area.min.x)
    shift.x = area.min.x - r.min.x;
  else if (r.max.x > area.max.x)
    shift.x = area.max.x - r.max.x;
  if (r.height() > area.height())
    shift.y = area.center().y - r.center().y;
  else if (r.max.y > area.max.y)
    shift.y = area.max.y - r.max.y;
  else if (r.min.y < area.min.y)
    shift.y = area.min.y - r.min.y;
  return shift;
}

bool KeepInside(GameObject& o, Vec2 authored, const Rect& area) {
  auto* rect = o.GetComponent<RectTransform>();
  if (!rect) return false;
  rect->anchoredPosition = authored;
  UiPlacement place = ui::Place(o);
  // Pixels per canvas unit of the element's own offset (its parents' scales included).
  Vec2 unit = glm::abs(place.scale);
  if (unit.x <= 0 || unit.y <= 0) return true;
  rect->anchoredPosition = authored + ShiftInside(place.ScreenRect(), area) / unit;
  return true;
}

}  // namespace screen

void ViewArea::Describe(TypeBuilder<ViewArea>& t) {
  t.Field("overlays", &ViewArea::overlays,
          "Full-screen overlays of the 3D view (children of the interface root), fitted to it");
}

void ViewArea::OnFrame() {
  Apply();
}

void ViewArea::OnLateFrame() {
  Apply();
}

void ViewArea::Apply() {
  Rect view = screen::View(world());
  if (Camera* cam = Camera::Main(world())) cam->SetViewRect(view.min, view.max);
  Rect whole{{0, 0}, Vec2(world().screenSize)};
  for (const Ref<RectTransform>& ref : overlays) {
    RectTransform* r = ref.get();
    if (!r) continue;
    UiPlacement parent = ui::Place(r->gameObject());
    Vec2 unit = glm::abs(parent.scale);
    if (unit.x <= 0 || unit.y <= 0) continue;
    // Stretched over the parent (the whole screen), pulled in to the view's edges.
    Vec2 offsetMin = (view.min - whole.min) / unit;
    Vec2 offsetMax = (view.max - whole.max) / unit;
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = offsetMax - offsetMin;
    r->anchoredPosition = offsetMin + r->sizeDelta * r->pivot;
  }
}

}  // namespace fw::game
