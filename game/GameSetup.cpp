// The game's registration of its types and its state report.
#include "game/GameSetup.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelFailed.h"
#include "game/ui/PanelProgress.h"
#include "game/ui/PanelStartMenu.h"
#include "game/ui/PanelWin.h"
#include "game/ui/ProcessorDeferredOperation.h"
#include "game/ui/UIManager.h"

namespace fw::game {

void RegisterTypes() {
  Registry& r = Registry::Default();
  // Interface flow.
  r.Add<UIManager>();
  r.Add<Panel>();
  r.Add<ProcessorDeferredOperation>();
  r.Add<PanelStartMenu>();
  r.Add<PanelProgress>();
  r.Add<PanelWin>();
  r.Add<PanelFailed>();
}

std::string StartScene() { return "scenes/App"; }

void FillState(nlohmann::json&, World&) {}

LevelStatus CurrentLevel(World&) { return {}; }

AimHint AutopilotAim(World&) { return {}; }

}  // namespace fw::game
