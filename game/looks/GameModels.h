// The game's procedural looks, added to the model library: people (the humanoid's parts, eyes,
// hats), the fists and the kicking leg, props (fans, doors, the extinguisher, the electric
// panel, glass, wall objects, debris, the elevator), room pieces, the cup and the chicken.
#pragma once

namespace fw::game {

/// Adds every look by name ("humanoid.head", "fan.blades", "room.wall", ...). Safe to call
/// more than once.
void AddGameModels();

}  // namespace fw::game
