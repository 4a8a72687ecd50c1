// Reading and writing the player's settings.
#include "game/ui/PlayerSettings.h"

#include <algorithm>

#include "engine/core/Prefs.h"

namespace fw::game {
namespace {

// Loads the settings from stored integers and writes them back, with a range check each way.
// Reading swaps a missing or out-of-range value for its default, so a stored look of 200 becomes
// 100, while writing clamps, so 200 would be saved as 180.
int ReadInt(const Prefs& prefs, const char* key, int min, int max, int fallback) {
  if (!prefs.HasKey(key)) return fallback;
  int v = prefs.GetInt(key, fallback);
  return v < min || v > max ? fallback : v;
}

bool ReadSwitch(const Prefs& prefs, const char* key, bool fallback) {
  return ReadInt(prefs, key, 0, 1, fallback ? 1 : 0) == 1;
}

void WriteInt(Prefs& prefs, const char* key, int value) {
  // Every write replaces the whole file; a value already stored costs nothing.
  if (prefs.HasKey(key) && prefs.GetInt(key) == value) return;
  prefs.SetInt(key, value);
}

}  // namespace

PlayerSettings PlayerSettings::Read(const Prefs& prefs) {
  PlayerSettings s;
  s.sound = ReadSwitch(prefs, PREFS_KEY_SOUND, true);
  s.music = ReadSwitch(prefs, PREFS_KEY_MUSIC, true);
  s.vibration = ReadSwitch(prefs, PREFS_KEY_VIBRATION, true);
  s.lookSensitivity = ReadInt(prefs, PREFS_KEY_LOOK_SENSITIVITY, kLookMin, kLookMax, kLookDefault);
  s.reduceMotion = ReadSwitch(prefs, PREFS_KEY_REDUCE_MOTION, false);
  return s;
}

void PlayerSettings::Write(Prefs& prefs) const {
  WriteInt(prefs, PREFS_KEY_SOUND, sound ? 1 : 0);
  WriteInt(prefs, PREFS_KEY_MUSIC, music ? 1 : 0);
  WriteInt(prefs, PREFS_KEY_VIBRATION, vibration ? 1 : 0);
  // The clamp affects only the stored number; the object keeps its own value.
  WriteInt(prefs, PREFS_KEY_LOOK_SENSITIVITY, std::clamp(lookSensitivity, kLookMin, kLookMax));
  WriteInt(prefs, PREFS_KEY_REDUCE_MOTION, reduceMotion ? 1 : 0);
}

// Stepping past an end stops there: 175 plus one step of 10 is 185, which becomes 180, and a
// further step up changes nothing.
void PlayerSettings::StepLook(int steps) {
  lookSensitivity = std::clamp(lookSensitivity + steps * kLookStep, kLookMin, kLookMax);
}

}  // namespace fw::game
