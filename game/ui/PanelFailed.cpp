// Failed panel button wiring.
#include "game/ui/PanelFailed.h"

#include "engine/core/Fields.h"
#include "game/ui/PanelButtons.h"

namespace fw::game {

void PanelFailed::Describe(TypeBuilder<PanelFailed>& t) {
  t.Field("panel", &PanelFailed::panel, "The panel it drives")
      .Field("buttonRestart", &PanelFailed::buttonRestart, "The restart button")
      .Op("HandleButtonRestartClick", &PanelFailed::HandleButtonRestartClick,
          "The restart button's press: an interstitial may show, then the level restarts");
}

void PanelFailed::OnEnable() {
  // Runs at each enable, so a button switched off in the meantime is back when the panel is shown
  // again.
  if (Button* b = buttonRestart.get()) b->gameObject().SetActive(true);
}

void PanelFailed::OnStart() {
  // The id is kept for OnDestroyed; it is 0 when no button is set.
  listener_ = SubscribeClick(*this, buttonRestart, &PanelFailed::HandleButtonRestartClick);
}

void PanelFailed::OnDestroyed() {
  // With id 0, as when OnStart never ran, nothing is removed.
  UnsubscribeClick(buttonRestart, listener_);
}

void PanelFailed::HandleButtonRestartClick() {
  OfferInterstitial(world());
}

}  // namespace fw::game
