// The enemies' own procedural body parts: the double enemy's bruiser build, so a player tells it
// from a common enemy at a glance, also once its hat has fallen off.
#pragma once

namespace fw::game {

/// Adds "double.spine", "double.upperArm" and "double.head" to the models.
void AddEnemyLooks();

}  // namespace fw::game
