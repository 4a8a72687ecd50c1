// The services settings: the shipped file loads with well-formed sample values, and the
// environment takes precedence over the file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/attribution/Attribution.h"
#include "engine/core/Log.h"
#include "game/services/ServicesSettings.h"
#include "tests/game/services/ServicesScene.h"

namespace fw::game {
namespace {

// The environment variable wins whenever it is set, even to an empty text; otherwise the path
// comes from the source folder compiled into the test.
std::string AssetRoot() {
  if (const char* a = std::getenv("FISTWAY_ASSETS")) return a;
  return std::string(FISTWAY_SOURCE_DIR) + "/assets";
}

TEST(ServicesSettings, TheShippedFileHoldsSampleIdsAndAWellFormedKey) {
  // The type has to be registered before the load, because the settings file refers to it by name.
  Registry::Default().Add<ServicesSettings>();
  World world;
  Assets assets(world, AssetRoot());
  std::vector<DataError> errors;
  auto s = assets.Load<ServicesSettings>(ServicesSettings::kAssetName, &errors);
  // The first error is added to the message only if there is one, since front() on an empty list
  // is undefined.
  ASSERT_TRUE(s) << (errors.empty() ? "" : errors.front().ToString());
  EXPECT_FALSE(s->bannerId.empty());
  EXPECT_FALSE(s->interstitialId.empty());
  EXPECT_NE(s->bannerId, s->interstitialId);
  EXPECT_TRUE(attribution::Attribution::IsWellFormedKey(s->attributionKey));
  EXPECT_FALSE(s->houseAds.failLoad);
  EXPECT_FALSE(s->houseAds.failShow);
  EXPECT_GT(s->houseAds.loadDelay, 0);
  EXPECT_FALSE(s->houseAds.bannerLabel.empty());
}

TEST(ServicesSettings, TheEnvironmentTakesPrecedenceOverTheFile) {
  test::ServicesScene scene;
  struct Var {
    const char* name;
    const char* value;
  };
  // The two switches use different spellings, "1" and "true", so both are shown to read as on.
  const Var vars[] = {{"FISTWAY_AD_BANNER_ID", "env/banner"},
                      {"FISTWAY_AD_INTERSTITIAL_ID", "env/interstitial"},
                      {"FISTWAY_ATTRIBUTION_KEY", "ENVKEY00000000000000000000000000"},
                      {"FISTWAY_ADS_FAIL_LOAD", "1"},
                      {"FISTWAY_ADS_FAIL_SHOW", "true"}};
  // A copy taken before any variable is set, which proves that the values below really come from
  // the environment and not from the file.
  ServicesSettings fromFile = ServicesSettings::Of(scene.world);
  EXPECT_EQ(fromFile.bannerId, "test/banner");
  EXPECT_EQ(fromFile.attributionKey, test::kTestKey);
  for (auto& v : vars) setenv(v.name, v.value, 1);
  ServicesSettings s = ServicesSettings::Of(scene.world);
  // Variables belong to the whole process, so they are removed as soon as the settings are read;
  // left in place, they would change what later tests load.
  for (auto& v : vars) unsetenv(v.name);
  EXPECT_EQ(s.bannerId, "env/banner");
  EXPECT_EQ(s.interstitialId, "env/interstitial");
  EXPECT_EQ(s.attributionKey, "ENVKEY00000000000000000000000000");
  EXPECT_TRUE(s.houseAds.failLoad);
  EXPECT_TRUE(s.houseAds.failShow);
  EXPECT_EQ(s.houseAds.loadDelay, 0.5f) << "what the environment leaves alone comes from the file";

  // A switch the environment cannot read is reported and leaves the file's value.
  LogCapture log;
  Log::SetQuiet(true);
  setenv("FISTWAY_ADS_FAIL_LOAD", "maybe", 1);
  // The scene's file does not set failLoad, so an unreadable "maybe" has to leave it off.
  EXPECT_FALSE(ServicesSettings::Of(scene.world).houseAds.failLoad);
  unsetenv("FISTWAY_ADS_FAIL_LOAD");
  Log::SetQuiet(false);
  // Exactly one warning: the bad switch is reported once, and the untouched settings add nothing.
  EXPECT_EQ(log.warnings().size(), 1u);
}

}  // namespace
}  // namespace fw::game
