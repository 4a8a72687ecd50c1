// The scene tags the game's data gives its objects, and the roles its object names carry,
// spelled once. Code names them through these constants; the level and scene files carry the
// same words.
#pragma once

#include <cstdint>
#include <string_view>

namespace fw {
class GameObject;
}

namespace fw::game::tag {

// The run and the player, in every level copy or in the app scene.
inline constexpr std::string_view GamePlay = "GamePlay";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Hand = "Hand";
inline constexpr std::string_view MainCamera = "MainCamera";
// The interface and the level list, in the app scene.
inline constexpr std::string_view TouchPanel = "TouchPanel";
inline constexpr std::string_view UiManager = "UiManager";
inline constexpr std::string_view DamageIndicator = "DamageIndicator";
inline constexpr std::string_view SuperPunch = "SuperPunch";
inline constexpr std::string_view LevelManagement = "LevelManagement";
// Props of a level.
inline constexpr std::string_view Door = "Door";
inline constexpr std::string_view Hats = "Hats";
// The enemy kinds: the tag of an enemy's main object is its component's class name.
inline constexpr std::string_view UsuallyEnemy = "UsuallyEnemy";
inline constexpr std::string_view DoubleEnemy = "DoubleEnemy";
inline constexpr std::string_view CupEnemy = "CupEnemy";
inline constexpr std::string_view UsuallyBoss = "UsuallyBoss";
inline constexpr std::string_view ChickenBoss = "ChickenBoss";
inline constexpr std::string_view Chicken = "Chicken";
/// The cup a cup-throwing enemy throws.
inline constexpr std::string_view CupByEnemy = "CupByEnemy";

}  // namespace fw::game::tag

namespace fw::game::role {

// What an object's name says it is, by the conventions of the level and template data. Read
// once per object (GameObject::roles), so a contact tests a bit, never a string.
/// "wall" in the name: a wall, a wall fixture ("wall.tv").
inline constexpr uint32_t Wall = 1u << 0;
/// "door" in the name: a door leaf or frame.
inline constexpr uint32_t DoorPart = 1u << 1;
/// A "." in the name: a fixture on a wall ("wall.tv Tv").
inline constexpr uint32_t Fixture = 1u << 2;
/// "column" in the name.
inline constexpr uint32_t Column = 1u << 3;
/// "Electro" in the name: an electric trap's panel.
inline constexpr uint32_t ElectroPanel = 1u << 4;
/// "Enemy" in the name: an enemy's main object ("Enemy", "Enemy Boss").
inline constexpr uint32_t EnemyNamed = 1u << 5;
/// "Cube" in the name: a floor or a block of the room.
inline constexpr uint32_t Floor = 1u << 6;
/// "piece" in the name: debris of something broken.
inline constexpr uint32_t Debris = 1u << 7;
/// Named "pelvis": a ragdoll's root bone.
inline constexpr uint32_t Pelvis = 1u << 8;
/// "Enemy" in the tag: every enemy kind's main object.
inline constexpr uint32_t EnemyTagged = 1u << 9;
/// Named "Door": a door's own object.
inline constexpr uint32_t Door = 1u << 10;
/// Named "Camera" or "Player": the player's rig, never a target.
inline constexpr uint32_t PlayerRig = 1u << 11;
/// "WarningEnemy" in the name: an off-screen marker's copy.
inline constexpr uint32_t Marker = 1u << 12;

/// What walls, doors, columns and traps are together: they hide a body from a blast or the
/// super punch.
inline constexpr uint32_t Shield = Wall | DoorPart | Fixture | Column | ElectroPanel;

/// The roles of `object`, worked out from its name and tag (Of and Has keep the answer).
uint32_t Resolve(const GameObject& object);
/// The roles of `object`, read once per object.
uint32_t Of(const GameObject& object);
/// Whether `object` has any of the roles in `any`.
bool Has(const GameObject& object, uint32_t any);

}  // namespace fw::game::role
