// The game's panels as the data files build them: the start button enters play and, through
// its bindings, starts the run and takes the menu away; the failed panel shows its restart
// button again; next and restart offer an interstitial.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/EngineTypes.h"
#include "engine/ui/Button.h"
#include "game/GameSetup.h"
#include "game/player/GamePlay.h"
#include "game/ui/PanelFailed.h"
#include "game/ui/PanelStartMenu.h"
#include "game/ui/PanelWin.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/UiFlowScene.h"

namespace fw::game {
namespace {

// The interface as a scene file holds it: the root with its four panels, each panel with its
// fade, animator, Panel and own component, and the buttons with their bindings.
constexpr const char* kInterface = R"({"object": {
  "name": "Interface", "id": "ui", "tag": "UiManager",
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "Canvas", "fields": {"referenceResolution": [540, 960]}},
    {"type": "UIManager", "fields": {
      "panelProgress": {"ref": "progress"}, "panelLevelFailed": {"ref": "failed"},
      "panelLevelWin": {"ref": "win"}, "panelMainMenu": {"ref": "menu"},
      "superBtn": {"ref": "progress/SuperPunchButton"}, "mainCanvas": {"ref": "ui"}}}],
  "children": [
    {"name": "Deferred Operations", "components": [{"type": "ProcessorDeferredOperation"}]},
    {"name": "StartMenu", "id": "menu", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "CanvasGroup"},
      {"type": "Animator", "fields": {"controller": {"asset": "anim/panel"}}},
      {"type": "Panel", "fields": {"animator": {"ref": "menu"}, "hideOnStart": false}},
      {"type": "PanelStartMenu", "fields": {"panel": {"ref": "menu"}, "buttonStart": {"ref": "menu/StartButton"}}}],
     "children": [
      {"name": "StartButton", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -250], "sizeDelta": [360, 120]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
          {"target": {"ref": "ui"}, "component": "UIManager", "operation": "StartGame"},
          {"target": {"ref": "ui"}, "component": "UIManager", "operation": "Restart"},
          {"target": {"ref": "menu"}, "component": "Panel", "operation": "ClosePanel"}]}}]}]},
    {"name": "Progress", "id": "progress", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "CanvasGroup"},
      {"type": "Animator", "fields": {"controller": {"asset": "anim/panel"}}},
      {"type": "Panel", "fields": {"animator": {"ref": "progress"}}},
      {"type": "PanelProgress", "fields": {"panel": {"ref": "progress"}}}],
     "children": [{"name": "SuperPunchButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Win", "id": "win", "components": [
      {"type": "RectTransform"}, {"type": "CanvasGroup"},
      {"type": "Animator", "fields": {"controller": {"asset": "anim/panel"}}},
      {"type": "Panel", "fields": {"animator": {"ref": "win"}, "hideOnStart": false}},
      {"type": "PanelWin", "fields": {"panel": {"ref": "win"}, "buttonNext": {"ref": "win/NextButton"}}}],
     "children": [{"name": "NextButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Failed", "id": "failed", "components": [
      {"type": "RectTransform"}, {"type": "CanvasGroup"},
      {"type": "Animator", "fields": {"controller": {"asset": "anim/panel"}}},
      {"type": "Panel", "fields": {"animator": {"ref": "failed"}, "hideOnStart": false}},
      {"type": "PanelFailed", "fields": {"panel": {"ref": "failed"}, "buttonRestart": {"ref": "failed/RestartButton"}}}],
     "children": [{"name": "RestartButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}
  ]}})";

// Members are initialised in the order they are declared, so root loads the interface first and ui
// is then looked up on it. Load() can use assets, world and canvas because the base scene is
// complete before any member here. When loading fails both stay null, which is why the first test
// asserts ui before touching it.
struct GameInterface : test::UiFlowScene {
  GameObject* root = Load();
  UIManager* ui = root ? root->GetComponent<UIManager>() : nullptr;

  // The text names its components by type, so both registrations come before it is parsed. Data
  // errors are reported as failures that don't stop the test, and a null template gives a null
  // root. The instance goes under the scene's canvas.
  GameObject* Load() {
    RegisterEngineTypes();
    RegisterTypes();
    std::vector<DataError> errors;
    GameObject* tmpl = assets.LoadTemplateText(kInterface, "interface.json", errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (!tmpl) return nullptr;
    return &world.Instantiate(*tmpl, &canvas.transform());
  }
  // Looks for the button below the panel's own transform. Neither the child nor its component is
  // checked for null, so the name has to be that of a child carrying a Button.
  Button& ButtonOf(Ref<Panel>& panel, const char* name) {
    return *panel->transform().Find(name)->gameObject().GetComponent<Button>();
  }
  /// A level copy's run controller, which shows the menu and hides the rest on creation.
  GamePlay& BuildLevel() {
    // The tag is set before the component is added, so the object can already be found by it when
    // GamePlay is created.
    GameObject& o = world.CreateObject("GamePlay");
    o.SetTag("GamePlay");
    return o.AddComponent<GamePlay>();
  }
};

// Plays two levels on one interface. The first start changes the manager's state to Play, and the
// second finds it there already, which decides whether the progress panel is opened.
TEST(GamePanels, TheStartButtonEntersPlayStartsTheRunAndTakesTheMenuAway) {
  GameInterface s;
  ASSERT_NE(s.ui, nullptr);
  GamePlay& run = s.BuildLevel();
  // The start handlers run in this frame. The menu has hideOnStart false, so it opens itself here
  // and reads Opened below.
  s.Frames(1);
  Panel& menu = *s.ui->panelMainMenu;
  EXPECT_TRUE(menu.gameObject().activeSelf());
  EXPECT_FALSE(s.ui->panelProgress->gameObject().activeSelf());
  EXPECT_EQ(menu.CurState(), Panel::State::Opened);
  // A leftover warning under the interface root, which has to be gone once play has begun.
  s.world.CreateObject("WarningEnemy", &s.root->transform());

  // The button carries three bindings: StartGame, Restart and ClosePanel. Their effects are
  // checked straight after the press, with no frame in between, so they must take place within it.
  s.ButtonOf(s.ui->panelMainMenu, "StartButton").Press();
  EXPECT_EQ(s.ui->CurState(), UIManager::State::Play);
  EXPECT_TRUE(run.start);
  EXPECT_EQ(menu.CurState(), Panel::State::Closed);
  EXPECT_TRUE(s.ui->panelProgress->gameObject().activeSelf());
  EXPECT_EQ(s.ui->panelProgress->CurState(), Panel::State::Opened);
  // Closing changes the state at once but leaves the object on for a second, so 1.1 s steps just
  // past the switch-off.
  s.Seconds(1.1f);
  EXPECT_FALSE(menu.gameObject().activeSelf());
  EXPECT_EQ(s.root->transform().Find("WarningEnemy"), nullptr);

  // The next level brings the menu back; its start changes no state but starts the new run.
  s.world.DestroyImmediate(run.gameObject());
  // The old controller is destroyed first, so the tag finds the new one alone. The reference `run`
  // is dead from here on and must not be read again.
  GamePlay& next = s.BuildLevel();
  // The new controller switches the menu on directly, which leaves its state at Closed from the
  // first start. Opening it through the panel brings state and object together again.
  menu.OpenPanel();
  s.Frames(1);
  EXPECT_FALSE(s.ui->panelProgress->gameObject().activeSelf());
  s.ButtonOf(s.ui->panelMainMenu, "StartButton").Press();
  // Starting the run doesn't depend on a change of the manager's state, so it has to work although
  // Play is still set from the level before.
  EXPECT_TRUE(next.start);
  EXPECT_EQ(s.ui->CurState(), UIManager::State::Play);
  EXPECT_FALSE(s.ui->panelProgress->gameObject().activeSelf())
      << "the state was already Play, so the progress panel is not opened again";
}

TEST(GamePanels, TheStartMenuSetsTheTimeScaleBackToOneAtItsStart) {
  GameInterface s;
  // The slow scale is set before the first frame because the menu's start handler, which puts it
  // back, runs in that frame.
  s.world.time.timeScale = 0.078f;
  s.Frames(1);
  EXPECT_FLOAT_EQ(s.world.time.timeScale, 1.0f);
}

// Two rounds are needed: a start handler runs once per component, so a button restored there would
// pass the first round and fail the second.
TEST(GamePanels, EveryTimeTheFailedPanelIsSwitchedOnItsRestartButtonIsToo) {
  GameInterface s;
  s.BuildLevel();
  s.Frames(1);
  // Creating the run controller has left this panel switched off, so the loop begins with a real
  // switch-on.
  GameObject& failed = s.ui->panelLevelFailed->gameObject();
  GameObject& restart = s.ButtonOf(s.ui->panelLevelFailed, "RestartButton").gameObject();
  for (int i = 0; i < 2; ++i) {
    // The button is switched off while its panel is off too, so the panel's own switch-on is what
    // must bring it back.
    restart.SetActive(false);
    failed.SetActive(true);
    EXPECT_TRUE(restart.activeSelf()) << "switch-on " << i;
    failed.SetActive(false);
  }
}

TEST(GamePanels, NextAndRestartOfferAnInterstitialThroughTheAdvertisingService) {
  GameInterface s;
  s.BuildLevel();
  s.Frames(1);
  // Both panels are switched on directly, and the frame after that lets their start handlers run
  // before the buttons are pressed.
  s.ui->panelLevelWin->gameObject().SetActive(true);
  s.ui->panelLevelFailed->gameObject().SetActive(true);
  s.Frames(1);
  // The capture begins after the setup, so warnings logged while the scene was built don't count.
  LogCapture log;
  s.ButtonOf(s.ui->panelLevelWin, "NextButton").Press();
  s.ButtonOf(s.ui->panelLevelFailed, "RestartButton").Press();
  // Without the service in the scene the offer is a warning, not a crash.
  int offers = 0;
  // A match adds 1 and any other warning adds 0, so unrelated warnings don't disturb the count.
  // One offer from each press makes 2.
  for (auto& w : log.warnings()) offers += w.find("no interstitial offered") != std::string::npos;
  EXPECT_EQ(offers, 2);
}

}  // namespace
}  // namespace fw::game
