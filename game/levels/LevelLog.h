// The record of each level played in this run: when its run began, what the player knocked out,
// what hit him and which hazards he set off, and how it ended. The end-of-level panels read it,
// the run-state report lists every level ended, and a won level's time is kept as its best.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/core/World.h"

namespace fw::game {

class GamePlay;

/// One level's run: counts by kind since the start button was pressed.
struct LevelRun {
  using Counts = std::map<std::string, int, std::less<>>;
  /// The level's number as the player sees it, and its place in the level list.
  int level = 0;
  int index = 0;
  bool ended = false;
  bool won = false;
  /// Game seconds from the start to the end (or to now, while it runs).
  double time = 0;
  int hits = 0;
  Counts knockedOut;
  Counts playerHits;
  Counts hazards;
  /// The stored best time of this level in seconds before this run ended (0: none yet).
  double bestBefore = 0;
  /// This run set a new best time.
  bool newBest = false;
};

/// The levels of the program's run: the one being played and those ended.
class LevelResults final : public System {
 public:
  static LevelResults& Of(World& world);
  static const LevelResults* Find(const World& world) { return world.GetSystem<LevelResults>(); }

  /// The level being played (or the last one ended, until the next starts); null before any.
  const LevelRun* current() const { return hasCurrent_ ? &current_ : nullptr; }
  const std::vector<LevelRun>& ended() const { return ended_; }

  /// Stored best times: milliseconds under "BestTime<list place + 1>", lower is better (the
  /// store keeps the lower through a merge: see Prefs::kKeptLowestPrefix).
  static constexpr const char* kBestTimePrefix = "BestTime";
  static std::string BestTimeKey(int index);
  static double StoredBest(World& world, int index);

 private:
  friend class LevelLog;
  bool hasCurrent_ = false;
  LevelRun current_;
  std::vector<LevelRun> ended_;
};

/// Watches the run controller of the level being played (on the interface root) and keeps the
/// records of LevelResults.
class LevelLog final : public Component {
 public:
  static constexpr const char* TypeName = "LevelLog";
  static void Describe(TypeBuilder<LevelLog>& t);
  void OnLateFrame() override;

 private:
  void Begin(const GamePlay& play);
  void Update(const GamePlay& play, bool end);
  /// The run controller watched (empty once its level copy is gone: a new copy may take its
  /// place in memory).
  Ref<GamePlay> play_;
  bool started_ = false;
  double startTime_ = 0;
  LevelRun::Counts knockedOut0_, playerHits0_, hazards0_;
};

/// "1:05", "0:42.5" for seconds (tenths under a minute).
std::string FormatTime(double seconds);
/// The report lines of a level run for its panel: a won level's knock-outs by kind, time, best
/// time and hazards; a failed level's time and what did the damage.
std::string ReportText(const LevelRun& run);

}  // namespace fw::game
