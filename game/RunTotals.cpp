// Totals over the whole run of the program.
#include "game/RunTotals.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace fw::game {

// Keeps one set of totals per world: the first call to Of adds the system, later calls find that
// same one, and Fill writes its counts into a report.
RunTotals& RunTotals::Of(World& world) {
  if (RunTotals* totals = world.GetSystem<RunTotals>()) return *totals;
  return world.AddSystem<RunTotals>();
}

void RunTotals::Fill(nlohmann::json& out) const {
  auto counts = [](const Counts& c) {
    // Starts as an object because a default json value is null: with no counts the entry stays {}.
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : c) j[k] = v;
    return j;
  };
  out["knockedOut"] = counts(knockedOut_);
  out["playerHits"] = counts(playerHits_);
  out["doorsKicked"] = doorsKicked_;
  out["hazards"] = counts(hazards_);
}

}  // namespace fw::game
