// How the tuning numbers are written in data.
#include "game/player/SettingsProject.h"

#include "engine/core/Fields.h"

namespace fw::game {

// Binds each tuning number's data key to its private field, with a text saying what it means.
// Being a static member, Describe can name those fields, while other classes read them through the
// getters. The key strings are the contract with the asset file: a value the file omits keeps its
// default from the header, such as 5 for playerHealth.
void SettingsProject::Describe(TypeBuilder<SettingsProject>& t) {
  // The super punch meter divides 1 by deathForSuperPunch to get its fill step, so 5 gives 0.2 per
  // death, and zero would have no usable step.
  t.Field("playerSpeed", &SettingsProject::playerSpeed,
          "Follow speed of the path follower carrying the player, world units per second")
      .Field("playerSpeedRotation", &SettingsProject::playerSpeedRotation,
             "Touch look sensitivity: degrees of turn per unit of drag")
      .Field("toTargetSpeedRotation", &SettingsProject::toTargetSpeedRotation,
             "Speed factor of the automatic camera turns (look points, doors, back to the path)")
      .Field("dropForce", &SettingsProject::dropForce,
             "Forward impulse a punch gives the enemy hit")
      .Field("upDropForce", &SettingsProject::upDropForce, "Upward impulse a punch adds")
      .Field("playerAttackDistance", &SettingsProject::playerAttackDistance,
             "Reach of the fists from the centre of the view, world units")
      .Field("playerHealth", &SettingsProject::playerHealth, "Hits the player can take")
      .Field("timeDeathVent", &SettingsProject::timeDeathVent,
             "Seconds from a running fan catching an enemy to that enemy counting as dead")
      .Field("glassplateSoundDistance", &SettingsProject::glassplateSoundDistance,
             "Hearing distance of the breaking-glass sound")
      .Field("deathForSuperPunch", &SettingsProject::deathForSuperPunch,
             "Enemy deaths that fill the super punch meter (expected at least 1)")
      .Field("forceForSuperPunch", &SettingsProject::forceForSuperPunch,
             "Explosion force of the super punch");
}

}  // namespace fw::game
