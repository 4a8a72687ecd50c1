// The level list and the player's progress (the object tagged "LevelManagement"): builds the
// stored level at start, the next one after a win, the same one after a failure, and random
// ones once the player is past the end of the list. Progress lives in the stored settings.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "game/levels/Level.h"

namespace fw {
class Prefs;
}

namespace fw::game {

class LevelManagement final : public Component {
 public:
  static constexpr const char* TypeName = "LevelManagement";

  /// Development switch, cleared on start: with it on, PrevLevel takes the index it is given
  /// and NextLevel leaves the completed-level count alone.
  bool editorMode = false;
  /// Index into Levels of the level built.
  int CurrentLevelIndex = 0;
  /// Number of the level the player is on, from 1 (stored as "ALL_LEVELS").
  int completedLevels = 0;
  std::vector<Level> Levels;
  /// Set by the program before start (`--level N`): play level N of the list at once, as if
  /// the player had reached it. 0: resume the stored progress.
  int playLevel = 0;

  static constexpr const char* PREFS_KEY_ALL_LEVELS = "ALL_LEVELS";
  static constexpr const char* PREFS_KEY_LEVEL_ID = "CurrentLevelCount";
  static constexpr const char* PREFS_KEY_LAST_INDEX = "LastLevelIndex";
  /// Highest stored level (and levels completed) taken as real progress: far past any play,
  /// far enough below the integer limit that the next win cannot overflow.
  static constexpr int kMaxStoredLevel = 1000000000;

  LevelManagement();
  ~LevelManagement() override;
  /// The level manager of `world`: the one created last, or null once it is gone.
  static LevelManagement* Of(const World& world);

  static void Describe(TypeBuilder<LevelManagement>& t);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroyed() override;

  /// Stored "CurrentLevelCount" + 1.
  int CurrentLevelCount() const;
  /// The copy up now is the one built silently at start, which RestartLevel replaces 0.01 s
  /// later before anyone plays it: what it does is no part of the run.
  bool BuildingSilently() const { return buildingSilently_; }

  // ---- Operations the scene's controls are bound to ----
  void StartGame();
  /// Rebuilds the current level; no counter changes.
  void RestartLevel();
  void RestLevel();
  void PressStartGame();
  /// Empties that entry's template (the entry stays). Throws std::out_of_range outside the list.
  void clearListAtIndex(int levelIndex);
  /// Builds the level at `levelIndex` (corrected first if `indexCheck`). Throws
  /// std::out_of_range outside the list, before anything changes.
  void SelectLevel(int levelIndex, bool indexCheck);
  /// Counts the level as completed and builds the next one.
  void NextLevel();
  void PrevLevel();

  // ---- Level-progress notification points (no receiver yet) ----
  void SendStart();
  void SendRestart();
  void SendComplete();

 private:
  /// The entry at `index`; throws std::out_of_range outside the list.
  Level& Entry(int index);
  int GetCorrectedIndex(int levelIndex);
  void SelLevelParams(const Level& level);
  void ClearChilds();
  /// The level number the notification points report.
  std::string NotifiedLevel() const;
  void SetListenerEnabled(bool value);
  /// Out-of-range stored progress is reported, kept aside, and play starts at level 1.
  void StoredProgressCheck(Prefs& prefs);

  bool buildingSilently_ = false;
};

}  // namespace fw::game
