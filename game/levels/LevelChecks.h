// The game's rules for its data beyond the values themselves, checked when a template loads:
// what would soft-lock or silently break a level.
#pragma once

namespace fw::game {

/// Adds the level rules to the data loader's template checks (once).
void AddLevelChecks();

}  // namespace fw::game
