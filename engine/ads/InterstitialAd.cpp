// The house interstitial: a delayed load that may be made to fail, and a full-screen panel
// that stays until its close button is pressed.
#include "engine/ads/InterstitialAd.h"

#include <algorithm>

#include "engine/ads/AdService.h"
#include "engine/ads/HouseAdViews.h"
#include "engine/core/World.h"

namespace fw::ads {

InterstitialAd::InterstitialAd(AdService& service, std::string unitId)
    : service_(service),
      unitId_(std::move(unitId)),
      self_(std::make_shared<InterstitialAd*>(this)) {
  service_.Add(this);
}

InterstitialAd::~InterstitialAd() {
  service_.Remove(this);
  // This may run while the world itself is torn down: only ask for the panel's destruction.
  showing_ = false;
  if (GameObject* p = panel_.get()) service_.world().Destroy(*p);
}

void InterstitialAd::LoadAd(const AdRequest&) {
  service_.CountLoad();
  loaded_ = false;
  loadDue_ = service_.clock() + std::max(0.0f, service_.settings().loadDelay);
}

void InterstitialAd::Advance(double now) {
  if (!loadDue_ || now + 1e-9 < *loadDue_) return;
  loadDue_.reset();
  if (service_.settings().failLoad) {
    OnAdFailedToLoad.Raise(*this, {AdError("No fill: house ad loads are set to fail")});
    return;
  }
  loaded_ = true;
  OnAdLoaded.Raise(*this, {});
}

void InterstitialAd::Show() {
  if (showing_) {
    OnAdFailedToShow.Raise(*this, {AdError("An ad is already on screen")});
    return;
  }
  if (!loaded_) {
    OnAdFailedToShow.Raise(*this, {AdError("The ad has not loaded")});
    return;
  }
  loaded_ = false;
  if (service_.settings().failShow) {
    OnAdFailedToShow.Raise(*this, {AdError("House ad shows are set to fail")});
    return;
  }
  std::weak_ptr<InterstitialAd*> weak = self_;
  InterstitialPanel p = BuildInterstitialPanel(service_.world(), service_.settings(), [weak] {
    if (auto self = weak.lock()) (*self)->Close();
  });
  panel_ = p.root;
  closeButton_ = p.closeButton;
  showing_ = true;
  OnAdOpening.Raise(*this, {});
}

void InterstitialAd::Close() {
  if (!showing_) return;
  TakeDown();
  OnAdClosed.Raise(*this, {});
}

void InterstitialAd::TakeDown() {
  showing_ = false;
  // Hidden at once, so the rest of this frame already reaches the game again.
  if (GameObject* p = panel_.get()) {
    p->SetActive(false);
    service_.world().Destroy(*p);
  }
  panel_.reset();
  closeButton_.reset();
}

}  // namespace fw::ads
