// The advertising component: one instance, a banner and an interstitial once the service is
// ready, Ad() with loaded, failed and missing interstitials, and the log texts of every event.
#include <gtest/gtest.h>

#include "engine/ads/AdService.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/services/ADS.h"
#include "tests/game/services/ServicesScene.h"

namespace fw::game {
namespace {

using test::ServicesScene;

// Keeps the log quiet for the length of a test while `log` records it. The capture is a member, so
// it is in place before the constructor body silences the output and goes only after the
// destructor body has restored it.
struct ADSTest : ::testing::Test {
  ADSTest() { Log::SetQuiet(true); }
  ~ADSTest() override { Log::SetQuiet(false); }
  LogCapture log;

  size_t CountLines(std::string_view text) const {
    size_t n = 0;
    // Compares whole lines, not parts of them, and adds the result as 0 or 1.
    for (auto& line : log.texts()) n += line == text;
    return n;
  }
};

TEST_F(ADSTest, OnceTheServiceIsReadyItRequestsAnInterstitialAndATopBannerWithTheSettingsIds) {
  ServicesScene s;
  ADS& ads = s.AddAds();
  EXPECT_EQ(ADS::Instance(s.world), &ads);
  EXPECT_EQ(ads.interstitialAd(), nullptr);
  // Past the 0.1 s start delay but short of the 0.5 s load delay, so both ads have been requested
  // and neither has arrived.
  s.Run(0.2f);
  ASSERT_NE(ads.interstitialAd(), nullptr);
  ASSERT_NE(ads.bannerView(), nullptr);
  EXPECT_EQ(ads.interstitialAd()->unitId(), "test/interstitial");
  EXPECT_EQ(ads.bannerView()->unitId(), "test/banner");
  EXPECT_EQ(ads.bannerView()->position(), ads::AdPosition::Top);
  // One load for the interstitial and one for the banner; later tests count on from these two.
  EXPECT_EQ(s.service.loadsRequested(), 2);
  // Brings the total to 0.7 s. Loads requested at about 0.1 s arrive at about 0.6 s.
  s.Run(0.5f);
  EXPECT_EQ(CountLines("InterstitialAd Ad Loaded"), 1u);
  EXPECT_EQ(s.service.bannersShown(), 1);
  EXPECT_TRUE(ads.interstitialAd()->IsLoaded());
}

TEST_F(ADSTest, AdBeforeTheServiceIsReadyDoesNothing) {
  ServicesScene s;
  ADS& ads = s.AddAds();
  // No frame has run yet, so the service can't have become ready, and both calls must return
  // without a request or a log line.
  ads.Ad();
  ads.LoadInter();
  EXPECT_EQ(s.service.loadsRequested(), 0);
  EXPECT_TRUE(log.texts().empty());
  s.Run(0.2f);
  EXPECT_EQ(s.service.loadsRequested(), 2) << "the first request still comes once ready";
}

TEST_F(ADSTest, ALoadedInterstitialIsShownAndTheNextIsRequestedAtOnce) {
  ServicesScene s;
  ADS& ads = s.AddAds();
  s.Run(0.7f);
  ads.Ad();
  // The same object shows one ad and loads the next at once, so showing and loading are both true
  // here.
  EXPECT_TRUE(ads.interstitialAd()->showing());
  EXPECT_TRUE(ads.interstitialAd()->loading());
  // The two loads from the start plus the one Ad() asked for.
  EXPECT_EQ(s.service.loadsRequested(), 3);
  EXPECT_EQ(CountLines("InterstitialAd Ad Opened"), 1u);

  // The player closes it with its button; the load Ad() asked for is already under way.
  log.Clear();
  // Clearing the log first lets the next check compare the complete list, so an extra line from
  // closing would fail it.
  s.service.closeButton()->GetComponent<Button>()->Press();
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"InterstitialAd Ad Closed (return to app)",
                                                   "InterstitialAd Ad, loading next..."}));
  EXPECT_EQ(s.service.loadsRequested(), 3) << "closing requests nothing more";
  s.Run(0.6f);
  EXPECT_TRUE(ads.interstitialAd()->IsLoaded());
}

TEST_F(ADSTest, TwoQuickPressesShowOnceAndTheSecondShowsOnlyAfterTheNewLoad) {
  ServicesScene s;
  ADS& ads = s.AddAds();
  s.Run(0.7f);
  ads.Ad();
  // The first ad is on screen and its successor has not loaded, so this press shows nothing but
  // still requests: 2 + 1 + 1 = 4 loads.
  ads.Ad();
  EXPECT_EQ(CountLines("InterstitialAd Ad Opened"), 1u);
  EXPECT_EQ(s.service.loadsRequested(), 4) << "each press requests one load";
  EXPECT_TRUE(log.warnings().empty());

  s.service.closeButton()->GetComponent<Button>()->Press();
  ads.Ad();  // closed, but the new ad has not loaded yet
  EXPECT_EQ(CountLines("InterstitialAd Ad Opened"), 1u);
  s.Run(0.6f);
  ads.Ad();
  EXPECT_EQ(CountLines("InterstitialAd Ad Opened"), 2u);
}

