// How the tuning numbers are written in data.
#include "game/player/SettingsProject.h"

#include "engine/core/Fields.h"

namespace fw::game {

void SettingsProject::Describe(TypeBuilder<SettingsProject>& t) {
  t.Field("playerSpeed", &SettingsProject::playerSpeed)
      .Field("playerSpeedRotation", &SettingsProject::playerSpeedRotation)
      .Field("toTargetSpeedRotation", &SettingsProject::toTargetSpeedRotation)
      .Field("dropForce", &SettingsProject::dropForce)
      .Field("upDropForce", &SettingsProject::upDropForce)
      .Field("playerAttackDistance", &SettingsProject::playerAttackDistance)
      .Field("playerHealth", &SettingsProject::playerHealth)
      .Field("timeDeathVent", &SettingsProject::timeDeathVent)
      .Field("glassplateSoundDistance", &SettingsProject::glassplateSoundDistance)
      .Field("deathForSuperPunch", &SettingsProject::deathForSuperPunch)
      .Field("forceForSuperPunch", &SettingsProject::forceForSuperPunch);
}

}  // namespace fw::game
