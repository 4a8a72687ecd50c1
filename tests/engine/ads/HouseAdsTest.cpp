// The house ad service: initialisation, delayed loads, switchable failures, the banner strip
// and the interstitial panel that covers the game until its close button is pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace fw::ads {
namespace {

// Steps a world in 1/60 s frames and checks what the ad service does at chosen moments of its init
// and load delays. The interstitial's handlers append a line to a shared list of events, so a test
// compares the whole sequence in order, while taps go straight to the UI system and take effect
// without a frame between. The service must be initialised, and its load delay run out, before an
// ad can be shown. The world is declared first because the UI system and the service are both
// taken from it.
struct HouseAdsTest : ::testing::Test {
  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  AdService& service = AdService::Of(world);
  HouseAdSettings settings;
  std::vector<std::string> events;

  // Short delays keep the runs small: at 1/60 s a frame, initialising takes about 6 frames and a
  // load about 30.
  HouseAdsTest() {
    settings.initDelay = 0.1f;
    settings.loadDelay = 0.5f;
    settings.bannerLabel = "banner";
    Log::SetQuiet(true);
  }
  // The quiet switch is static and outlives the fixture, so it is put back for the tests that
  // follow.
  ~HouseAdsTest() override { Log::SetQuiet(false); }

  // Steps whole frames until the time is covered, so Run(0.05f) is 3 frames and Run(0.2f) is 12.
  // The small tolerance keeps rounding in the running sum from adding a frame when a short time is
  // a whole number of frames.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += 1.0f / 60) world.Frame(1.0f / 60);
  }
  // Runs 0.2 s against an init delay of 0.1 s, so the service is initialised on return and a test
  // can load at once.
  void Ready() {
    service.Initialize(settings, nullptr);
    Run(0.2f);
  }
  // Makes an ad whose five events write to the shared list. The handlers capture the fixture, and
  // the caller owns the ad, so letting go of the pointer destroys it. The loaded line starts with
  // the sender's own text, which is why the tests expect "InterstitialAd loaded".
  std::unique_ptr<InterstitialAd> Interstitial() {
    auto ad = service.CreateInterstitial("unit");
    ad->OnAdLoaded += [this](auto& s, auto&) { events.push_back(s.ToString() + " loaded"); };
    ad->OnAdFailedToLoad +=
        [this](auto&, auto& a) { events.push_back("failed to load: " + a.loadError.GetMessage()); };
    ad->OnAdOpening += [this](auto&, auto&) { events.push_back("opening"); };
    ad->OnAdClosed += [this](auto&, auto&) { events.push_back("closed"); };
    ad->OnAdFailedToShow +=
        [this](auto&, auto& a) { events.push_back("failed to show: " + a.error.GetMessage()); };
    return ad;
  }
  /// A game button filling the screen under everything the ads draw.
  Button& GameButton(int& clicks) {
    GameObject& canvas = world.CreateObject("Game Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& b = world.CreateObject("Game Button", &canvas.transform());
    auto& rt = b.AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the button over its whole parent, so
    // a tap at the centre hits it unless something lies above.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    b.AddComponent<Image>();
    auto& button = b.AddComponent<Button>();
    // The counter is held by reference and must outlive the last press of the button.
    button.onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }
  // Sends down and up at one point with no frame between, so a check right after the tap sees the
  // result of the press itself.
  void Tap(Vec2 at) {
    ui.Dispatch({PointerSample::Phase::Down, 0, at});
    ui.Dispatch({PointerSample::Phase::Up, 0, at});
  }
};

TEST_F(HouseAdsTest, InitialiseCallsEachHandlerOnceWhenReadyAndNeverFromInsideTheCall) {
  int first = 0, second = 0;
  service.Initialize(settings, [&](const InitializationStatus&) { ++first; });
  EXPECT_EQ(first, 0);
  Run(0.05f);
  EXPECT_EQ(first, 0);
  EXPECT_FALSE(service.initialized());
  // Now 0.15 s have passed in total, beyond the 0.1 s delay.
  Run(0.1f);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(service.initialized());

  // A later caller's settings are ignored and its handler comes on the next frame.
  HouseAdSettings other = settings;
  other.loadDelay = 9;
  service.Initialize(other, [&](const InitializationStatus&) { ++second; });
  EXPECT_EQ(second, 0);
  // A full second gives the first handler time to be called again by mistake, and the check below
  // shows it stays at one.
  Run(1.0f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(service.settings().loadDelay, 0.5f);
  // The count takes in the second call too, although its settings were ignored.
  EXPECT_EQ(service.initializeCalls(), 2);
}

TEST_F(HouseAdsTest, TheClockRunsOnRealTimeAndStandsStillInTheBackground) {
  int done = 0;
  world.time.timeScale = 0;  // a stopped game does not stop the ads
  service.Initialize(settings, [&](const InitializationStatus&) { ++done; });
  Run(0.2f);
  EXPECT_EQ(done, 1);

  auto ad = Interstitial();
  ad->LoadAd(AdRequest::Builder().Build());
  world.Pause(true);
  // Two seconds would cover the 0.5 s load four times over, so a clock that ran while paused would
  // show here as a loaded ad.
  Run(2.0f);
  EXPECT_FALSE(ad->IsLoaded());
  world.Pause(false);
  Run(0.6f);
  EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(HouseAdsTest, AShownInterstitialCoversTheGameUntilItsCloseButtonIsPressed) {
  int gameClicks = 0;
  GameButton(gameClicks);
  Ready();
  auto ad = Interstitial();
  ad->LoadAd(AdRequest::Builder().Build());
  // At 0.4 s the 0.5 s load is still under way; the 0.2 s further down take it past the end.
  Run(0.4f);
  EXPECT_FALSE(ad->IsLoaded());
  Run(0.2f);
  ASSERT_TRUE(ad->IsLoaded());
  EXPECT_EQ(events, std::vector<std::string>{"InterstitialAd loaded"});

  ad->Show();
  EXPECT_TRUE(ad->showing());
  EXPECT_FALSE(ad->IsLoaded());  // a shown ad is used up
  EXPECT_EQ(service.showing(), ad.get());
  ASSERT_NE(service.closeButton(), nullptr);
  // The middle of the 540 by 960 screen, covered by the game button and, while the ad is up, by
  // its panel.
  Vec2 centre{270, 480};
  Tap(centre);
  Run(1.0f);
  EXPECT_EQ(gameClicks, 0) << "the game must not be reachable under the ad";
  EXPECT_TRUE(ad->showing()) << "only the close button closes the ad";

  Rect close = service.closeButton()->GetComponent<RectTransform>()->screenRect();
  // Screen y grows upwards, so the top fifth starts at 768.
  EXPECT_GT(close.min.y, 960 * 0.8f) << "the close button sits at the top";
  Tap(close.center());
  EXPECT_FALSE(ad->showing());
  EXPECT_EQ(service.closeButton(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"InterstitialAd loaded", "opening", "closed"}));
  // No frame has run since the close button was pressed, so the panel must stop taking taps at
  // once, even though its object is looked for as gone after a few more frames.
  Tap(centre);
  EXPECT_EQ(gameClicks, 1) << "the game is reachable again in the same frame";
  Run(0.1f);
  EXPECT_EQ(world.Find("HouseAd Interstitial"), nullptr);
}

TEST_F(HouseAdsTest, FailuresOfLoadAndShowAreReportedThroughTheEvents) {
  struct Case {
    const char* what;
    bool failLoad, failShow, showTwice;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a load that fails leaves nothing to show",
       true,
       false,
       false,
       {"failed to load: No fill: house ad loads are set to fail",
        "failed to show: The ad has not loaded"}},
      {"a show that fails uses the ad up",
       false,
       true,
       false,
       {"InterstitialAd loaded", "failed to show: House ad shows are set to fail"}},
      {"a second show while one is on screen fails",
       false,
       false,
       true,
       {"InterstitialAd loaded", "opening", "InterstitialAd loaded",
        "failed to show: An ad is already on screen"}},
  };
  // One service serves the three cases, so each sets both failure switches again and clears the
  // events before it starts.
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    service.settings().failLoad = c.failLoad;
    service.settings().failShow = c.failShow;
    auto ad = Interstitial();
    ad->LoadAd(AdRequest::Builder().Build());
    Run(0.6f);
    ad->Show();
    if (c.showTwice) {
      // Loads again while the first show is still on screen. The load itself succeeds, and the
      // second show is what gets refused.
      ad->LoadAd(AdRequest::Builder().Build());
      Run(0.6f);
      ad->Show();
    }
    EXPECT_EQ(events, c.expected);
    // A show refused because another ad is on screen keeps the ready ad for later.
    EXPECT_EQ(ad->IsLoaded(), c.showTwice);
    // Only the third case ends with the panel up, from its first show; a failed load or a failed
    // show puts nothing on screen.
    EXPECT_EQ(ad->showing(), c.showTwice);
  }
}

