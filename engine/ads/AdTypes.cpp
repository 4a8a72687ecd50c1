// How the house ads' settings are written in data.
#include "engine/ads/AdTypes.h"

#include "engine/core/Fields.h"

namespace fw::ads {

void HouseAdSettings::Describe(TypeBuilder<HouseAdSettings>& t) {
  t.Field("initDelay", &HouseAdSettings::initDelay)
      .Field("loadDelay", &HouseAdSettings::loadDelay)
      .Field("failLoad", &HouseAdSettings::failLoad)
      .Field("failShow", &HouseAdSettings::failShow)
      .Field("bannerLabel", &HouseAdSettings::bannerLabel)
      .Field("interstitialTitle", &HouseAdSettings::interstitialTitle)
      .Field("interstitialBody", &HouseAdSettings::interstitialBody);
}

}  // namespace fw::ads
