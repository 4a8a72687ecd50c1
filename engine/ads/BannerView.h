// A banner of the house service: a labelled strip across the top (or bottom) of the screen at
// full width, drawn over the game once its load completes. It stays until it is destroyed.
#pragma once

#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/Ref.h"

namespace fw {
class GameObject;
}

namespace fw::ads {

class AdService;

class BannerView final : public AdObject {
 public:
  BannerView(AdService& service, std::string unitId, AdSize size, AdPosition position);
  ~BannerView() override;
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  /// Loads the banner; it appears loadDelay real seconds later. Loading again keeps the strip.
  void LoadAd(const AdRequest& request);
  bool loaded() const { return static_cast<bool>(view_); }
  /// The banner's canvas on screen (its "Strip" child is the strip), or null before it has loaded.
  GameObject* view() const { return view_.get(); }
  const std::string& unitId() const { return unitId_; }
  AdPosition position() const { return position_; }

  std::string ToString() const override { return "BannerView"; }

 private:
  friend class AdService;
  void Advance(double now);

  AdService& service_;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  std::optional<double> loadDue_;
  Ref<GameObject> view_;
};

/// Height of a smart banner for a screen `heightDp` density-independent units tall.
float SmartBannerHeight(float heightDp);

}  // namespace fw::ads
