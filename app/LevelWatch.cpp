// The run's levels as the program sees them.
#include "app/LevelWatch.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/SceneHash.h"
#include "engine/core/World.h"
#include "game/GameSetup.h"
#include "game/enemies/EnemyBody.h"
#include "game/player/GamePlay.h"
#include "game/player/ObjectGroup.h"

namespace fw::app {

// Polls the current level after each frame and tells levels apart by their `id`. One remembered id
// marks when a new level appeared and restarts the clock; the other marks the level whose end is
// already recorded, so an end that stays visible for many frames is counted and hashed once.
// `LastJson` reports that stored end, while `Waiting` keeps nothing and reads the world afresh on
// each call.
void LevelWatch::AfterFrame(World& world) {
  game::LevelStatus s = game::CurrentLevel(world);
  if (!s.present) return;
  if (s.id != current_) {
    current_ = s.id;
    levelStart_ = world.time.time;
  }
  if ((s.won || s.failed) && seen_ != s.id) {
    seen_ = s.id;
    ++ended_;
    // Game time, not wall time: a level first seen at 10 s and won at 52.5 s gives 42.5 seconds.
    last_ = Ended{s.level, s.index, s.won, world.time.time - levelStart_};
    hashes_.push_back(SceneHashOf(world));
  }
}

nlohmann::json LevelWatch::LastJson() const {
  if (!last_) return nullptr;
  return {{"level", last_->level},
          {"index", last_->index},
          {"result", last_->won ? "won" : "failed"},
          {"seconds", last_->seconds}};
}

std::string LevelWatch::Waiting(World& world, double since) {
  game::LevelStatus s = game::CurrentLevel(world);
  if (!s.present) return "";
  char head[96];
  std::snprintf(head, sizeof head, "level %d (index %d), %.1f s in: ", s.level, s.index,
                world.time.time - since);
  std::string out = head;
  game::GamePlay* play = game::GamePlay::Current(world);
  if (s.won) return out + "won, the next level not yet built";
  if (s.failed) return out + "failed, not yet restarted";
  if (!play->start) return out + "the run has not started (Start was not pressed)";
  // The group the run waits for holds it (WaitForKill); a passing group's enemies are engaged
  // while the run goes on (ForKill).
  const game::ObjectGroup* held = nullptr;
  // Any one engaged, living enemy is enough to make its group the passing one, and the first such
  // group found is kept.
  const game::ObjectGroup* passing = nullptr;
  for (game::ObjectGroup* g : world.FindComponents<game::ObjectGroup>()) {
    if (g->allEnemyIsDead || g->gameObject().destroying()) continue;
    if (g->gp.get() == play) held = g;
    for (int i = 0; i < g->transform().childCount() && !passing; ++i)
      if (game::EnemyBody* e = game::ObjectGroup::Member(g->transform().GetChild(i)))
        if (e->attack && !e->CountsDead()) passing = g;
  }
  // A holding group outranks a passing one, since it is what stops the run.
  const game::ObjectGroup* group = held ? held : passing;
  if (!group) return out + "the run is on its path with no fight on";
  int members = 0, standing = 0;
  for (int i = 0; i < group->transform().childCount(); ++i)
    if (game::EnemyBody* e = game::ObjectGroup::Member(group->transform().GetChild(i))) {
      ++members;
      if (!e->CountsDead()) ++standing;
    }
  return out + (held ? "the run is held by '" : "the run passes '") + group->gameObject().name +
         "' (" + std::to_string(standing) + " of " + std::to_string(members) + " enemies standing)";
}

}  // namespace fw::app
