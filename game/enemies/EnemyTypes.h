// The enemy kinds' registration: a new kind adds itself here, in its own folder.
#pragma once

namespace fw {
class Registry;
}

namespace fw::game {

/// Makes the enemy kinds, the thrown cup and the enemies' own models loadable.
void RegisterEnemyTypes(Registry& r);

}  // namespace fw::game
