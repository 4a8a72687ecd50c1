// The player's settings while the game runs: read from the stored settings once, applied to the
// sound, the look and the vibration, stored again on every change; and the player's pause.
#pragma once

#include <functional>

#include "engine/core/System.h"
#include "game/ui/PlayerSettings.h"

namespace fw {
class World;
}  // namespace fw

namespace fw::game {

class GameSettings final : public System {
 public:
  explicit GameSettings(World& world);

  /// The settings of `world`, made (and applied) on first use.
  static GameSettings& Of(World& world);

  const PlayerSettings& current() const { return current_; }
  /// Stores `next` and applies it at once.
  void Change(const PlayerSettings& next);
  /// Sends the current settings to the sound switches, every live touch look and the vibration.
  void Apply();

  /// The player paused the game (the pause button); the front ends hold the world still while
  /// it is set.
  bool pausedByPlayer() const { return paused_; }
  void SetPausedByPlayer(bool paused) { paused_ = paused; }

  /// Where a pulse goes: the browser's vibration; none on the desktop and headless.
  std::function<void(int milliseconds)> vibrator;
  /// Whether vibration does anything here: the settings panel shows its vibration switch only
  /// where it does (a phone's browser with a motor; not the desktop). Set by the front end
  /// before the panel first opens.
  bool canVibrate = true;
  /// Saves the run's input record as a file for a developer to replay (the page with
  /// debug=1 downloads it); the settings panel shows its replay button only where it is set.
  std::function<void()> replaySaver;
  /// The system asks for less motion (the browser's prefers-reduced-motion): until the player
  /// sets the switch, reduce motion follows it. The player's choice, once stored, wins.
  void SetSystemReducedMotion(bool reduced);
  /// A short pulse, if vibration is on. Knock-outs and hits on the player send one.
  void Vibrate(int milliseconds);
  /// Pulses sent to the vibrator (or that would have been, without one).
  int vibrations() const { return vibrations_; }

  /// Reads the back key (Escape) each frame, paused or not, and hands it to the interface;
  /// keeps an open settings panel's card fitted to the screen.
  void Input() override;
  /// Called when a back key found nothing to close or pause (on the start menu): the desktop
  /// quits there; elsewhere it does nothing.
  std::function<void()> onUnusedBack;

  /// Forgets the player's progress (the level keys; the settings stay) and builds the first
  /// level again.
  void ResetProgress();

 private:
  World& world_;
  PlayerSettings current_;
  bool paused_ = false;
  int vibrations_ = 0;
};

}  // namespace fw::game
