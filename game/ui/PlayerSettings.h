// The player's own settings (sound, music, vibration, look sensitivity, reduce motion), kept as
// integers in the stored settings beside the progress keys.
#pragma once

namespace fw {
class Prefs;
}

namespace fw::game {

struct PlayerSettings {
  static constexpr const char* PREFS_KEY_SOUND = "SettingsSound";
  static constexpr const char* PREFS_KEY_MUSIC = "SettingsMusic";
  static constexpr const char* PREFS_KEY_VIBRATION = "SettingsVibration";
  static constexpr const char* PREFS_KEY_LOOK_SENSITIVITY = "SettingsLookSensitivity";
  static constexpr const char* PREFS_KEY_REDUCE_MOTION = "SettingsReduceMotion";

  /// Look sensitivity in percent: 0.4x to 1.8x, in steps of kLookStep.
  static constexpr int kLookMin = 40;
  static constexpr int kLookMax = 180;
  static constexpr int kLookDefault = 100;
  static constexpr int kLookStep = 10;

  bool sound = true;
  bool music = true;
  bool vibration = true;
  int lookSensitivity = kLookDefault;
  bool reduceMotion = false;

  /// The stored values; a missing key, or one outside its range (a switch other than 0 or 1, a
  /// sensitivity outside 40..180), reads as its default.
  static PlayerSettings Read(const Prefs& prefs);
  /// Stores every value (each key written only if it changed).
  void Write(Prefs& prefs) const;

  /// The look's turn multiplier: 1 at 100 percent.
  float LookScale() const { return float(lookSensitivity) / 100.0f; }
  /// One step up or down, kept inside kLookMin..kLookMax.
  void StepLook(int steps);

  bool operator==(const PlayerSettings&) const = default;
};

}  // namespace fw::game
