// Won panel button wiring.
#include "game/ui/PanelWin.h"

#include "engine/core/Fields.h"
#include "game/ui/PanelButtons.h"

namespace fw::game {

// Ties the next button's press to an offer of an interstitial while the component lives: OnStart
// saves the listener id, and OnDestroyed hands it back to take the same subscription off.
void PanelWin::Describe(TypeBuilder<PanelWin>& t) {
  t.Field("panel", &PanelWin::panel, "The panel it drives")
      .Field("buttonNext", &PanelWin::buttonNext, "The next button")
      .Op("HandleButtonNextClick", &PanelWin::HandleButtonNextClick,
          "The next button's press: an interstitial may show, then the next level is built");
}

void PanelWin::OnStart() {
  listener_ = SubscribeClick(*this, buttonNext, &PanelWin::HandleButtonNextClick);
}

void PanelWin::OnDestroyed() {
  UnsubscribeClick(buttonNext, listener_);
}

void PanelWin::HandleButtonNextClick() {
  OfferInterstitial(world());
}

}  // namespace fw::game
