// Failed panel button wiring.
#include "game/ui/PanelFailed.h"

#include "engine/core/Fields.h"
#include "game/ui/PanelButtons.h"

namespace fw::game {

void PanelFailed::Describe(TypeBuilder<PanelFailed>& t) {
  t.Field("panel", &PanelFailed::panel)
      .Field("buttonRestart", &PanelFailed::buttonRestart)
      .Op("HandleButtonRestartClick", &PanelFailed::HandleButtonRestartClick);
}

void PanelFailed::OnEnable() {
  if (Button* b = buttonRestart.get()) b->gameObject().SetActive(true);
}

void PanelFailed::OnStart() {
  listener_ = SubscribeClick(*this, buttonRestart, &PanelFailed::HandleButtonRestartClick);
}

void PanelFailed::OnDestroyed() {
  UnsubscribeClick(buttonRestart, listener_);
}

void PanelFailed::HandleButtonRestartClick() {
  OfferInterstitial(world());
}

}  // namespace fw::game
