// The house advertising service: its clock, initialisation and the delivery of load results.
#include "engine/ads/AdService.h"

#include <algorithm>

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/core/World.h"

namespace fw::ads {

// Drives advertising from one clock that Input moves forward by each unpaused frame's unscaled
// time. Initialize only queues its handler and sets a deadline; Input later marks the service
// ready, runs the queued handlers and then advances the listed banners and interstitials with the
// same clock value. The service lists ads by raw pointer, while the caller owns the objects that
// the Create methods return.
AdService::AdService(World& world) : world_(world) {}

AdService::~AdService() = default;

AdService& AdService::Of(World& world) {
  if (auto* s = world.GetSystem<AdService>()) return *s;
  return world.AddSystem<AdService>(world);
}

AdService* AdService::Find(const World& world) {
  return world.GetSystem<AdService>();
}

void AdService::Initialize(const HouseAdSettings& settings, InitHandler done) {
  ++initializeCalls_;
  if (!started_) {
    started_ = true;
    settings_ = settings;
    // The deadline is on the service's own clock: at clock 2.0 a delay of 0.5 gives 2.5, and a
    // negative delay counts as zero.
    readyAt_ = clock_ + std::max(0.0f, settings.initDelay);
  }
  if (done) waiting_.push_back(std::move(done));
}

std::unique_ptr<BannerView> AdService::CreateBannerView(std::string unitId, AdSize size,
                                                        AdPosition position) {
  return std::make_unique<BannerView>(*this, std::move(unitId), size, position);
}

std::unique_ptr<InterstitialAd> AdService::CreateInterstitial(std::string unitId) {
  return std::make_unique<InterstitialAd>(*this, std::move(unitId));
}

InterstitialAd* AdService::showing() const {
  for (auto* i : interstitials_)
    if (i->showing()) return i;
  return nullptr;
}

GameObject* AdService::closeButton() const {
  InterstitialAd* i = showing();
  return i ? i->closeButton() : nullptr;
}

int AdService::bannersShown() const {
  return int(std::count_if(banners_.begin(), banners_.end(),
                           [](const BannerView* b) { return b->loaded(); }));
}

void AdService::Remove(BannerView* b) {
  std::erase(banners_, b);
}
void AdService::Remove(InterstitialAd* i) {
  std::erase(interstitials_, i);
}

void AdService::Input() {
  // Returning before the clock moves also holds back waiting handlers and every ad's Advance.
  if (world_.paused()) return;
  clock_ += world_.time.unscaledDeltaTime;

  // The small tolerance lets a sum of frame times that rounds just short, such as 0.4999999995
  // against 0.5, still count as due.
  if (started_ && !ready_ && clock_ + 1e-9 >= readyAt_) ready_ = true;
  if (ready_ && !waiting_.empty()) {
    // Handlers create ad objects and may initialise again: take the list first.
    auto due = std::move(waiting_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly; handlers queued
    // during the loop wait for the next Input.
    waiting_.clear();
    for (auto& done : due) {
      // One handler's exception must not keep the rest from being called.
      try {
        done(InitializationStatus{});
      } catch (const std::exception& e) {
        Log::Warning(std::string("ad initialise completion failed: ") + e.what());
      }
    }
  }

  // Handlers of these events may create or destroy ads: walk a copy and skip the departed.
  auto banners = banners_;
  // The pointer is looked up in the live list before it is dereferenced, and ads added meanwhile
  // are first advanced next frame.
  for (auto* b : banners)
    if (std::find(banners_.begin(), banners_.end(), b) != banners_.end()) b->Advance(clock_);
  auto interstitials = interstitials_;
  for (auto* i : interstitials)
    if (std::find(interstitials_.begin(), interstitials_.end(), i) != interstitials_.end())
      i->Advance(clock_);
}

}  // namespace fw::ads
