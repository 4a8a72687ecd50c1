// The game panels' way to the advertising service.
#include "game/ui/PanelButtons.h"

#include "game/services/ADS.h"

namespace fw::game {

void OfferInterstitial(const World& world) {
  if (ADS* ads = ADS::Instance(world))
    ads->Ad();
  else
    Log::Warning("no advertising component (ADS) in the scene: no interstitial offered");
}

}  // namespace fw::game