TEST_F(ADSTest, AfterAFailedLoadAdShowsNothingAndRequestsAgain) {
  ServicesScene s(nlohmann::json{{"failLoad", true}});
  ADS& ads = s.AddAds();
  s.Run(0.7f);
  // Compares the whole list of warnings, so a second warning of any kind fails the test.
  ASSERT_EQ(
      log.warnings(),
      std::vector<std::string>{
          "InterstitialAd Ad FAILURE to load, message: No fill: house ad loads are set to fail"});
  EXPECT_FALSE(ads.interstitialAd()->IsLoaded());
  // Taken just before the press, so the check below measures only what Ad() adds.
  int before = s.service.loadsRequested();
  ads.Ad();
  EXPECT_EQ(s.service.showing(), nullptr);
  EXPECT_EQ(s.service.loadsRequested(), before + 1);
  EXPECT_EQ(CountLines("InterstitialAd Ad Opened"), 0u);

  // Once loads work again the requested one arrives and the next press shows it.
  s.service.settings().failLoad = false;
  // The load now under way was requested while loads were still set to fail. It succeeds because
  // the setting counts when the load finishes, not when it is requested.
  s.Run(0.6f);
  ads.Ad();
  EXPECT_NE(s.service.showing(), nullptr);
}

TEST_F(ADSTest, AFailedShowIsOnlyLogged) {
  ServicesScene s(nlohmann::json{{"failShow", true}});
  ADS& ads = s.AddAds();
  s.Run(0.7f);
  ads.Ad();
  EXPECT_EQ(s.service.showing(), nullptr);
  ASSERT_EQ(CountLines("InterstitialAd Ad Failed to Show, msg: House ad shows are set to fail"),
            1u);
  EXPECT_TRUE(log.warnings().empty()) << "a failure to show is information, not a warning";
  // The next load is requested even though the show failed, so a later press has an ad to try.
  EXPECT_TRUE(ads.interstitialAd()->loading());
}

TEST_F(ADSTest, ASecondADSDestroysItselfAndPutsNoSecondBannerOnTheScreen) {
  ServicesScene s;
  ADS& first = s.AddAds("First");
  // Held by Ref because this component destroys itself: the Ref then tests false, where a plain
  // reference would dangle.
  Ref<ADS> second(&s.AddAds("Second"));
  EXPECT_EQ(ADS::Instance(s.world), &first);
  EXPECT_EQ(s.service.initializeCalls(), 2) << "the second one still asked the service to start";
  s.Run(1.0f);
  EXPECT_FALSE(second);
  EXPECT_EQ(ADS::Instance(s.world), &first);
  EXPECT_EQ(s.service.bannersShown(), 1);
  EXPECT_EQ(CountLines("InterstitialAd Ad Loaded"), 1u);

  // One made later, with the service long ready, is turned away just the same.
  Ref<ADS> late(&s.AddAds("Late"));
  // The service is already running by now, so this covers a newcomer that has no start delay to
  // wait out.
  s.Run(1.0f);
  EXPECT_FALSE(late);
  EXPECT_EQ(s.service.bannersShown(), 1);
}

TEST_F(ADSTest, TheInstanceSurvivesSceneChangesAndAButtonBindingReachesAd) {
  ServicesScene s;
  std::vector<DataError> errors;
  // The component is created from its type name in the data, which works because ServicesScene
  // registers ADS before it loads anything.
  GameObject* tmpl = s.assets->LoadTemplateText(
      R"({"object": {"name": "Services", "components": [{"type": "ADS"}]}})", "services.json",
      errors);
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  GameObject& copy = s.world.Instantiate(*tmpl);
  ADS* ads = copy.GetComponent<ADS>();
  ASSERT_EQ(ADS::Instance(s.world), ads);
  s.Run(0.7f);
  // Clearing the scene has to leave this object alone; the check that follows expects the very
  // same instance, not a new one.
  s.world.ClearScene();
  ASSERT_EQ(ADS::Instance(s.world), ads);

  // Finds the method by its text name, as a button binding in data does, so renaming the operation
  // would break such bindings without a compile error.
  const Operation* op = TypeInfoOf<ADS>().FindOp("Ad");
  ASSERT_NE(op, nullptr);
  op->call(*ads, {});
  EXPECT_NE(s.service.showing(), nullptr);
}

}  // namespace
}  // namespace fw::game
