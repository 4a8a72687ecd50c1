// Reading the services' settings: the data asset first, then the environment over it.
#include "game/services/ServicesSettings.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"

namespace fw::game {
namespace {

void FromEnvironment(const char* name, std::string& value) {
  // A variable that is set but empty counts as unset, so the environment can replace a value from
  // the asset but cannot blank it.
  if (const char* v = std::getenv(name); v && *v) value = v;
}

void FromEnvironment(const char* name, bool& value) {
  const char* v = std::getenv(name);
  if (!v || !*v) return;
  std::string_view s(v);
  // The match is exact and case-sensitive: "TRUE" or "yes" leaves the value as it was and logs a
  // warning with the variable's name.
  if (s == "1" || s == "true")
    value = true;
  else if (s == "0" || s == "false")
    value = false;
  else
    Log::Warning(std::string(name) + " should be 1, true, 0 or false; ignored");
}

}  // namespace

void ServicesSettings::Describe(TypeBuilder<ServicesSettings>& t) {
  t.Field("bannerId", &ServicesSettings::bannerId, "The banner's ad unit identifier")
      .Field("interstitialId", &ServicesSettings::interstitialId,
             "The interstitial's ad unit identifier")
      .Field("attributionKey", &ServicesSettings::attributionKey,
             "The attribution service's key (never logged in the clear)")
      .Field("houseAds", &ServicesSettings::houseAds, "How the game's own ads look and behave");
}

ServicesSettings ServicesSettings::Of(const World& world) {
  ServicesSettings s;
  // Without an asset store, or when the load yields nothing, the default member values stay and
  // the environment is still read.
  if (Assets* assets = Assets::Of(world))
    if (auto loaded = assets->Load<ServicesSettings>(kAssetName)) s = *loaded;
  // These calls must follow the load, because the assignment from the asset replaces the whole
  // struct and would wipe out earlier overrides. An asset with failLoad true and
  // FISTWAY_ADS_FAIL_LOAD=0 ends up false.
  FromEnvironment("FISTWAY_AD_BANNER_ID", s.bannerId);
  FromEnvironment("FISTWAY_AD_INTERSTITIAL_ID", s.interstitialId);
  FromEnvironment("FISTWAY_ATTRIBUTION_KEY", s.attributionKey);
  FromEnvironment("FISTWAY_ADS_FAIL_LOAD", s.houseAds.failLoad);
  FromEnvironment("FISTWAY_ADS_FAIL_SHOW", s.houseAds.failShow);
  return s;
}

}  // namespace fw::game
