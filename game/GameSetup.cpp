// The game's registration of its types and its state report.
#include "game/GameSetup.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace fw::game {

void RegisterTypes() {}

std::string StartScene() { return "scenes/App"; }

void FillState(nlohmann::json&, World&) {}

LevelStatus CurrentLevel(World&) { return {}; }

AimHint AutopilotAim(World&) { return {}; }

}  // namespace fw::game
