// The root of the game's interface (the object tagged "UiManager"): the four game panels, the
// super punch button, and the small state machine whose states open and close those panels.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/StateDefault.h"

namespace fw {
class Canvas;
}

namespace fw::game {

class UIManager final : public Component {
 public:
  static constexpr const char* TypeName = "UIManager";

  enum class State { None = 0, MainMenu = 1, Play = 2, Failed = 3, Win = 4 };

  // ---- Interface root: set in scene data. The run controller switches these objects on and
  // off directly; enemies hang their off-screen markers under this object's transform.
  Ref<Panel> panelProgress;
  Ref<Panel> panelLevelFailed;
  Ref<Panel> panelLevelWin;
  Ref<Panel> panelMainMenu;
  /// The super punch button; hidden by the run controller when the player dies.
  Ref<GameObject> superBtn;
  Ref<Canvas> mainCanvas;
  /// The settings panel, which is also the pause panel during play.
  Ref<PanelSettings> panelSettings;

  UIManager();
  ~UIManager() override;
  /// The interface root of `world`: the one created last, or null once it is gone.
  static UIManager* Of(const World& world);

  static void Describe(TypeBuilder<UIManager>& t);
  void OnCreate() override;

  State CurState() const { return curState_; }
  /// Moves the machine to `value`: leaving the current state closes its panel, entering the new
  /// one opens its panel. The same state, an unknown id or a refused condition does nothing;
  /// while the handlers run, CurState still reads the old state.
  void SetCurState(State value);

  /// Begins the run: sets `start` on the run controller of the object tagged "GamePlay".
  void StartGame();
  /// Destroys the off-screen warning markers ("WarningEnemy" copies) under this object.
  void Restart();
  /// Draws `go` above the rest of the interface (true) or back in its place (false).
  void SetHighlightUIElement(GameObject* go, bool arg);
  /// Ends the program after this frame.
  void ExitGame();
  /// The back key (Escape, a phone's back): an open settings panel steps back or closes
  /// (resuming play), and during the run the pause panel opens. False when it had nothing to do
  /// (the start menu, the end-of-level panels), for the front end to decide.
  bool Back();
  /// During play, opens the pause panel (if it is not open already): the front end calls it
  /// when the program goes to the background, so the player comes back to a paused game.
  /// False elsewhere (the start menu, the end-of-level panels).
  bool OpenPause();

  const StatesMap& statesMap() const { return statesMap_; }

 private:
  static void DoNothing();
  static void DoNothingWith(int);
  void SetupStateMainMenu();
  void SetupStatePlay();
  void SetupStateFailed();
  void SetupStateWin();
  static void OpenIfSet(const Ref<Panel>& p);
  static void CloseIfSet(const Ref<Panel>& p);

  State curState_ = State::None;
  StatesMap statesMap_;
};

}  // namespace fw::game
