// The hazards' registration: a new hazard adds itself here, in its own folder.
#pragma once

namespace fw {
class Registry;
}

namespace fw::game {

/// Makes the doors, fans, traps, breakables, extinguishers and elevators loadable, with their
/// own models.
void RegisterHazardTypes(Registry& r);

}  // namespace fw::game
