// What the program needs of the game: its types for the data loader, the scene to open, and
// the game's part of the run-state report.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace fw {
class World;
}

namespace fw::game {

/// Makes every component and asset type of the game (and the engine's) loadable by name.
void RegisterTypes();
/// The template the program opens at start.
std::string StartScene();
/// Adds the game's fields to the run-state report (level, index, enemies, ...).
void FillState(nlohmann::json& state, World& world);

}  // namespace fw::game
