// The account settings of the two outside services (the ad unit identifiers and the
// attribution key) and how the house ads behave, from assets/settings/Services.json with the
// environment taking precedence. No account value is ever written in code.
#pragma once

#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/FieldsFwd.h"

namespace fw {
class World;
}

namespace fw::game {

struct ServicesSettings : Asset {
  static constexpr const char* TypeName = "ServicesSettings";
  /// Where the settings live below the asset folder.
  static constexpr const char* kAssetName = "settings/Services";

  /// Ad unit identifiers issued by the advertising account, one per placement.
  std::string bannerId;
  std::string interstitialId;
  /// The attribution account's key: 32 capital letters or digits. A secret: log only masked.
  std::string attributionKey;
  /// How the house ads load, fail and read.
  ads::HouseAdSettings houseAds;

  ServicesSettings() = default;
  ServicesSettings(const ServicesSettings&) = default;
  ServicesSettings& operator=(const ServicesSettings&) = default;

  static void Describe(TypeBuilder<ServicesSettings>& t);

  /// The settings in force in `world`: the asset (if the world has an asset store and the file
  /// loads), then the environment: FISTWAY_AD_BANNER_ID, FISTWAY_AD_INTERSTITIAL_ID,
  /// FISTWAY_ATTRIBUTION_KEY, FISTWAY_ADS_FAIL_LOAD and FISTWAY_ADS_FAIL_SHOW (1/true or 0/false).
  static ServicesSettings Of(const World& world);
};

}  // namespace fw::game
