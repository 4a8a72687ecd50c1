// The advertising component: initialises the ad service, then keeps a banner at the top of the
// screen and an interstitial ready to offer when the player moves on from a won or failed level.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class ADS final : public Component {
 public:
  static constexpr const char* TypeName = "ADS";

  /// The single instance of `world`: the first ADS created there. Null until one exists, and
  /// again once it is destroyed (the world ends).
  static ADS* Instance(const World& world);

  ADS();
  ~ADS() override;

  static void Describe(TypeBuilder<ADS>& t);

  /// Takes the two ad unit identifiers from the services settings, then starts the service.
  void OnCreate() override;

  /// Shows the interstitial if one has loaded, then requests the next one. Before the service
  /// is ready there is no interstitial and this does nothing.
  void Ad();
  /// Loads a new ad into the existing interstitial.
  void LoadInter();
  /// Creates the banner at the top at full width and loads it.
  void RequestBanner();
  /// Creates the interstitial, subscribes to its events and loads it.
  void RequestInter();

  void HandleOnAdLoaded(const ads::AdObject& sender, const ads::AdEventArgs& args);
  void HandleOnAdFailedToLoad(const ads::AdObject& sender,
                              const ads::AdFailedToLoadEventArgs& args);
  void HandleOnAdOpened(const ads::AdObject& sender, const ads::AdEventArgs& args);
  void HandleOnAdClosed(const ads::AdObject& sender, const ads::AdEventArgs& args);
  void HandeOnAdFailedShow(const ads::AdObject& sender, const ads::AdErrorEventArgs& args);

  /// The ad objects, for the autopilot and tests; null before the service is ready.
  ads::InterstitialAd* interstitialAd() const { return interstitial.get(); }
  ads::BannerView* bannerView() const { return m_BannerView.get(); }

 private:
  std::unique_ptr<ads::BannerView> m_BannerView;
  std::string m_BannerId;
  std::unique_ptr<ads::InterstitialAd> interstitial;
  std::string m_InterId;
  ads::HouseAdSettings house_;
};

}  // namespace fw::game
