// The in-play items' visibility and their place on the free part of the screen.
#include "game/ui/HudItem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/player/GamePlay.h"
#include "game/ui/AimCue.h"
#include "game/ui/ScreenArea.h"

namespace fw::game {

void HudItem::Describe(TypeBuilder<HudItem>& t) {
  t.Field("bannerMargin", &HudItem::bannerMargin,
          "Canvas units left between the top of the free area (the ad strip's lower edge, the "
          "safe area's top) and the item's top");
}

bool HudItem::InPlay(const World& world) {
  const GamePlay* play = GamePlay::Current(world);
  if (!play || !play->start || play->death || play->IsFinished()) return false;
  return !AimCue::PanelShown(world);
}

void HudItem::OnStart() {
  if (auto* rect = gameObject().GetComponent<RectTransform>()) authored_ = rect->anchoredPosition;
  started_ = true;
}

void HudItem::OnLateFrame() {
  bool on = InPlay(world());
  if (auto* group = gameObject().GetComponent<CanvasGroup>()) {
    group->alpha = on ? 1.0f : 0.0f;
    group->interactable = on;
    group->blocksRaycasts = on;
  }
  KeepOnFreeArea();
}

void HudItem::KeepOnFreeArea() {
  if (!started_) return;
  // The free area (the safe area less the ad strip), with the margin under its top edge.
  Rect area = screen::Free(world());
  float scale = std::abs(ui::Place(gameObject()).scale.y);
  area.max.y = std::max(area.min.y, area.max.y - bannerMargin * scale);
  screen::KeepInside(gameObject(), authored_, area);
}

}  // namespace fw::game
