// Our house advertising service: it initialises, loads ads after a short delay on the world's
// real-time clock, and puts them on screen through the interface. One per world, as a System.
//
// Nothing here is asynchronous in the threading sense: completions and load results are
// delivered in the input phase of a later frame, on the main thread, where ad objects may be
// created. The clock stands still while the program is in the background.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdTypes.h"
#include "engine/core/System.h"

namespace fw {
class World;
}  // namespace fw

namespace fw::ads {

class BannerView;
class InterstitialAd;

class AdService final : public System {
 public:
  using InitHandler = std::function<void(const InitializationStatus&)>;

  explicit AdService(World& world);
  ~AdService() override;

  /// The world's service, plugged in on first use. Install it when the world is built: adding
  /// a system while the world runs its systems' phases is not allowed.
  static AdService& Of(World& world);
  /// The world's service if it has one.
  static AdService* Find(const World& world);

  // ---- Initialise ----
  /// Starts the service and calls `done` once it is ready: initDelay real seconds after the
  /// first call, or on the next frame if it is ready already. The first call's settings are
  /// kept. `done` is never called from inside Initialize.
  void Initialize(const HouseAdSettings& settings, InitHandler done);
  bool initialized() const { return ready_; }
  /// The settings in force; tests and tools may switch failures on and off at run time.
  HouseAdSettings& settings() { return settings_; }
  const HouseAdSettings& settings() const { return settings_; }

  // ---- Ad objects (owned by the caller; they must not outlive the world) ----
  std::unique_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size,
                                               AdPosition position);
  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string unitId);

  // ---- What is on screen ----
  /// The interstitial covering the game, or null.
  InterstitialAd* showing() const;
  /// The close button of the interstitial on screen (the autopilot presses it), or null.
  GameObject* closeButton() const;
  /// Banners on screen now.
  int bannersShown() const;
  /// Loads requested of every ad of this service so far.
  int loadsRequested() const { return loadsRequested_; }
  /// Times Initialize was called.
  int initializeCalls() const { return initializeCalls_; }

  World& world() const { return world_; }
  /// Real seconds this service has run in the foreground.
  double clock() const { return clock_; }

  /// Advances the clock by the frame's real time and delivers what has come due.
  void Input() override;

 private:
  friend class BannerView;
  friend class InterstitialAd;
  void Add(BannerView* b) { banners_.push_back(b); }
  void Add(InterstitialAd* i) { interstitials_.push_back(i); }
  void Remove(BannerView* b);
  void Remove(InterstitialAd* i);
  void CountLoad() { ++loadsRequested_; }

  World& world_;
  HouseAdSettings settings_;
  bool started_ = false;
  bool ready_ = false;
  double readyAt_ = 0;
  double clock_ = 0;
  std::vector<InitHandler> waiting_;
  std::vector<BannerView*> banners_;
  std::vector<InterstitialAd*> interstitials_;
  int loadsRequested_ = 0;
  int initializeCalls_ = 0;
};

}  // namespace fw::ads
