// The bosses' own looks, added to the model library: the suit front a boss wears over the
// shared humanoid body.
#pragma once

namespace fw::game {

/// Adds "boss.suit" (lapels, shirt front, tie and a pocket square, on the chest of the spine
/// bone; `color` the jacket, `accent` the tie).
void AddBossModels();

}  // namespace fw::game
