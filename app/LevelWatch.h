// What the run did level by level, seen from outside the game: the level that ended last (won
// or failed, after how long) and, while one is being played, what its run is waiting on. The
// --state report and a run cut short by --frames tell it.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class World;
}

namespace fw::app {

class LevelWatch {
 public:
  /// Looks at the level being played; call after every frame.
  void AfterFrame(World& world);

  struct Ended {
    int level = 0, index = 0;
    bool won = false;
    double seconds = 0;  // game time from the level's build to its end
  };
  /// The level that ended last, if one has.
  const std::optional<Ended>& last() const { return last_; }
  int ended() const { return ended_; }
  /// The scene's hash as each level ended, in order (app/SceneHash.h).
  const std::vector<std::string>& hashes() const { return hashes_; }

  /// The report's `last` entry: {level, index, result: "won"|"failed", seconds}, or null.
  nlohmann::json LastJson() const;
  /// What the level being played waits on, for a person: "level 31 (index 30), 95.2 s in: the
  /// run is held by 'Group 2' (3 of 4 enemies standing)"; empty without a level.
  static std::string Waiting(World& world, double since);
  double levelStart() const { return levelStart_; }

 private:
  const void* current_ = nullptr;
  const void* seen_ = nullptr;  // the level copy whose end was recorded
  double levelStart_ = 0;
  int ended_ = 0;
  std::optional<Ended> last_;
  std::vector<std::string> hashes_;
};

}  // namespace fw::app