TEST_F(HouseAdsTest, ANewLoadReplacesOneUnderWayAndDropsAReadyAd) {
  Ready();
  auto ad = Interstitial();
  ad->LoadAd(AdRequest::Builder().Build());
  // The first load would end at 0.5 s but is replaced at 0.3 s. The second then ends at 0.8 s, so
  // the list is empty at 0.6 s and holds one line at 0.9 s.
  Run(0.3f);
  ad->LoadAd(AdRequest::Builder().Build());
  Run(0.3f);
  EXPECT_TRUE(events.empty()) << "the first load was replaced before it completed";
  Run(0.3f);
  EXPECT_EQ(events.size(), 1u);
  ASSERT_TRUE(ad->IsLoaded());
  // Asking for a new load gives up the ready ad at once, before the new one has arrived.
  ad->LoadAd(AdRequest::Builder().Build());
  EXPECT_FALSE(ad->IsLoaded());
  // Replaced loads count as requests too.
  EXPECT_EQ(service.loadsRequested(), 3);
}

TEST_F(HouseAdsTest, TheBannerIsAFullWidthStripAtTheTopThatOutlivesSceneChanges) {
  Ready();
  auto banner = service.CreateBannerView("unit", AdSize::SmartBanner, AdPosition::Top);
  banner->LoadAd(AdRequest::Builder().Build());
  Run(0.4f);
  EXPECT_EQ(service.bannersShown(), 0);
  Run(0.2f);
  ASSERT_EQ(service.bannersShown(), 1);
  Transform* found = banner->view()->transform().Find("Strip");
  ASSERT_NE(found, nullptr);
  GameObject* strip = &found->gameObject();
  Rect r = strip->GetComponent<RectTransform>()->screenRect();
  // A 540x960 screen is 360 by 640 units: a 50-unit smart banner, 75 pixels high.
  EXPECT_NEAR(r.min.x, 0, 1e-3f);
  EXPECT_NEAR(r.max.x, 540, 1e-3f);
  EXPECT_NEAR(r.max.y, 960, 1e-3f);
  EXPECT_NEAR(r.height(), 75, 1e-3f);
  // The strip spans y 885 to 960, so a point at 940 lies on it and the ray must find the strip
  // itself.
  EXPECT_EQ(ui.Raycast({270, 940}), strip);

  world.ClearScene();
  Run(0.1f);
  EXPECT_EQ(service.bannersShown(), 1);
  // The banner lives as long as its handle: clearing the scene left it up, letting go of the
  // handle takes it down.
  banner.reset();
  Run(0.1f);
  EXPECT_EQ(world.Find("HouseAd Banner"), nullptr);
}

