// Applying the player's settings.
#include "game/ui/GameSettings.h"

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/RunTotals.h"
#include "game/levels/LevelLog.h"
#include "game/levels/LevelManagement.h"
#include "game/player/CameraController.h"
#include "game/ui/UIManager.h"

namespace fw::game {

namespace {
constexpr int kKnockOutPulseMs = 40;
constexpr int kPlayerHitPulseMs = 90;
}  // namespace

GameSettings::GameSettings(World& world) : world_(world) {
  current_ = PlayerSettings::Read(Prefs::Of(world_));
}

GameSettings& GameSettings::Of(World& world) {
  if (GameSettings* s = world.GetSystem<GameSettings>()) return *s;
  GameSettings& s = world.AddSystem<GameSettings>(world);
  // The handler holds a reference to this system, so it must not be called after the system is
  // gone. It goes through Vibrate, which checks the switch at each blow: a hit on the player asks
  // for 90 ms, a knock-out for 40.
  RunTotals::Of(world).onBlow = [&s](bool playerHit) {
    s.Vibrate(playerHit ? kPlayerHitPulseMs : kKnockOutPulseMs);
  };
  s.Apply();
  return s;
}

void GameSettings::Change(const PlayerSettings& next) {
  // Set first, since both the write and Apply read current_.
  current_ = next;
  current_.Write(Prefs::Of(world_));
  Apply();
}

void GameSettings::Apply() {
  if (AudioSystem* audio = AudioSystem::Of(world_)) {
    audio->SetSoundOn(current_.sound);
    audio->SetMusicOn(current_.music);
  }
  // Only controllers that exist at the time of the call are reached. Vibration needs no step here,
  // as Vibrate reads its switch itself.
  for (CameraController* look : world_.FindComponents<CameraController>())
    look->lookSensitivity = current_.LookScale();
}

void GameSettings::Input() {
  UIManager* ui = UIManager::Of(world_);
  // The order of the tests matters: Back acts on the interface, so it runs only on an Escape
  // press, and onUnusedBack only when there is no interface or Back returns false.
  if (GameInput(world_).KeyPressed(Key::Escape) && !(ui && ui->Back()) && onUnusedBack)
    onUnusedBack();
  // A window resized under the open panel keeps its card whole.
  if (PanelSettings* panel = ui ? ui->panelSettings.get() : nullptr; panel && panel->isOpen())
    panel->FitCard();
}

void GameSettings::SetSystemReducedMotion(bool reduced) {
  // A stored key means the player's choice stands. Otherwise the system's wish is applied but not
  // stored here, so it does not pass for a choice.
  if (Prefs::Of(world_).HasKey(PlayerSettings::PREFS_KEY_REDUCE_MOTION)) return;
  current_.reduceMotion = reduced;
  Apply();
}

void GameSettings::Vibrate(int milliseconds) {
  if (!current_.vibration) return;
  ++vibrations_;
  if (vibrator) vibrator(milliseconds);
}

void GameSettings::ResetProgress() {
  Prefs& prefs = Prefs::Of(world_);
  prefs.DeleteKey(LevelManagement::PREFS_KEY_ALL_LEVELS);
  prefs.DeleteKey(LevelManagement::PREFS_KEY_LEVEL_ID);
  prefs.DeleteKey(LevelManagement::PREFS_KEY_LAST_INDEX);
  // The levels' best times go with the levels won.
  std::vector<std::string> best;
  // Matching keys are copied out first, because deleting while walking the same collection could
  // invalidate the loop.
  for (auto& [key, value] : prefs.values())
    if (key.rfind(LevelResults::kBestTimePrefix, 0) == 0) best.push_back(key);
  for (auto& key : best) prefs.DeleteKey(key);
  LevelManagement* levels = LevelManagement::Of(world_);
  // Without level management the stored progress is already gone, and there is no level to
  // rebuild.
  if (!levels) return;
  levels->completedLevels = 1;
  prefs.SetInt(LevelManagement::PREFS_KEY_ALL_LEVELS, 1);
  // The index goes back to 0 before RestartLevel so that the first level is the one built.
  levels->CurrentLevelIndex = 0;
  if (UIManager* ui = UIManager::Of(world_)) ui->Restart();
  levels->RestartLevel();
}

}  // namespace fw::game
