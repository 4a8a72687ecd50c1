// The game's registration of its types and its state report.
#include "game/GameSetup.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/destruction/DestructionManager.h"
#include "engine/path/Path.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextMesh3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/RunTotals.h"
#include "game/Tags.h"
#include "game/bosses/BossTypes.h"
#include "game/bosses/Chicken.h"
#include "game/demo/DemoFists.h"
#include "game/demo/TriggerLog.h"
#include "game/enemies/CupByEnemy.h"
#include "game/enemies/CupEnemy.h"
#include "game/enemies/EnemyBody.h"
#include "game/enemies/EnemyTypes.h"
#include "game/hazards/ElevatorNumber.h"
#include "game/hazards/HazardLines.h"
#include "game/hazards/HazardTypes.h"
#include "game/levels/LevelChecks.h"
#include "game/levels/LevelLog.h"
#include "game/levels/LevelManagement.h"
#include "game/levels/ShowLevelMsgText.h"
#include "game/looks/GameModels.h"
#include "game/looks/ParticleLooks.h"
#include "game/player/BodyClearance.h"
#include "game/player/CameraController.h"
#include "game/player/EnemiesWaypoint.h"
#include "game/player/FixedTouchField.h"
#include "game/player/GamePlay.h"
#include "game/player/HandsController.h"
#include "game/player/ImpactFeel.h"
#include "game/player/MeterChime.h"
#include "game/player/ObjectGroup.h"
#include "game/player/PlayerLogic.h"
#include "game/player/PlayerRig.h"
#include "game/player/ResolutionHandler.h"
#include "game/player/SettingsProject.h"
#include "game/player/SuperPunch.h"
#include "game/player/SuperPunchCharge.h"
#include "game/services/ADS.h"
#include "game/services/AnalyticsSdkManager.h"
#include "game/services/AttributionManager.h"
#include "game/services/ServicesSettings.h"
#include "game/services/SocialSdkManager.h"
#include "game/ui/AimCue.h"
#include "game/ui/DamageVignette.h"
#include "game/ui/FitPanel.h"
#include "game/ui/GroupDots.h"
#include "game/ui/HitDirection.h"
#include "game/ui/HudItem.h"
#include "game/ui/LevelReport.h"
#include "game/ui/MusicPlayer.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelFailed.h"
#include "game/ui/PanelProgress.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/PanelStartMenu.h"
#include "game/ui/PanelWin.h"
#include "game/ui/ProcessorDeferredOperation.h"
#include "game/ui/SafePlace.h"
#include "game/ui/ScreenArea.h"
#include "game/ui/UIManager.h"

