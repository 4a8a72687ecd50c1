// The house banner: loads after the service's delay, then shows its strip until destroyed.
#include "engine/ads/BannerView.h"

#include <algorithm>

#include "engine/ads/AdService.h"
#include "engine/ads/HouseAdViews.h"
#include "engine/core/World.h"

namespace fw::ads {

// A load is just a due time on the service's clock: LoadAd sets it, the service's Advance call
// clears it and builds the strip, and the destructor unregisters the banner before destroying that
// strip.
BannerView::BannerView(AdService& service, std::string unitId, AdSize size, AdPosition position)
    : service_(service), unitId_(std::move(unitId)), size_(size), position_(position) {
  service_.Add(this);
}

BannerView::~BannerView() {
  service_.Remove(this);
  if (GameObject* s = view_.get()) service_.world().Destroy(*s);
}

void BannerView::LoadAd(const AdRequest&) {
  service_.CountLoad();
  // Loading again while one is pending restarts the wait.
  loadDue_ = service_.clock() + std::max(0.0f, service_.settings().loadDelay);
}

void BannerView::Advance(double now) {
  // The safe area may change under a shown strip (a window resized, a phone's bars).
  if (GameObject* v = view_.get()) FitBannerStrip(service_.world(), *v, position_);
  if (!loadDue_ || now + 1e-9 < *loadDue_) return;
  loadDue_.reset();
  if (!view_)
    view_ = Ref<GameObject>(&BuildBannerStrip(service_.world(), service_.settings(), position_));
}

// Both limits are inclusive: 400 gives 32, 720 gives 50.
float SmartBannerHeight(float heightDp) {
  if (heightDp <= 400) return 32;
  if (heightDp <= 720) return 50;
  return 90;
}

}  // namespace fw::ads
