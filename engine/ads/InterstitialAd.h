// A full-screen ad of the house service. It loads after a short delay and, when shown, covers
// the game with a panel that takes every pointer until the player presses its close button.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/Ref.h"

namespace fw {
class GameObject;
}

namespace fw::ads {

class AdService;

class InterstitialAd final : public AdObject {
 public:
  InterstitialAd(AdService& service, std::string unitId);
  ~InterstitialAd() override;
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  // ---- Events, raised with this ad as sender ----
  AdEvent<AdEventArgs> OnAdLoaded;
  AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  AdEvent<AdEventArgs> OnAdOpening;
  AdEvent<AdEventArgs> OnAdClosed;
  AdEvent<AdErrorEventArgs> OnAdFailedToShow;

  /// Starts a load; loadDelay real seconds later it raises loaded (or failed to load). A new
  /// load drops an ad that is ready and replaces one still under way.
  void LoadAd(const AdRequest& request);
  /// True when an ad is ready to show.
  bool IsLoaded() const { return loaded_; }
  /// Covers the game with the ad (raises opening), or raises failed to show when none is ready,
  /// one is already on screen or show failures are switched on. A shown ad is used up.
  void Show();
  /// What the close button does: takes the ad off the screen and raises closed.
  void Close();
  bool showing() const { return showing_; }
  bool loading() const { return loadDue_.has_value(); }
  /// The panel's close button while the ad is on screen, or null.
  GameObject* closeButton() const { return closeButton_.get(); }
  GameObject* panel() const { return panel_.get(); }
  const std::string& unitId() const { return unitId_; }

  std::string ToString() const override { return "InterstitialAd"; }

 private:
  friend class AdService;
  void Advance(double now);
  void TakeDown();

  AdService& service_;
  std::string unitId_;
  std::optional<double> loadDue_;
  bool loaded_ = false;
  bool showing_ = false;
  Ref<GameObject> panel_;
  Ref<GameObject> closeButton_;
  // The close button's listener holds this weakly, so a press after the ad is gone does nothing.
  std::shared_ptr<InterstitialAd*> self_;
};

}  // namespace fw::ads
