// The settings panel: opened from the start menu's gear and from the pause button during play,
// it holds the game still while it is open. Sound, music, vibration, look sensitivity, reduce
// motion, a reset of the player's progress behind a confirm step, and, where the front end
// offers it, a button that saves the run's replay.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fw::game {

class PanelSettings final : public Component {
 public:
  static constexpr const char* TypeName = "PanelSettings";
  static void Describe(TypeBuilder<PanelSettings>& t);

  // ---- Set in scene data: the switches' faces and labels, the look's value, the confirm step.
  Ref<Image> soundSwitch;
  Ref<Text> soundLabel;
  Ref<Image> musicSwitch;
  Ref<Text> musicLabel;
  Ref<Image> vibrationSwitch;
  Ref<Text> vibrationLabel;
  Ref<Image> motionSwitch;
  Ref<Text> motionLabel;
  Ref<Text> lookLabel;
  /// Shown by AskReset: the question and its two answers.
  Ref<GameObject> confirmReset;
  /// Hidden while confirmReset is shown.
  Ref<GameObject> resetButton;
  /// Shown only where the front end can save the run's replay (GameSettings::replaySaver).
  Ref<GameObject> replayButton;
  /// Controls of the screen underneath that the card would cover (the pause button): hidden
  /// while the panel is open, shown again as they were when it closes.
  std::vector<Ref<GameObject>> hiddenWhileOpen;
  /// The card of switches: kept whole on screen, below an ad strip at the top (or above one at
  /// the bottom) and at least cardMargin canvas units from the edges, shrunk where it must be
  /// (a wide window is too short for it at full size).
  Ref<RectTransform> card;
  float cardMargin = 12;

  // ---- Operations the panel's buttons are bound to ----
  /// Shows the panel and pauses the game.
  void Open();
  /// Hides the panel (and the confirm step) and lets the game go on.
  void Close();
  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();
  void ToggleReduceMotion();
  void LookDown();
  void LookUp();
  /// The first press of reset only asks.
  void AskReset();
  /// The second: progress is forgotten, the first level is built and the panel closes.
  void ConfirmReset();
  void CancelReset();
  /// Saves the run's replay through the front end (the replay button).
  void SaveReplay();
  /// The back key (Escape, a phone's back): steps out of the confirm step if it is shown,
  /// otherwise closes the panel.
  void Back();

  /// Places and scales the card for the screen as it is now (Open does it; while the panel is
  /// open the game's settings system does it every frame, so a resized window keeps it whole).
  void FitCard();

  /// Shows the current settings on the switches and labels.
  void Refresh();
  bool isOpen() const;

 private:
  void Change(void (*edit)(struct PlayerSettings&));
  static void ShowSwitch(const Ref<Image>& face, const Ref<Text>& label, bool on);

  /// Hides the vibration switch's row and closes the gap it leaves in the card.
  void DropVibrationRow();

  /// What Open hid, for Close to show again.
  std::vector<Ref<GameObject>> hidden_;
  bool vibrationRowDropped_ = false;
};

}  // namespace fw::game
