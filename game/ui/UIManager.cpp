// The interface's state machine and the operations its controls call.
#include "game/ui/UIManager.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/Tags.h"
#include "game/player/GamePlay.h"
#include "game/ui/Functions.h"
#include "game/ui/HudItem.h"

namespace fw::game {

// Decides which panel is on screen through a map from state id to handlers, filled once during
// construction. SetCurState drives it: the state being left closes its panel, then the state being
// entered opens its own. The handlers read the panel references only when they run, so the map can
// be built before scene data sets them. Back and OpenPause consult the current state too, but
// opening the settings panel does not change it.
UIManager::UIManager() {
  // None shows no panel but still needs a record: SetCurState looks up the state being left with
  // at(), which throws for an id that has none.
  Functions::AddState(statesMap_, int(State::None), &DoNothing, &DoNothingWith);
  SetupStateMainMenu();
  SetupStatePlay();
  SetupStateFailed();
  SetupStateWin();
}

UIManager::~UIManager() = default;

UIManager* UIManager::Of(const World& world) {
  return world.Instance<UIManager>();
}

void UIManager::Describe(TypeBuilder<UIManager>& t) {
  t.Field("panelProgress", &UIManager::panelProgress, "---- Interface root: set in scene data")
      .Field("panelLevelFailed", &UIManager::panelLevelFailed, "The failed panel")
      .Field("panelLevelWin", &UIManager::panelLevelWin, "The won panel")
      .Field("panelMainMenu", &UIManager::panelMainMenu, "The start menu panel")
      .Field("superBtn", &UIManager::superBtn, "The super punch button")
      .Field("mainCanvas", &UIManager::mainCanvas, "The interface's canvas")
      .Field("panelSettings", &UIManager::panelSettings,
             "The settings panel, which is also the pause panel during play")
      .Op("StartGame", &UIManager::StartGame,
          "Begins the run: sets `start` on the run controller of the object tagged \"GamePlay\"")
      .Op("Restart", &UIManager::Restart,
          "Destroys the off-screen warning markers (\"WarningEnemy\" copies) under this object")
      .Op("ExitGame", &UIManager::ExitGame, "Ends the program after this frame");
}

// Of can return this manager only once it is registered here.
void UIManager::OnCreate() {
  world().SetInstance(*this);
}

void UIManager::DoNothing() {}
void UIManager::DoNothingWith(int) {}

// An unset reference only logs a warning, so SetCurState still completes its transition without
// the panel.
void UIManager::OpenIfSet(const Ref<Panel>& p) {
  if (Panel* panel = p.get())
    panel->OpenPanel();
  else
    Log::Warning("UIManager: a panel reference is not set in the scene");
}

void UIManager::CloseIfSet(const Ref<Panel>& p) {
  if (Panel* panel = p.get())
    panel->ClosePanel();
  else
    Log::Warning("UIManager: a panel reference is not set in the scene");
}

void UIManager::SetupStateMainMenu() {
  // The handlers capture this, so they work only while the manager stays at the same address.
  Functions::AddState(
      statesMap_, int(State::MainMenu), [this] { OpenIfSet(panelMainMenu); },
      [this](int) { CloseIfSet(panelMainMenu); });
}

void UIManager::SetupStatePlay() {
  Functions::AddState(
      statesMap_, int(State::Play), [this] { OpenIfSet(panelProgress); },
      [this](int) { CloseIfSet(panelProgress); });
}

void UIManager::SetupStateFailed() {
  Functions::AddState(
      statesMap_, int(State::Failed), [this] { OpenIfSet(panelLevelFailed); },
      [this](int) { CloseIfSet(panelLevelFailed); });
}

void UIManager::SetupStateWin() {
  Functions::AddState(
      statesMap_, int(State::Win), [this] { OpenIfSet(panelLevelWin); },
      [this](int) { CloseIfSet(panelLevelWin); });
}

// The same state, an id with no record or a refusal by the target's Condition leaves everything as
// it was. From MainMenu to Play, panelMainMenu closes first, then panelProgress opens.
void UIManager::SetCurState(State value) {
  if (value == curState_) return;
  auto target = statesMap_.find(int(value));
  if (target == statesMap_.end()) return;
  if (!target->second.Condition(int(curState_))) return;
  statesMap_.at(int(curState_)).OnEnd(int(value));
  target->second.OnStart();
  // Set last, so code run by either handler still sees the old state as current.
  curState_ = value;
}

void UIManager::StartGame() {
  // The run controller is part of each level copy: the one of the copy being played.
  GamePlay* gamePlay = GamePlay::Current(world());
  if (gamePlay)
    gamePlay->start = true;
  else
    Log::Warning("UIManager.StartGame: no run controller (tag \"GamePlay\") in the scene");
}

void UIManager::Restart() {
  Transform& t = transform();
  // Looks at direct children only; markers nested deeper are not reached.
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i).gameObject();
    if (role::Has(child, role::Marker)) world().Destroy(child);
  }
}

bool UIManager::Back() {
  PanelSettings* settings = panelSettings.get();
  if (!settings) return false;
  // An open settings panel takes the press whatever the current state is; only a closed one leads
  // to the Play checks in OpenPause.
  if (settings->isOpen()) {
    settings->Back();
    return true;
  }
  return OpenPause();
}

bool UIManager::OpenPause() {
  PanelSettings* settings = panelSettings.get();
  if (!settings || curState_ != State::Play) return false;
  // Already open counts as success, without running Open a second time.
  if (settings->isOpen()) return true;
  // The pause belongs to the run: not over the won or failed panel (nor before the start).
  if (!HudItem::InPlay(world())) return false;
  settings->Open();
  return true;
}

// The highlight lives entirely in the element's own Canvas; the manager keeps no record of what is
// raised.
void UIManager::SetHighlightUIElement(GameObject* go, bool arg) {
  if (!go) return;
  Canvas* canvas = go->GetComponent<Canvas>();
  if (arg) {
    // One canvas per element: a second highlight raises the same one.
    if (!canvas) canvas = &go->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 1;
  } else if (canvas) {
    world().Destroy(*canvas);
  }
}

void UIManager::ExitGame() {
  world().Quit();
}

}  // namespace fw::game