namespace fw::game {

namespace {
/// How near the camera a live chicken draws the autopilot's aim, and how near one must be that
/// is not moving.
constexpr float kChickenWatch = 7;
constexpr float kChickenReach = 3;

SuperPunch* FindMeter(World& world) {
  if (SuperPunch* meter = SuperPunch::Of(world)) return meter;
  // A meter whose object was hidden from the start never ran its creation.
  for (GameObject* root : world.Roots())
    for (SuperPunch* meter : root->GetComponentsInChildren<SuperPunch>(true)) return meter;
  return nullptr;
}

nlohmann::json Position(const Transform& t) {
  Vec3 p = t.position();
  return {p.x, p.y, p.z};
}

/// One entry per enemy and chicken of the level, in the order the world holds them; `listed`
/// gets their transforms in the same order, for the markers to name their enemy by.
nlohmann::json EnemyList(World& world, std::vector<const Transform*>& listed) {
  nlohmann::json list = nlohmann::json::array();
  auto entry = [&](const Component& c, std::string_view kind) -> nlohmann::json& {
    const GameObject& o = c.gameObject();
    nlohmann::json e = {{"kind", kind}, {"name", o.name}, {"position", Position(o.transform())}};
    if (const GameObject* group = o.parent()) e["group"] = group->name;
    listed.push_back(&o.transform());
    list.push_back(std::move(e));
    return list.back();
  };
  for (EnemyBody* enemy : world.FindComponents<EnemyBody>()) {
    if (enemy->gameObject().destroying()) continue;
    nlohmann::json& e = entry(*enemy, enemy->type().name);
    e["status"] = enemy->CountsDead() ? "dead" : enemy->death ? "down" : "alive";
    e["death"] = enemy->death;
    // Knocked out for good: the double enemy's own flag; any knock-out of the other kinds.
    e["deathFull"] = enemy->CountsDead();
    e["floor"] = enemy->floor;
    e["engaged"] = enemy->attack;
  }
  for (Chicken* chicken : world.FindComponents<Chicken>()) {
    if (chicken->gameObject().destroying()) continue;
    nlohmann::json& e = entry(*chicken, Chicken::TypeName);
    e["status"] = chicken->death ? "dead" : "alive";
    e["death"] = chicken->death;
  }
  return list;
}

/// The warning markers on screen: where each is pinned (screen pixels, origin bottom left) and
/// the entry of `EnemyList` it points at (-1 for an enemy not in it).
nlohmann::json Markers(World& world, const std::vector<const Transform*>& listed) {
  nlohmann::json markers = nlohmann::json::array();
  EnemiesWaypoint* waypoint = EnemiesWaypoint::OnMainCamera(world);
  if (!waypoint) return markers;
  size_t n = std::min(waypoint->imgEnemy.size(), waypoint->transEnemy.size());
  for (size_t i = 0; i < n; ++i) {
    Image* image = waypoint->imgEnemy[i].get();
    Transform* enemy = waypoint->transEnemy[i].get();
    if (!image || !enemy || !image->gameObject().activeInHierarchy()) continue;
    auto at = std::find(listed.begin(), listed.end(), enemy);
    nlohmann::json m = {{"enemy", at == listed.end() ? -1 : int(at - listed.begin())},
                        {"name", enemy->gameObject().name}};
    if (auto* rt = image->gameObject().GetComponent<RectTransform>()) {
      Vec2 c = rt->screenRect().center();
      m["screen"] = {c.x, c.y};
    }
    markers.push_back(std::move(m));
  }
  return markers;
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
  r.Add<SkinnedMeshRenderer>();
  r.Add<ParticleEmitter>();
  r.Add<TextMesh3D>();
  r.Add<BlobShadow>();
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
  // The fight, player side: the fists' relay, the player's body, groups and the meter.
  r.Add<HandsController>();
  r.Add<PlayerLogic>();
  r.Add<ImpactFeel>();
  r.Add<PlayerRig>();
  r.Add<SuperPunchCharge>();
  AddPlayerRigCheck();
  r.Add<BodyClearance>();
  r.Add<MeterChime>();
  r.Add<DamageVignette>();
  r.Add<AimCue>();
  r.Add<HitDirection>();
  r.Add<HudItem>();
  r.Add<SafePlace>();
  r.Add<FitPanel>();
  r.Add<ViewArea>();
  r.Add<GroupDots>();
  r.Add<LevelLog>();
  r.Add<LevelReport>();
  r.Add<MusicPlayer>();
  r.Add<ObjectGroup>();
  r.Add<SuperPunch>();
  // Each folder of kinds registers its own: enemies, bosses and chickens, hazards and props.
  RegisterEnemyTypes(r);
  RegisterBossTypes(r);
  RegisterHazardTypes(r);
  r.Add<EnemiesWaypoint>();
  AddGameModels();
  AddParticleLooks();
  AddLevelChecks();
  r.Add<LevelManagement>();
  r.Add<ShowLevelMsgText>();
  r.Add<DestructionManager>();
  // Interface flow.
  r.Add<UIManager>();
  r.Add<Panel>();
  r.Add<ProcessorDeferredOperation>();
  r.Add<PanelStartMenu>();
  r.Add<PanelProgress>();
  r.Add<PanelWin>();
  r.Add<PanelFailed>();
  r.Add<PanelSettings>();
  // Outside services.
  r.Add<ServicesSettings>();
  r.Add<ADS>();
  r.Add<AttributionManager>();
  r.Add<SocialSdkManager>();
  r.Add<AnalyticsSdkManager>();
  // The demo scene's stand-ins (scenes/Demo).
  r.Add<TriggerLog>();
  r.Add<DemoFists>();
}

std::string StartScene() {
  return "scenes/App";
}

void FillState(nlohmann::json& state, World& world) {
  // The level reached and built, and how the run in it went.
  if (LevelManagement* levels = LevelManagement::Of(world)) {
    state["level"] = levels->completedLevels;
    state["index"] = levels->CurrentLevelIndex;
  }
  if (GamePlay* play = GamePlay::Current(world)) {
    state["start"] = play->start;
    state["finish"] = play->IsFinished();
    state["death"] = play->death;
    state["damage"] = play->damage;
    Vec3 p = play->transPlayer ? play->transPlayer->position() : play->transform().position();
    state["playerPosition"] = {p.x, p.y, p.z};
  }
  // The enemies of the level being played, alive, knocked down (a double enemy that will get
  // up) and dead, in all and by kind.
  nlohmann::json enemies = {{"alive", 0}, {"down", 0}, {"dead", 0}};
  for (EnemyBody* enemy : world.FindComponents<EnemyBody>()) {
    if (enemy->gameObject().destroying()) continue;
    const char* status = enemy->CountsDead() ? "dead" : enemy->death ? "down" : "alive";
    nlohmann::json& kind = enemies[enemy->type().name];
    if (kind.is_null()) kind = {{"alive", 0}, {"down", 0}, {"dead", 0}};
    kind[status] = kind[status].get<int>() + 1;
    enemies[status] = enemies[status].get<int>() + 1;
  }
  // Chickens are no group's members, but they are the level's enemies all the same.
  for (Chicken* chicken : world.FindComponents<Chicken>()) {
    if (chicken->gameObject().destroying()) continue;
    const char* status = chicken->death ? "dead" : "alive";
    nlohmann::json& kind = enemies[Chicken::TypeName];
    if (kind.is_null()) kind = {{"alive", 0}, {"dead", 0}};
    kind[status] = kind[status].get<int>() + 1;
    enemies[status] = enemies[status].get<int>() + 1;
  }
  state["enemies"] = enemies;
  std::vector<const Transform*> listed;
  state["enemyList"] = EnemyList(world, listed);
  state["markers"] = Markers(world, listed);
  // What the elevator's indicator shows (the number of the level being played, once written).
  for (ElevatorNumber* number : world.FindComponents<ElevatorNumber>())
    if (!number->gameObject().destroying() && number->gameObject().activeInHierarchy())
      if (auto* text = number->gameObject().GetComponent<TextMesh3D>()) {
        state["elevatorNumber"] = text->text;
        break;
      }
  // The meter's object is hidden at the finish, so it is looked for among inactive ones too.
  if (SuperPunch* meter = FindMeter(world)) state["superPunchCharge"] = meter->Charge();
  nlohmann::json run;
  RunTotals::Of(world).Fill(run);
  // Every level ended in this run, in order: a failed level played again is listed again.
  run["levels"] = nlohmann::json::array();
  if (const LevelResults* results = LevelResults::Find(world))
    for (const LevelRun& l : results->ended())
      run["levels"].push_back({{"level", l.level},
                               {"result", l.won ? "won" : "failed"},
                               {"time", std::round(l.time * 100) / 100},
                               {"hits", l.hits}});
  state["run"] = run;
}

namespace {
LevelManagement* LevelListOf(GameObject& scene) {
  auto lists = scene.GetComponentsInChildren<LevelManagement>(true);
  return lists.empty() ? nullptr : lists.front();
}
}  // namespace

int LevelListSize(GameObject& scene) {
  LevelManagement* levels = LevelListOf(scene);
  return levels ? int(levels->Levels.size()) : -1;
}

bool PlayLevel(GameObject& scene, int level) {
  LevelManagement* levels = LevelListOf(scene);
  if (!levels) return false;
  levels->playLevel = level;
  return true;
}

LevelStatus CurrentLevel(World& world) {
  LevelStatus status;
  LevelManagement* levels = LevelManagement::Of(world);
  GamePlay* play = GamePlay::Current(world);
  if (!levels || !play) return status;
  status.present = true;
  status.id = play;
  status.level = levels->completedLevels;
  status.index = levels->CurrentLevelIndex;
  status.won = play->IsFinished();
  status.failed = play->death;
  return status;
}

// What a player sees of the fight: the live enemies set on him and where they stand on the
// screen, the meter and its button. Only looks; the autopilot acts through touches.
AimHint AutopilotAim(World& world) {
  AimHint hint;
  GamePlay* play = GamePlay::Current(world);
  Camera* cam = Camera::Main(world);
  if (!play || !cam || play->death || !play->start || play->IsFinished()) return hint;
  hint.engaged = play->attack || play->ForKillEnemies() > 0;
  if (!hint.engaged) return hint;
  // What the player sees is the camera's part of the screen (below an ad strip).
  CameraView view = cam->View();
  Vec2 lo = view.viewOrigin(), size = view.viewSize(), hi = lo + size;
  Vec2 centre = view.viewCentre();
  hint.centre = centre;
  Vec3 eye = cam->transform().position();
  auto onScreen = [&](Vec3 at) {
    Vec3 p = cam->WorldToScreenPoint(at);
    if (p.z <= 0.05f) {
      // Behind the view: turn towards its side.
      Vec3 local = cam->transform().InverseTransformPoint(at);
      p = Vec3(local.x >= 0 ? hi.x + size.x : lo.x - size.x, centre.y, 1);
    }
    return Vec2(p.x, p.y);
  };
  auto inView = [&](Vec2 p) { return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y; };
  // The nearest live enemy the fists can hit, else the nearest cup thrower (its cups come from
  // where it stands); a cup on its way comes first of all: the catch zone lies in front of the
  // camera, so the view follows the cup until the fists bat it back.
  float bestFist = 1e30f, bestThrower = 1e30f, bestCup = 1e30f;
  Vec3 fistAt{0}, throwerAt{0}, cupAt{0};
  bool windUp = false;  // the nearest thrower winds up: turn to it before its cup flies
  struct Candidate {
    float dist;
    Vec3 at;
  };
  std::vector<Candidate> fists;  // every live enemy the fists can hit
  for (EnemyBody* enemy : world.FindComponents<EnemyBody>()) {
    if (enemy->death || !enemy->attack || enemy->gameObject().destroying()) continue;
    // Aim at the middle of the body's collider, where the centre ray catches it.
    Collider* box = enemy->gameObject().GetComponent<Collider>();
    Vec3 at = box ? box->bounds().center : enemy->transform().position() + Vec3(0, 1, 0);
    float dist = glm::length(at - eye);
    bool thrower = !enemy->Punchable();  // the fists cannot hit it: the cup thrower
    float& best = thrower ? bestThrower : bestFist;
    if (!thrower) fists.push_back({dist, at});
    if (dist >= best) continue;
    best = dist;
    (thrower ? throwerAt : fistAt) = at;
  }
  // A thrower stays engaged between throws only through the cycle it runs itself.
  for (CupEnemy* thrower : world.FindComponents<CupEnemy>()) {
    if (thrower->death || thrower->otherOG || !thrower->Cycling()) continue;
    Collider* c = thrower->gameObject().GetComponent<Collider>();
    Vec3 at = c ? c->bounds().center : thrower->transform().position() + Vec3(0, 1, 0);
    float dist = glm::length(at - eye);
    if (thrower->WindingUp() && !windUp) bestThrower = 1e30f;
    if (dist < bestThrower && (thrower->WindingUp() || !windUp)) {
      bestThrower = dist;
      throwerAt = at;
      windUp = thrower->WindingUp();
    }
  }
  for (CupByEnemy* cup : world.FindComponents<CupByEnemy>()) {
    if (cup->Spent() || cup->gameObject().destroying()) continue;
    auto* body = cup->gameObject().GetComponent<Rigidbody>();
    if (!body || glm::length(body->velocity()) < 1) continue;  // one lying about
    Vec3 at = cup->transform().position();
    float dist = glm::length(at - eye);
    if (dist >= bestCup) continue;
    bestCup = dist;
    cupAt = at;
  }
  // A chicken coming at the camera is in reach only for the moment of its leap; one lying where
  // it landed waits until the fight brings it close.
  float bestChicken = 1e30f;
  Vec3 chickenAt{0};
  for (Chicken* chicken : world.FindComponents<Chicken>()) {
    if (chicken->death || chicken->gameObject().destroying()) continue;
    Collider* body = chicken->Body();
    Vec3 at = body ? body->bounds().center : chicken->transform().position();
    float dist = glm::length(at - eye);
    bool flying = chicken->rb && glm::length(chicken->rb->velocity()) > 1.5f;
    if (dist > kChickenWatch || (!flying && dist > kChickenReach) || dist >= bestChicken) continue;
    bestChicken = dist;
    chickenAt = at;
  }
  // Of two or more within reach of the fists, the one that a punch along the view would send
  // into a hazard.
  std::sort(fists.begin(), fists.end(),
            [](const Candidate& x, const Candidate& y) { return x.dist < y.dist; });
  // Only among those the fists reach now and in view, and not while a thrower or a chicken is
  // at work: turning away from the nearest to find a better line, or waiting for one still
  // coming, costs hits.
  bool thrownAt = bestThrower < 1e30f || bestCup < 1e30f || bestChicken < 1e30f;
  float reach = play->settingsProject ? play->settingsProject->PlayerAttackDistance() : 3.2f;
  // The centre ray meets a body's near side, about this much short of its middle.
  constexpr float kBodyDepth = 0.3f;
  // A tie-break between about equally near ones: a farther one would leave the nearest free to
  // hit.
  constexpr float kTie = 0.6f;
  if (!thrownAt && fists.size() >= 2 && fists[1].dist - kBodyDepth <= reach)
    for (const Candidate& f : fists) {
      if (f.dist - kBodyDepth > reach || f.dist > fists[0].dist + kTie) break;
      if (inView(onScreen(f.at)) && hazards::KnockOutLineMeetsHazard(world, f.at, f.at - eye)) {
        fistAt = f.at;
        break;
      }
    }
  bool anyOnScreen = false;
  if (bestFist < 1e30f) anyOnScreen = inView(onScreen(fistAt));
  if (bestCup < 1e30f) {
    hint.target = onScreen(cupAt);
    hint.hasTarget = true;
  } else if (bestChicken < 1e30f) {
    hint.target = onScreen(chickenAt);
    hint.hasTarget = true;
  } else if (windUp) {
    hint.target = onScreen(throwerAt);
    hint.hasTarget = true;
  } else if (bestFist < 1e30f) {
    hint.target = onScreen(fistAt);
    hint.hasTarget = true;
  } else if (bestThrower < 1e30f) {
    hint.target = onScreen(throwerAt);
    hint.hasTarget = true;
  }
  // A finger moving right turns the view right, which brings a target on the right in.
  hint.dragSign = 1;
  SuperPunch* meter = FindMeter(world);
  if (meter && meter->gameObject().activeInHierarchy() && meter->Ready() && !meter->punch &&
      anyOnScreen)
    if (auto* button = meter->gameObject().GetComponentInChildren<Button>())
      if (auto* rt = button->gameObject().GetComponent<RectTransform>()) {
        Rect r = rt->screenRect();
        hint.superButton = (r.min + r.max) * 0.5f;
        hint.pressSuper = button->isActiveAndEnabled() && button->IsInteractable();
      }
  return hint;
}

}  // namespace fw::game
