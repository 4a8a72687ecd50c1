// The game's rules for its data: a run that can finish, fights aimed at enemy groups, a level
// list that holds a level. Each would otherwise pass the loader and break only in play.
#include "game/levels/LevelChecks.h"

#include <string>

#include "engine/data/Assets.h"
#include "engine/path/Path.h"
#include "game/levels/LevelManagement.h"
#include "game/player/GamePlay.h"
#include "game/player/ObjectGroup.h"

namespace fw::game {
namespace {

bool IsFightOperation(const std::string& op) {
  return op == "WaitForKill" || op == "ForKill";
}

void CheckLevel(GameObject& root, TemplateReport& report) {
  auto paths = root.GetComponentsInChildren<Path>(true);
  // A run controller whose path never calls its Finish leaves the player standing at the end
  // of the path for ever.
  for (GamePlay* run : root.GetComponentsInChildren<GamePlay>(true)) {
    bool finishes = false;
    for (Path* path : paths)
      for (const PathTrigger& t : path->triggers)
        finishes = finishes || (t.operation == "Finish" && t.target.get() == &run->gameObject());
    if (!finishes)
      report.Error(run->gameObject(), "no path trigger calls its Finish: the run could never end");
  }
  // A run controller's fight aimed at anything but an enemy group would skip the fight.
  for (Path* path : paths) {
    for (size_t i = 0; i < path->triggers.size(); ++i) {
      const PathTrigger& t = path->triggers[i];
      if (!IsFightOperation(t.operation) || !t.object || !t.target) continue;
      if (!t.target->GetComponent<GamePlay>()) continue;  // a stand-in that only listens
      if (!t.object->GetComponent<ObjectGroup>())
        report.Error(path->gameObject(),
                     "triggers/" + std::to_string(i) + "/object: " + t.operation +
                         " takes an enemy group (an object with an ObjectGroup); '" +
                         t.object->name + "' is none");
    }
  }
  for (LevelManagement* levels : root.GetComponentsInChildren<LevelManagement>(true)) {
    if (levels->Levels.empty())
      report.Error(levels->gameObject(),
                   "Levels: the level list is empty, there is nothing to play");
  }
}

}  // namespace

void AddLevelChecks() {
  static bool added = false;
  if (added) return;
  added = true;
  Assets::AddTemplateCheck(CheckLevel);
}

}  // namespace fw::game
