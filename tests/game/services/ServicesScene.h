// A tiny world for the services tests: an asset folder of its own holding only a services
// settings file (quick delays, a known key), the interface and the ad service.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/ui/UiSystem.h"
#include "game/services/ADS.h"
#include "game/services/AttributionManager.h"
#include "game/services/ServicesSettings.h"

namespace fw::test {

/// 32 capital letters and digits, ending in WXYZ so masked forms are easy to spot.
inline const std::string kTestKey = "TESTKEY0SERVICES0ATTRIBUTIONWXYZ";

struct ServicesScene {
  std::filesystem::path root;
  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  ads::AdService& service = ads::AdService::Of(world);
  std::unique_ptr<Assets> assets;

  /// `houseAds` entries replace the quick defaults.
  explicit ServicesScene(const nlohmann::json& houseAds = nlohmann::json::object()) {
    root = std::filesystem::temp_directory_path() /
           ("fistway-services-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "settings");
    nlohmann::json house = {{"initDelay", 0.1}, {"loadDelay", 0.5}, {"bannerLabel", "test"}};
    house.update(houseAds);
    nlohmann::json file = {{"type", "ServicesSettings"},
                           {"fields",
                            {{"bannerId", "test/banner"},
                             {"interstitialId", "test/interstitial"},
                             {"attributionKey", kTestKey},
                             {"houseAds", house}}}};
    std::ofstream(root / "settings" / "Services.json") << file.dump(2);
    Registry::Default().Add<game::ServicesSettings>();
    Registry::Default().Add<game::ADS>();
    Registry::Default().Add<game::AttributionManager>();
    assets = std::make_unique<Assets>(world, root.string());
    world.LendService(assets.get());
  }
  ~ServicesScene() {
    world.LendService<Assets>(nullptr);
    assets.reset();
    std::filesystem::remove_all(root);
  }

  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += 1.0f / 60) world.Frame(1.0f / 60);
  }
  game::ADS& AddAds(const char* name = "ADS") {
    return world.CreateObject(name).AddComponent<game::ADS>();
  }
};

}  // namespace fw::test