TEST_F(HouseAdsTest, UnderANotchTheStripAndTheCloseButtonKeepInsideTheSafeArea) {
  // On the 540 by 960 screen these insets leave x from 15 to 525 and y from 30 to 900.
  world.safeInsets = {60, 15, 30, 15};  // top, right, bottom, left
  Ready();
  auto banner = service.CreateBannerView("unit", AdSize::SmartBanner, AdPosition::Top);
  banner->LoadAd(AdRequest::Builder().Build());
  Run(0.7f);
  ASSERT_NE(banner->view(), nullptr);
  Rect strip = banner->view()
                   ->transform()
                   .Find("Strip")
                   ->gameObject()
                   .GetComponent<RectTransform>()
                   ->screenRect();
  Rect edge = banner->view()
                  ->transform()
                  .Find("Edge")
                  ->gameObject()
                  .GetComponent<RectTransform>()
                  ->screenRect();
  EXPECT_NEAR(strip.max.y, 900, 1e-3f) << "just under the notch";
  EXPECT_NEAR(strip.height(), 75, 1e-3f);
  EXPECT_NEAR(strip.min.x, 15, 1e-3f);
  EXPECT_NEAR(strip.max.x, 525, 1e-3f);
  // The strip's colour goes on to the screen's top edge over the whole width.
  EXPECT_NEAR(edge.min.y, 900, 1e-3f);
  EXPECT_NEAR(edge.max.y, 960, 1e-3f);
  EXPECT_NEAR(edge.min.x, 0, 1e-3f);
  EXPECT_NEAR(edge.max.x, 540, 1e-3f);
  // The safe area changes under a shown strip (a window resized): the strip follows.
  world.safeInsets = {};
  Run(0.1f);
  strip = banner->view()
              ->transform()
              .Find("Strip")
              ->gameObject()
              .GetComponent<RectTransform>()
              ->screenRect();
  EXPECT_NEAR(strip.max.y, 960, 1e-3f);
  EXPECT_NEAR(strip.min.x, 0, 1e-3f);

  // The insets were cleared for the strip, so they are set again before the interstitial is shown.
  world.safeInsets = {60, 15, 30, 15};
  auto ad = Interstitial();
  ad->LoadAd(AdRequest::Builder().Build());
  Run(0.7f);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  ASSERT_NE(service.closeButton(), nullptr);
  Rect close = service.closeButton()->GetComponent<RectTransform>()->screenRect();
  EXPECT_LE(close.max.y, 900 + 1e-3f) << "the close button under the notch";
  EXPECT_LE(close.max.x, 525 + 1e-3f);
}

// Takes one screen height for each of three banner heights; 640 is the height in units of the
// 960-pixel screen used above.
TEST(SmartBanner, HeightFollowsTheScreenHeight) {
  EXPECT_EQ(SmartBannerHeight(380), 32);
  EXPECT_EQ(SmartBannerHeight(640), 50);
  EXPECT_EQ(SmartBannerHeight(800), 90);
}

TEST_F(HouseAdsTest, AnInterstitialDestroyedOnScreenTakesItsPanelWithItAndALatePressIsHarmless) {
  Ready();
  auto ad = Interstitial();
  ad->LoadAd(AdRequest::Builder().Build());
  Run(0.6f);
  ad->Show();
  // Fetched before the ad is destroyed, because the press below needs the button of a panel whose
  // ad is already gone.
  Button* close = service.closeButton()->GetComponent<Button>();
  ad.reset();
  close->Press();  // the same frame: the panel is still there until its end
  Run(0.1f);
  EXPECT_EQ(world.Find("HouseAd Interstitial"), nullptr);
  EXPECT_EQ(service.showing(), nullptr);
}

}  // namespace
}  // namespace fw::ads
