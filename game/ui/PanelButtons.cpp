// The game panels' way to the advertising service.
#include "game/ui/PanelButtons.h"

#include "game/services/ADS.h"

namespace fw::game {

void OfferInterstitial() {
  if (ADS* ads = ADS::instance.get())
    ads->Ad();
  else
    Log::Warning("no advertising component (ADS) in the scene: no interstitial offered");
}

}  // namespace fw::game
