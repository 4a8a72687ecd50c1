// The game's registration of its types and its state report.
#include "game/GameSetup.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/path/Path.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game/enemies/UsuallyEnemy.h"
#include "game/levels/LevelManagement.h"
#include "game/player/CameraController.h"
#include "game/player/EnemiesWaypoint.h"
#include "game/player/FixedTouchField.h"
#include "game/player/GamePlay.h"
#include "game/player/ResolutionHandler.h"
#include "game/player/SettingsProject.h"
#include "game/services/ADS.h"
#include "game/services/AnalyticsSdkManager.h"
#include "game/services/AttributionManager.h"
#include "game/services/ServicesSettings.h"
#include "game/services/SocialSdkManager.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelFailed.h"
#include "game/ui/PanelProgress.h"
#include "game/ui/PanelStartMenu.h"
#include "game/ui/PanelWin.h"
#include "game/ui/ProcessorDeferredOperation.h"
#include "game/ui/UIManager.h"

namespace fw::game {

namespace {
// The run controller of the level copy being played: while a level is rebuilt the old copy
// stays until the end of the frame, so the newest one that is not going away.
GamePlay* CurrentRun(World& world) {
  auto runs = world.FindAllWithTag("GamePlay");
  for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    if (!(*it)->destroying())
      if (auto* play = (*it)->GetComponent<GamePlay>()) return play;
  return nullptr;
}
}  // namespace

void RegisterTypes() {
  Registry& r = Registry::Default();
  // The engine's types the scenes and levels use.
  RegisterUiTypes(r);
  RegisterAudioTypes(r);
  RegisterPhysicsTypes(r);
  RegisterAnimTypes(r);
  RegisterPathTypes(r);
  r.Add<Camera>();
  r.Add<MeshRenderer>();
  r.Add<Light>();
  r.Add<SceneLighting>();
  r.Add<SkyMaterial>();
  r.Add<MaterialAsset>();
  // The player's run and the level list.
  r.Add<SettingsProject>();
  r.Add<FixedTouchField>();
  r.Add<CameraController>();
  r.Add<ResolutionHandler>();
  r.Add<GamePlay>();
  // Enemies and their off-screen markers.
  r.Add<UsuallyEnemy>();
  r.Add<EnemiesWaypoint>();
  r.Add<LevelManagement>();
  r.Add<DestructionManager>();
  // Interface flow.
  r.Add<UIManager>();
  r.Add<Panel>();
  r.Add<ProcessorDeferredOperation>();
  r.Add<PanelStartMenu>();
  r.Add<PanelProgress>();
  r.Add<PanelWin>();
  r.Add<PanelFailed>();
  // Outside services.
  r.Add<ServicesSettings>();
  r.Add<ADS>();
  r.Add<AttributionManager>();
  r.Add<SocialSdkManager>();
  r.Add<AnalyticsSdkManager>();
}

std::string StartScene() { return "scenes/App"; }

void FillState(nlohmann::json& state, World& world) {
  // The level reached and built, and how the run in it went.
  if (LevelManagement* levels = LevelManagement::Default()) {
    state["level"] = levels->completedLevels;
    state["index"] = levels->CurrentLevelIndex;
  }
  if (GamePlay* play = CurrentRun(world)) {
    state["start"] = play->start;
    state["finish"] = play->IsFinished();
    state["death"] = play->death;
    state["damage"] = play->damage;
    Vec3 p = play->transPlayer ? play->transPlayer->position() : play->transform().position();
    state["playerPosition"] = {p.x, p.y, p.z};
  }
  // The enemies of the level being played, alive and dead, in all and by kind.
  nlohmann::json enemies = {{"alive", 0}, {"dead", 0}};
  for (EnemyBody* enemy : world.FindComponents<EnemyBody>()) {
    if (enemy->gameObject().destroying()) continue;
    const char* status = enemy->CountsDead() ? "dead" : "alive";
    nlohmann::json& kind = enemies[enemy->type().name];
    if (kind.is_null()) kind = {{"alive", 0}, {"dead", 0}};
    kind[status] = kind[status].get<int>() + 1;
    enemies[status] = enemies[status].get<int>() + 1;
  }
  state["enemies"] = enemies;
}

LevelStatus CurrentLevel(World& world) {
  LevelStatus status;
  LevelManagement* levels = LevelManagement::Default();
  GamePlay* play = CurrentRun(world);
  if (!levels || !play) return status;
  status.present = true;
  status.id = play;
  status.level = levels->completedLevels;
  status.index = levels->CurrentLevelIndex;
  status.won = play->IsFinished();
  status.failed = play->death;
  return status;
}

AimHint AutopilotAim(World&) { return {}; }

}  // namespace fw::game
