// The app scene and the level templates as shipped: the stored level is built at start, a tap
// on the start button begins the run, every level rides its path to the finish turning to its
// look points and back, and the next button builds the next level; progress outlives the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/path/Path.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/levels/LevelManagement.h"
#include "game/player/GamePlay.h"
#include "game/player/SuperPunch.h"
#include "game/services/ADS.h"
#include "game/ui/Panel.h"
#include "game/ui/ProcessorDeferredOperation.h"
#include "game/ui/UIManager.h"
#include "tests/game/levels/AppRun.h"

namespace fw::game::test {
namespace {

// Both copies come from the start itself: frame 1 leaves the first one standing, and by frame 3
// the second has taken its place. This is why the other tests run three frames before they touch
// the level; anything done to the first copy would be lost with it.
TEST_F(AppSceneTest, TheStoredLevelIsBuiltTwiceAtStartAndTheStartMenuIsShown) {
  AppRun run(save);
  run.Frames(1);
  GamePlay* first = run.play();
  ASSERT_NE(first, nullptr);
  run.Frames(2);
  GamePlay* second = run.play();
  EXPECT_NE(second, first) << "the second build replaces the first copy";
  // One child means the first copy has really gone from the tree, not merely lost its place as the
  // current one.
  EXPECT_EQ(run.levels().transform().childCount(), 1);
  // SetUp removed the save folder, so this is a first start. The count begins at 1 and the index
  // is one less, here 0.
  EXPECT_EQ(run.levels().completedLevels, 1);
  EXPECT_EQ(run.levels().CurrentLevelIndex, 0);
  EXPECT_EQ(run.levels().Levels.size(), 30u);
  EXPECT_TRUE(run.ui().panelMainMenu->gameObject().activeSelf());
  EXPECT_FALSE(run.ui().panelLevelWin->gameObject().activeSelf());
  EXPECT_FALSE(second->start);
}

TEST_F(AppSceneTest, EveryLevelCaptionFitsAPhonesWidthUpToLevel999) {
  AppRun run(save);
  run.Frames(3);
  UIManager& ui = run.ui();
  // One caption to measure: the panel it sits on, the name of its child object, and the words that
  // follow the number. "LEVEL 88" on the menu becomes "LEVEL 88 PASSED!" on the win panel.
  struct Caption {
    Ref<Panel> panel;
    const char* child;
    const char* suffix;
  } captions[] = {{ui.panelMainMenu, "LevelCaption", ""},
                  {ui.panelLevelWin, "Caption", " PASSED!"},
                  {ui.panelLevelFailed, "Caption", " FAILED!"}};
  auto* uiSystem = run.world->GetSystem<UiSystem>();
  for (IVec2 screen : {IVec2{390, 844}, IVec2{540, 960}}) {
    run.world->screenSize = screen;
    for (auto& c : captions) {
      // Shown in full, as when its panel has finished opening.
      c.panel->gameObject().SetActive(true);
      // A panel without a CanvasGroup has no alpha to set and is measured as it is.
      if (auto* group = c.panel->gameObject().GetComponent<CanvasGroup>()) group->alpha = 1;
      Transform* t = c.panel->transform().Find(c.child);
      ASSERT_NE(t, nullptr) << c.child;
      auto* text = t->gameObject().GetComponent<Text>();
      ASSERT_NE(text, nullptr);
      // Every width of number up to three digits, with the widest digits.
      for (int level : {1, 8, 10, 88, 100, 444, 888, 999}) {
        text->SetText("LEVEL " + std::to_string(level) + c.suffix);
        DrawList list;
        uiSystem->BuildDrawList(list);
        // The bounds start inside out, so a caption that draws no glyph keeps left at 1e9 and
        // right at -1e9 and fails the check below, instead of passing as a text that fits.
        float left = 1e9f, right = -1e9f;
        // The draw list holds the whole interface, so only the items whose source is this
        // caption's object widen the bounds.
        for (auto& item : list.items)
          if (item.source == &t->gameObject())
            for (auto& g : item.glyphs) {
              left = std::min(left, g.screen.min.x);
              right = std::max(right, g.screen.max.x);
            }
        ASSERT_LT(left, right) << text->text << " is drawn";
        // The glyph boxes carry a margin of a few pixels for the outline; the letters sit
        // inside them.
        EXPECT_GE(left, -2) << text->text << " at " << screen.x << " wide";
        // At 390 wide the right edge may reach 392, and the left edge may go down to -2.
        EXPECT_LE(right, float(screen.x) + 2) << text->text << " at " << screen.x << " wide";
      }
      // Hides the panel again before the next caption's panel is shown, so the three are not left
      // open over one another.
      c.panel->gameObject().SetActive(false);
    }
  }
}

TEST_F(AppSceneTest, ValidatingTheAppSceneWhileAGameRunsLeavesTheGamesManagersInPlace) {
  AppRun run(save);
  run.Frames(3);
  World& w = *run.world;
  // The managers are noted before the check so that they can be compared by address afterwards. A
  // manager made by the check's own world that took over a lookup here would show as a different
  // pointer.
  LevelManagement* levels = LevelManagement::Of(w);
  UIManager* ui = UIManager::Of(w);
  ProcessorDeferredOperation* processor = ProcessorDeferredOperation::Of(w);
  ADS* ads = ADS::Instance(w);
  SuperPunch* meter = SuperPunch::Of(w);
  ASSERT_TRUE(levels && ui && processor && ads && meter);

  // The check builds the whole scene, its managers included, in a world of its own.
  auto errors = Assets::ValidateFile(AssetRoot() + "/scenes/App.json", AssetRoot());
  // These failures do not stop the test, so the managers are compared even when the scene has data
  // errors.
  for (auto& e : errors) ADD_FAILURE() << e.ToString();

  EXPECT_EQ(LevelManagement::Of(w), levels);
  EXPECT_EQ(UIManager::Of(w), ui);
  EXPECT_EQ(ProcessorDeferredOperation::Of(w), processor);
  EXPECT_EQ(ADS::Instance(w), ads);
  EXPECT_EQ(SuperPunch::Of(w), meter);
  GamePlay* play = run.play();
  ASSERT_NE(play, nullptr);
  // The start button still begins the run: the live interface root took the press.
  run.Tap(ButtonIn(run.ui().panelMainMenu, "StartButton"));
  run.Frames(2);
  EXPECT_TRUE(play->start);
}

TEST_F(AppSceneTest, TheMeterIsKnownWhileHiddenAndCountsOnlyOnceShown) {
  AppRun run(save);
  run.Frames(3);
  World& w = *run.world;
  SuperPunch* meter = SuperPunch::Of(w);
  ASSERT_NE(meter, nullptr);
  // A search by tag passes over the hidden meter while SuperPunch::Of still finds it. Code that
  // needs the meter on the menu therefore has to go through Of and not through the tag.
  EXPECT_TRUE(w.FindAllWithTag("SuperPunch").empty()) << "hidden on the menu";
  EXPECT_EQ(SuperPunch::Shown(w), nullptr) << "a hidden meter takes no deaths";
  run.Tap(ButtonIn(run.ui().panelMainMenu, "StartButton"));
  run.Frames(2);
  EXPECT_EQ(SuperPunch::Shown(w), meter) << "shown once the run starts";
  // The same search by tag that came back empty on the menu now gives this very object.
  EXPECT_EQ(w.FindWithTag("SuperPunch"), &meter->gameObject());
}

TEST_F(AppSceneTest, EveryLevelTemplateRidesItsPathToTheFinishAndTurnsToItsLookPoints) {
  for (int index = 0; index < 3; ++index) {
    {
      // The stored count is one more than the index wanted: for index 2 it is 3, and the start
      // then builds Levels[2]. The inner block closes this Prefs before AppRun opens the same
      // folder, so two stores never hold it at once.
      Prefs p(FilePrefsBacking(save.string()));
      p.SetInt("ALL_LEVELS", index + 1);
    }
    AppRun run(save);
    run.Frames(3);
    ASSERT_EQ(run.levels().CurrentLevelIndex, index);
    // This has to follow the three start frames, since it edits the copy that is current now.
    // Called after frame 1, it would change a copy that the second build throws away, fights and
    // all.
    run.WithoutFights();
    run.Tap(ButtonIn(run.ui().panelMainMenu, "StartButton"));
    GamePlay* play = run.play();
    ASSERT_TRUE(play && play->start) << "the start button's binding begins the run";
    EXPECT_TRUE(run.ui().panelProgress->gameObject().activeSelf());
    float widest = 0;

    // The condition also does the measuring: RunUntil calls it before each frame, so the widest
    // angle between camera and heading is gathered over the whole ride. The limit of 40 is in
    // world time, which stops the test if the finish is never reached.
    bool done = run.RunUntil(
        [&] {
          widest =
              std::max(widest, math::Angle(play->transCamera->forward(), play->target->forward()));
          return play->IsFinished();
        },
        40);
    EXPECT_TRUE(done) << "level index " << index;
    // Without this the check for the return to the heading could pass on a camera that had never
    // turned at all.
    EXPECT_GT(widest, 20) << "the camera turned to a look point, level index " << index;
    // Back to the heading in the plane of the floor: on stairs the path pitches, the view need not.
    auto flat = [](Vec3 v) { return Vec3(v.x, 0, v.z); };
    EXPECT_LT(math::Angle(flat(play->transCamera->forward()), flat(play->target->forward())), 5)
        << "and back to the heading, level index " << index;
    EXPECT_TRUE(run.ui().panelLevelWin->gameObject().activeSelf());
    // Thirty frames of 1/60 are half a second, the time the win panel gets to fade in before its
    // alpha is read.
    run.Frames(30);
    EXPECT_GT(run.ui().panelLevelWin->gameObject().GetComponent<CanvasGroup>()->alpha, 0.9f)
        << "and seen";
    EXPECT_FALSE(run.ui().panelMainMenu->gameObject().activeSelf()) << "the start menu went";
    EXPECT_FALSE(play->pathFollower->follow);
    EXPECT_EQ(play->damage, 0);
  }
}

TEST_F(AppSceneTest, TheNextButtonBuildsTheNextLevelAndANewRunResumesThere) {
  {
    AppRun run(save);
    run.Frames(3);
    // Each pass wins one level: the index goes from 0 to 1, then to 2. The fights are taken out
    // again every time because each build brings a fresh copy with its own groups and triggers.
    for (int won = 0; won < 2; ++won) {
      run.WithoutFights();
      run.Tap(ButtonIn(run.ui().panelMainMenu, "StartButton"));
      GamePlay* play = run.play();
      EXPECT_TRUE(play->start);
      EXPECT_TRUE(run.ui().panelProgress->gameObject().activeSelf()) << "also in a later level";
      ASSERT_TRUE(run.RunUntil([&] { return play->IsFinished(); }, 40));
      run.Tap(ButtonIn(run.ui().panelLevelWin, "NextButton"));
      EXPECT_EQ(run.levels().CurrentLevelIndex, won + 1);
      run.Frames(1);
      // The old pointer serves only as an address to compare here; the copy it pointed to has been
      // replaced.
      EXPECT_NE(run.play(), play);
      EXPECT_FALSE(run.play()->start);
      EXPECT_TRUE(run.ui().panelMainMenu->gameObject().activeSelf());
    }
  }
  // The first run ended with its block, so its world is gone and its progress stored before this
  // one opens the folder. Two wins on a first count of 1 give 3, which resumes at index 2.
  AppRun again(save);
  again.Frames(3);
  EXPECT_EQ(again.levels().completedLevels, 3);
  EXPECT_EQ(again.levels().CurrentLevelIndex, 2);
}

TEST_F(AppSceneTest, RestartingAFailedLevelLeavesNoFailedPanelOverTheNewOne) {
  AppRun run(save);
  run.Frames(3);
  run.WithoutFights();
  run.Tap(ButtonIn(run.ui().panelMainMenu, "StartButton"));
  GamePlay* failed = run.play();
  // Damage equal to the full health kills in one blow, with no enemy needed.
  failed->Damage(failed->playerHealth);
  run.Frames(1);
  ASSERT_TRUE(run.ui().panelLevelFailed->gameObject().activeSelf());
  run.Tap(ButtonIn(run.ui().panelLevelFailed, "RestartButton"));
  run.Frames(2);
  GamePlay* fresh = run.play();
  ASSERT_NE(fresh, failed);
  EXPECT_FALSE(fresh->death);
  EXPECT_FALSE(run.ui().panelLevelFailed->gameObject().activeSelf())
      << "the old copy's death step must not run after the rebuild";
  EXPECT_TRUE(run.ui().panelMainMenu->gameObject().activeSelf());
  // A loss and a restart leave the progress alone, so both the index and the count are what a
  // first start gives.
  EXPECT_EQ(run.levels().CurrentLevelIndex, 0);
  EXPECT_EQ(run.levels().completedLevels, 1);
}

TEST_F(AppSceneTest, DyingWhileTheSuperPunchWindsUpEndsTheSlowMotionForTheRestart) {
  AppRun run(save);
  run.Frames(3);
  run.WithoutFights();
  run.Tap(ButtonIn(run.ui().panelMainMenu, "StartButton"));
  GamePlay* play = run.play();
  // The meter can be found by its tag only once the run has started, as it is hidden on the menu,
  // so this lookup has to come after the tap.
  auto* meter = run.world->FindWithTag("SuperPunch")->GetComponent<SuperPunch>();
  // Fills the meter to its mark directly, so the punch is ready without knocking anyone out.
  meter->currentDeath = meter->needDeath;
  meter->Punch();
  run.Frames(2);
  // Makes sure that the slow motion is really on before the death. Otherwise the later check for a
  // scale of 1 would prove nothing.
  ASSERT_FLOAT_EQ(run.world->time.timeScale, SuperPunch::kSlowMotion);
  play->Damage(play->playerHealth);
  run.Frames(2);
  EXPECT_FLOAT_EQ(run.world->time.timeScale, 1) << "the death ends the slow motion";
  EXPECT_FALSE(meter->punch);
  run.Tap(ButtonIn(run.ui().panelLevelFailed, "RestartButton"));
  // Half a second of frames gives a late step of the old punch time to slow the world again, which
  // the last check would catch.
  run.Frames(30);
  EXPECT_FLOAT_EQ(run.world->time.timeScale, 1) << "and the restarted level runs at full speed";
}

TEST_F(AppSceneTest, TheStartButtonActsOnceAndNotWhileItsPanelCloses) {
  // The second pass repeats the taps in slow motion, where the menu takes longer to close and
  // leaves more time for a second press.
  for (float scale : {1.0f, SuperPunch::kSlowMotion}) {
    SCOPED_TRACE(scale);
    AppRun run(save);
    run.Frames(3);
    run.WithoutFights();
    run.world->time.timeScale = scale;
    LogCapture log;
    GameObject& start = ButtonIn(run.ui().panelMainMenu, "StartButton");
    // Taps as fast as a finger gives them, while the menu fades out (in slow motion, for
    // many seconds of real time).
    for (int i = 0; i < 12 && run.ui().panelMainMenu->gameObject().activeSelf(); ++i) {
      // A tap lasts two frames, so the twelve at most cover 24 frames, or 0.4 s of frame time. In
      // slow motion the limit ends the loop even if the menu is still closing.
      run.Tap(start);
      // Sets the scale again after each tap, so the next one is given at the speed under test
      // whatever the game did to it in between.
      run.world->time.timeScale = scale;
    }
    int starts = 0;
    // rfind with position 0 can match only at the very start of a line, so this is a test for the
    // prefix. The result counts as 0 or 1, and the sum is the number of starts.
    for (auto& line : log.texts()) starts += line.rfind("Start level - ", 0) == 0;
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(run.play()->start);
  }
}

}  // namespace
}  // namespace fw::game::test
