// The in-play items' visibility and their place under the ad strip.
#include "game/ui/HudItem.h"

#include <algorithm>

#include "engine/ads/BannerView.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/player/GamePlay.h"
#include "game/services/ADS.h"
#include "game/ui/AimCue.h"

namespace fw::game {

void HudItem::Describe(TypeBuilder<HudItem>& t) {
  t.Field("bannerMargin", &HudItem::bannerMargin,
          "Canvas units left between the ad strip's lower edge and the item's top");
}

bool HudItem::InPlay(const World& world) {
  const GamePlay* play = GamePlay::Current(world);
  if (!play || !play->start || play->death || play->IsFinished()) return false;
  return !AimCue::PanelShown(world);
}

bool HudItem::TopStripEdge(const World& world, float& edge) {
  ADS* ads = ADS::Instance(world);
  if (!ads || !ads->bannerView() || !ads->bannerView()->view()) return false;
  Transform* strip = ads->bannerView()->view()->transform().Find("Strip");
  auto* r = strip ? strip->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!r || !strip->gameObject().activeInHierarchy()) return false;
  Rect s = r->screenRect();
  if (s.center().y < float(world.screenSize.y) / 2) return false;
  edge = s.min.y;
  return true;
}

void HudItem::OnStart() {
  if (auto* rect = gameObject().GetComponent<RectTransform>())
    authoredY_ = rect->anchoredPosition.y;
  started_ = true;
}

void HudItem::OnLateFrame() {
  bool on = InPlay(world());
  if (auto* group = gameObject().GetComponent<CanvasGroup>()) {
    group->alpha = on ? 1.0f : 0.0f;
    group->interactable = on;
    group->blocksRaycasts = on;
  }
  KeepBelowStrip();
}

void HudItem::KeepBelowStrip() {
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect || !started_) return;
  UiPlacement place = ui::Place(gameObject());
  float scale = place.scale.y;
  float edge = 0;
  if (scale <= 0 || !TopStripEdge(world(), edge)) {
    rect->anchoredPosition.y = authoredY_;
    return;
  }
  // Where the top would be at the authored place, and how far down it must go from there.
  float top = place.ScreenRect().max.y + (authoredY_ - rect->anchoredPosition.y) * scale;
  float limit = edge - bannerMargin * scale;
  rect->anchoredPosition.y = authoredY_ - std::max(0.0f, (top - limit) / scale);
}

}  // namespace fw::game
