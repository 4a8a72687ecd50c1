// The interface root: its state machine's transition rule, starting the run, clearing the
// warning markers, raising an element and quitting.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "game/player/GamePlay.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/UiFlowScene.h"

namespace fw::game {
namespace {

using test::PanelWatch;
using test::UiFlowScene;
using State = UIManager::State;

/// The interface root with its four panels, each watched into one journal.
struct Interface : UiFlowScene {
  // Members initialise in declaration order: the scene base first, then root, which MakeRoot()
  // tags and fills, then ui, whose panels the watches below subscribe to.
  GameObject& root = world.CreateObject("UI", &canvas.transform());
  UIManager& ui = MakeRoot();
  // Stands before the watches, since each keeps its address and appends to it from panel events.
  std::vector<std::string> journal;
  PanelWatch progress{*ui.panelProgress, journal, "progress"};
  PanelWatch failed{*ui.panelLevelFailed, journal, "failed"};
  PanelWatch win{*ui.panelLevelWin, journal, "win"};
  PanelWatch menu{*ui.panelMainMenu, journal, "menu"};

  UIManager& MakeRoot() {
    root.SetTag("UiManager");
    auto& m = root.AddComponent<UIManager>();
    // The four panels start inactive, so a test that finds one active knows a state change
    // switched it on.
    m.panelProgress = Ref<Panel>(&MakePanel("Progress", true, false));
    m.panelLevelFailed = Ref<Panel>(&MakePanel("Failed", true, false));
    m.panelLevelWin = Ref<Panel>(&MakePanel("Win", true, false));
    m.panelMainMenu = Ref<Panel>(&MakePanel("Menu", true, false));
    return m;
  }
};

TEST(UIManager, TheMachineHasFiveStatesThatAdmitEveryTransition) {
  Interface s;
  ASSERT_EQ(s.ui.statesMap().size(), 5u);
  // Seven source values, -1 to 5, are put to each of the five states, which makes 35 checks.
  for (auto& [id, state] : s.ui.statesMap())
    for (int from = -1; from <= 5; ++from)
      EXPECT_TRUE(state.Condition(from)) << id << " from " << from;
  EXPECT_EQ(UIManager::Of(s.world), &s.ui);
  EXPECT_EQ(s.ui.CurState(), State::None);
}

TEST(UIManager, EnteringPlayOpensTheProgressPanelOnceAndLeavingClosesItFirst) {
  Interface s;
  s.ui.SetCurState(State::Play);
  EXPECT_EQ(s.ui.CurState(), State::Play);
  // Comparing the whole journal also proves that the other three panels stayed silent. No frame
  // has run, so the event must fire inside SetCurState() itself.
  EXPECT_EQ(s.journal, std::vector<std::string>{"progress shown"});
  EXPECT_TRUE(s.ui.panelProgress->gameObject().activeSelf());

  s.ui.SetCurState(State::Play);
  EXPECT_EQ(s.progress.shows, 1) << "the same state again does nothing";

  s.ui.SetCurState(State::Win);
  // The order matters here: "progress hidden" comes before "win shown", so the old state's panel
  // closes before the new one opens. Separate counters could not show this.
  EXPECT_EQ(s.journal,
            (std::vector<std::string>{"progress shown", "progress hidden", "win shown"}));
  EXPECT_EQ(s.ui.CurState(), State::Win);
}

TEST(UIManager, AnUnknownStateOrARefusedConditionRunsNoHandler) {
  Interface s;
  s.ui.SetCurState(State::Play);
  // Drops the "progress shown" left by entering Play, so that an empty journal below speaks for
  // the two refused calls alone.
  s.journal.clear();
  s.ui.SetCurState(State(7));
  s.ui.SetCurState(State(-1));
  EXPECT_EQ(s.ui.CurState(), State::Play);
  EXPECT_TRUE(s.journal.empty());
}

TEST(UIManager, WhileTheHandlersRunTheStateStillReadsTheOldOne) {
  Interface s;
  std::vector<State> seen;
  // Each callback reads CurState() from inside the panel event, the moment at which a state stored
  // too early would show.
  s.ui.panelProgress->SubscribePanelShow([&] { seen.push_back(s.ui.CurState()); });
  s.ui.panelProgress->SubscribePanelHide([&] { seen.push_back(s.ui.CurState()); });
  s.ui.panelLevelFailed->SubscribePanelShow([&] { seen.push_back(s.ui.CurState()); });
  s.ui.SetCurState(State::Play);
  s.ui.SetCurState(State::Failed);
  // Entering Play shows the progress panel while None is still current. Going on to Failed hides
  // it and then shows the failed panel, both while Play is current, so the new state is stored
  // after both handlers.
  EXPECT_EQ(seen, (std::vector<State>{State::None, State::Play, State::Play}));
}

TEST(UIManager, StartGameSetsStartOnTheRunControllerFoundByTag) {
  Interface s;
  GameObject& level = s.world.CreateObject("Level");
  GameObject& player = s.world.CreateObject("GamePlay", &level.transform());
  // The interface gets no reference to the run, so this tag is its only lead to it.
  player.SetTag("GamePlay");
  auto& run = player.AddComponent<GamePlay>();
  // After a frame of updates start must still be false, so only StartGame() can account for the
  // change below.
  s.Frames(1);
  EXPECT_FALSE(run.start);
  s.ui.StartGame();
  EXPECT_TRUE(run.start);
}

TEST(UIManager, StartGameWithoutABuiltLevelWarnsAndGoesOn) {
  Interface s;
  // Declared before the call so that the warning falls within its lifetime.
  LogCapture log;
  s.ui.StartGame();
  EXPECT_TRUE(log.Contains("GamePlay"));
}

TEST(UIManager, RestartDestroysOnlyTheWarningMarkersUnderTheRoot) {
  Interface s;
  s.world.CreateObject("WarningEnemy(Clone)", &s.root.transform());
  s.world.CreateObject("Label", &s.root.transform());
  // The marker text sits mid-name here, so matching only the start of a name would leave this
  // object behind.
  s.world.CreateObject("old WarningEnemy 2", &s.root.transform());
  s.world.CreateObject("warningenemy", &s.root.transform());  // the test is case-sensitive
  s.ui.Restart();
  // Children are counted after a frame, which gives the removal time to take effect.
  s.Frames(1);
  std::vector<std::string> left;
  for (int i = 0; i < s.root.transform().childCount(); ++i)
    left.push_back(s.root.transform().GetChild(i).gameObject().name);
  EXPECT_EQ(left, (std::vector<std::string>{"Label", "warningenemy"}));
  s.ui.Restart();  // none left: nothing happens
  s.Frames(1);
  EXPECT_EQ(s.root.transform().childCount(), 2);
}

TEST(UIManager, AHighlightedElementDrawsAboveTheRestUntilLowered) {
  Interface s;
  GameObject& button = s.world.CreateObject("SuperButton", &s.root.transform());
  s.ui.SetHighlightUIElement(&button, true);
  // Raising twice must reuse the first Canvas; the size check below would find 2 otherwise.
  s.ui.SetHighlightUIElement(&button, true);
  ASSERT_EQ(button.GetComponents<Canvas>().size(), 1u);
  EXPECT_TRUE(button.GetComponent<Canvas>()->overrideSorting);
  EXPECT_EQ(button.GetComponent<Canvas>()->sortingOrder, 1);
  s.ui.SetHighlightUIElement(&button, false);
  s.Frames(1);
  EXPECT_EQ(button.GetComponent<Canvas>(), nullptr);
  // Lowering an element that is no longer raised, and raising null, need only return without
  // crashing.
  s.ui.SetHighlightUIElement(&button, false);
  s.ui.SetHighlightUIElement(nullptr, true);
}

TEST(UIManager, ExitGameEndsTheProgramAfterTheFrame) {
  Interface s;
  EXPECT_FALSE(s.world.quitRequested());
  s.ui.ExitGame();
  // Only the request is checked, as no frame follows it here.
  EXPECT_TRUE(s.world.quitRequested());
}

}  // namespace
}  // namespace fw::game
