// The checks `--validate` adds to the loader's: whether a level can be played through as it is
// laid out. Each names what would go wrong in play and what to move or add.
#pragma once

namespace fw {
class GameObject;
class TemplateReport;
}  // namespace fw

namespace fw::app {

/// Adds the play-through rules to the data loader's template checks (once).
void AddPlayChecks();

/// The rules on one template (a level: it holds a run controller and a path; anything else is
/// left alone):
/// - every enemy group is engaged by a fight trigger (WaitForKill or ForKill) of the run;
/// - the run's Finish comes after its last fight on the path;
/// - every enemy, boss and hazard stands over the level's floor;
/// - an enemy that walks up reaches its target point (or the player's stop) without crossing a
///   wall or leaving the floor;
/// - every fan is listed by a button, and every button lists a fan and stands where a body
///   knocked out in one of the level's fights can strike it;
/// - at every held fight (WaitForKill) at least one of the group's enemies starts inside the
///   view the level's looks leave there for a player who never drags (the camera never turns
///   by itself at a corner).
void CheckPlayable(GameObject& root, TemplateReport& report);

/// How far from the nearest fight (an enemy of an engaged group, or the player's stop for it) a
/// fan's button may stand and still be struck by a knocked-out body (they fly about this far).
constexpr float kButtonReach = 8;

}  // namespace fw::app
