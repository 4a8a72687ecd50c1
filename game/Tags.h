// The scene tags the game's data gives its objects, spelled once. Code names them through these
// constants; the level and scene files carry the same words.
#pragma once

#include <string_view>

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
