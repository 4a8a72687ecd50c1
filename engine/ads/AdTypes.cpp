// How the house ads' settings are written in data.
#include "engine/ads/AdTypes.h"

#include "engine/core/Fields.h"

namespace fw::ads {

// Ties each house ad setting's key in data to its struct member and a line of help text. Nothing
// here sets a value or checks a range: the defaults are the member initialisers, and a negative
// loadDelay is raised to zero where BannerView and InterstitialAd compute when a load is due.
void HouseAdSettings::Describe(TypeBuilder<HouseAdSettings>& t) {
  t.Field("initDelay", &HouseAdSettings::initDelay,
          "Real seconds from the first initialise to the service being ready")
      .Field("loadDelay", &HouseAdSettings::loadDelay,
             "Real seconds an interstitial or a banner takes to load")
      .Field("failLoad", &HouseAdSettings::failLoad,
             "Every interstitial load ends in a failure to load")
      .Field("failShow", &HouseAdSettings::failShow,
             "Every show of a loaded interstitial ends in a failure to show")
      .Field("bannerLabel", &HouseAdSettings::bannerLabel,
             "What the banner strip and the interstitial panel say")
      .Field("interstitialTitle", &HouseAdSettings::interstitialTitle,
             "The interstitial panel's title")
      .Field("interstitialBody", &HouseAdSettings::interstitialBody,
             "The interstitial panel's text under its title");
}

}  // namespace fw::ads
