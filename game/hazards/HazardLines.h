// Where the level's live hazards stand, as seen by someone choosing whom to punch: whether a
// body knocked out along a line would meet one.
#pragma once

#include "engine/core/Math.h"

namespace fw {
class World;
}

namespace fw::game::hazards {

/// Roughly how far a punched body flies along the view, in world units.
inline constexpr float kKnockOutReach = 9;

/// Whether a body knocked from `from` along the horizontal of `direction` meets a hazard that
/// can still go off (an armed `Hazard`: a fan switch or a running fan, a trap, an unbroken pane
/// or inside object, an extinguisher, a hanging wall object).
bool KnockOutLineMeetsHazard(World& world, const Vec3& from, const Vec3& direction);

}  // namespace fw::game::hazards
