// The advertising component: one instance for the whole run, every ad event in the debug log.
#include "game/services/ADS.h"

#include "engine/ads/AdService.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/ServicesSettings.h"

namespace fw::game {

// Runs the ads of one world from a single surviving component. OnCreate copies the settings,
// starts the service and registers the instance; the service's completion then creates the
// interstitial and the banner. After that, Ad shows what has loaded and asks for a replacement,
// reusing the same interstitial object. The event handlers write to the log and change no state.
ADS::ADS() = default;

ADS::~ADS() = default;

ADS* ADS::Instance(const World& world) {
  return world.Instance<ADS>();
}

void ADS::Describe(TypeBuilder<ADS>& t) {
  t.Op("Ad", &ADS::Ad, "Shows the interstitial if one has loaded, then requests the next one")
      .Op("LoadInter", &ADS::LoadInter, "Loads a new ad into the existing interstitial")
      .Op("RequestBanner", &ADS::RequestBanner,
          "Creates the banner at the top at full width and loads it")
      .Op("RequestInter", &ADS::RequestInter,
          "Creates the interstitial, subscribes to its events and loads it");
}

void ADS::OnCreate() {
  // The identifiers are kept in members because the requests that use them run later, from the
  // completion, when this local copy is gone.
  ServicesSettings s = ServicesSettings::Of(world());
  m_BannerId = s.bannerId;
  m_InterId = s.interstitialId;
  house_ = s.houseAds;
  // The completion holds a handle, not the component: a duplicate destroys itself before the
  // service is ready, and only the instance that stays may put ads on the screen.
  ads::AdService::Of(world()).Initialize(house_,
                                         [self = Ref<ADS>(this)](const ads::InitializationStatus&) {
                                           if (!self || Instance(self->world()) != self.get())
                                             return;
                                           self->RequestInter();
                                           self->RequestBanner();
                                         });
  if (Instance(world())) {
    world().Destroy(*this);
    return;
  }
  // Registration has to come before the completion runs: the callback compares itself with the
  // registered instance and requests nothing if they differ.
  world().SetInstance(*this);
  world().KeepAcrossScenes(gameObject());
}

void ADS::Ad() {
  if (!interstitial) return;
  if (interstitial->IsLoaded()) interstitial->Show();
  // Runs whether or not an ad was shown, so an earlier load that failed gets another try here.
  LoadInter();
}

void ADS::LoadInter() {
  if (!interstitial) return;
  interstitial->LoadAd(ads::AdRequest::Builder().Build());
}

void ADS::RequestBanner() {
  // Assigning to the owning pointer destroys a banner left from an earlier call, so one view is
  // held at a time.
  m_BannerView = ads::AdService::Of(world()).CreateBannerView(m_BannerId, ads::AdSize::SmartBanner,
                                                              ads::AdPosition::Top);
  m_BannerView->LoadAd(ads::AdRequest::Builder().Build());
}

// Each call builds a new ad object and subscribes to it once. LoadInter keeps that object, so its
// reloads need no new subscriptions and no event is logged twice.
void ADS::RequestInter() {
  interstitial = ads::AdService::Of(world()).CreateInterstitial(m_InterId);
  // The ad object dies with this component, so its handlers never outlive it.
  interstitial->OnAdLoaded += [this](auto& s, auto& a) { HandleOnAdLoaded(s, a); };
  interstitial->OnAdFailedToLoad += [this](auto& s, auto& a) { HandleOnAdFailedToLoad(s, a); };
  interstitial->OnAdOpening += [this](auto& s, auto& a) { HandleOnAdOpened(s, a); };
  interstitial->OnAdClosed += [this](auto& s, auto& a) { HandleOnAdClosed(s, a); };
  interstitial->OnAdFailedToShow += [this](auto& s, auto& a) { HandeOnAdFailedShow(s, a); };
  // Loading comes last so that the handlers are in place for whatever event the load raises.
  interstitial->LoadAd(ads::AdRequest::Builder().Build());
}

void ADS::HandleOnAdLoaded(const ads::AdObject& sender, const ads::AdEventArgs&) {
  Log::Info(sender.ToString() + " Ad Loaded");
}

// There is no retry here; the next attempt comes with the next call to Ad or LoadInter.
void ADS::HandleOnAdFailedToLoad(const ads::AdObject& sender,
                                 const ads::AdFailedToLoadEventArgs& args) {
  Log::Warning(sender.ToString() + " Ad FAILURE to load, message: " + args.loadError.GetMessage());
}

void ADS::HandleOnAdOpened(const ads::AdObject& sender, const ads::AdEventArgs&) {
  Log::Info(sender.ToString() + " Ad Opened");
}

void ADS::HandleOnAdClosed(const ads::AdObject& sender, const ads::AdEventArgs&) {
  Log::Info(sender.ToString() + " Ad Closed (return to app)");
  // The cast singles out interstitials, the kind that Ad reloads. The load is requested there,
  // straight after Show, and not by this handler.
  if (dynamic_cast<const ads::InterstitialAd*>(&sender))
    Log::Info(sender.ToString() + " Ad, loading next...");
}

void ADS::HandeOnAdFailedShow(const ads::AdObject& sender, const ads::AdErrorEventArgs& args) {
  Log::Info(sender.ToString() + " Ad Failed to Show, msg: " + args.error.GetMessage());
}

}  // namespace fw::game
