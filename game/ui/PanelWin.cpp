// Won panel button wiring.
#include "game/ui/PanelWin.h"

#include "engine/core/Fields.h"
#include "game/ui/PanelButtons.h"

namespace fw::game {

void PanelWin::Describe(TypeBuilder<PanelWin>& t) {
  t.Field("panel", &PanelWin::panel)
      .Field("buttonNext", &PanelWin::buttonNext)
      .Op("HandleButtonNextClick", &PanelWin::HandleButtonNextClick);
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
