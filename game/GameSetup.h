// What the program needs of the game: its types for the data loader, the scene to open, and
// the game's part of the run-state report.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Math.h"

namespace fw {
class GameObject;
class World;
}  // namespace fw

namespace fw::game {

/// Makes every component and asset type of the game (and the engine's) loadable by name.
void RegisterTypes();
/// The template the program opens at start.
std::string StartScene();
/// The number of levels in the level list under `scene` (a template or a live copy), or -1
/// when it holds no level list.
int LevelListSize(GameObject& scene);
/// Makes the level list under the live `scene` play level `level` (from 1) at start instead of
/// the stored progress. False when there is no level list.
bool PlayLevel(GameObject& scene, int level);

/// What the autopilot sees of the level being played, as a player would.
struct LevelStatus {
  bool present = false;
  const void* id = nullptr;  // the level copy: a new one for every build and rebuild
  int level = 0;             // the number shown to the player
  int index = 0;             // the index of the template built
  bool won = false;
  bool failed = false;
};
LevelStatus CurrentLevel(World& world);

/// Where the autopilot should look: the screen point of the live enemy to bring under the
/// centre of the view, and whether the super punch button is ready to press.
struct AimHint {
  bool engaged = false;  // the run is stopped for a fight, or enemies must be punched
  bool hasTarget = false;
  Vec2 target{0};       // screen pixels, origin bottom left
  Vec2 centre{0};       // the middle of the view, where the punches go (screen pixels)
  float dragSign = -1;  // which way a finger must move to bring the target to the centre
  bool pressSuper = false;
  Vec2 superButton{0};
};
AimHint AutopilotAim(World& world);

/// Adds the game's fields to the run-state report (level, index, enemies, ...).
void FillState(nlohmann::json& state, World& world);

}  // namespace fw::game
