// The game's tuning numbers: one read-only asset (assets/settings/SettingsProject.json) shared
// by the run controller, the super punch meter, the enemies and the breakables.
#pragma once

#include "engine/core/FieldsFwd.h"

namespace fw::game {

/// Read-only after loading: readers hold it by shared pointer, and the run controller copies
/// the values it needs when it is created.
class SettingsProject final : public Asset {
 public:
  static constexpr const char* TypeName = "SettingsProject";

  /// Follow speed of the path follower carrying the player, world units per second.
  float PlayerSpeed() const { return playerSpeed; }
  /// Touch look sensitivity: degrees of turn per unit of drag. A unit is 20 points (CSS pixels
  /// in a browser), not device pixels, times the player's own sensitivity setting.
  float PlayerSpeedRotation() const { return playerSpeedRotation; }
  /// Speed factor of the automatic camera turns (look points, doors, back to the path).
  float ToTargetSpeedRotation() const { return toTargetSpeedRotation; }
  /// Forward impulse a punch gives the enemy hit.
  float DropForce() const { return dropForce; }
  /// Upward impulse a punch adds.
  float UpDropForce() const { return upDropForce; }
  /// Reach of the fists from the centre of the view, world units. Must exceed the 2.225 units
  /// at which enemies stop in front of the player.
  float PlayerAttackDistance() const { return playerAttackDistance; }
  /// Hits the player can take; the player dies when the hits taken reach it.
  int PlayerHealth() const { return playerHealth; }
  /// Seconds from a running fan catching an enemy to that enemy counting as dead.
  float TimeDeathVent() const { return timeDeathVent; }
  /// Hearing distance of the breaking-glass sound.
  float GlassplateSoundDistance() const { return glassplateSoundDistance; }
  /// Enemy deaths that fill the super punch meter (expected at least 1).
  int DeathForSuperPunch() const { return deathForSuperPunch; }
  /// Explosion force of the super punch.
  float ForceForSuperPunch() const { return forceForSuperPunch; }

  static void Describe(TypeBuilder<SettingsProject>& t);

 private:
  // The values live in the asset file; these are only what a file that omits one gets.
  float playerSpeed = 4;
  float playerSpeedRotation = 2;
  float toTargetSpeedRotation = 8;
  float dropForce = 18;
  float upDropForce = 6;
  float playerAttackDistance = 3.2f;
  int playerHealth = 5;
  float timeDeathVent = 1.5f;
  float glassplateSoundDistance = 25;
  int deathForSuperPunch = 5;
  float forceForSuperPunch = 60;
};

}  // namespace fw::game
