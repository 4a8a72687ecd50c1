// The bosses' registration: a new boss adds itself here, in its own folder.
#pragma once

namespace fw {
class Registry;
}

namespace fw::game {

/// Makes the bosses, the chickens and the bosses' models loadable.
void RegisterBossTypes(Registry& r);

}  // namespace fw::game
