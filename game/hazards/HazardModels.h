// The hazards' own procedural models: the floor fan's housing and the fan switch.
#pragma once

namespace fw::game::hazards {

/// Adds "fan.floor" and "button.vent" to the model library (once; later calls do nothing).
void AddModels();

}  // namespace fw::game::hazards
