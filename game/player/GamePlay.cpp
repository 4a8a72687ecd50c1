// The run controller: run control, automatic looks, hits, death and finish.
#include "game/player/GamePlay.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/Tags.h"
#include "game/player/ImpactFeel.h"
#include "game/player/SuperPunch.h"
#include "game/ui/Panel.h"
#include "game/ui/UIManager.h"

namespace fw::game {

namespace {
void SetPanelActive(const Ref<Panel>& panel, bool value) {
  if (panel) panel->gameObject().SetActive(value);
}
}  // namespace

void GamePlay::Describe(TypeBuilder<GamePlay>& t) {
  t.Field(
       "settingsProject", &GamePlay::settingsProject,
       "---- Scene data and the state other components read and write, in the order of the rules")
      .Field("pathFollower", &GamePlay::pathFollower, "Carries `target` along the level's path")
      .Field("player", &GamePlay::player, "The player's object (the punch sounds live on it)")
      .Field("transPlayer", &GamePlay::transPlayer,
             "Moved to the path position every physics step when `followPosition` is set")
      .Field("transCamera", &GamePlay::transCamera, "The first-person camera")
      .Field("cameraController", &GamePlay::cameraController,
             "The camera's look controller (the player's drag)")
      .Field("target", &GamePlay::target,
             "What the follower moves: its position is the path position, its rotation the heading")
      .Field("animHead", &GamePlay::animHead, "The fists, driven through \"IndexAnim\"")
      .Field("followPosition", &GamePlay::followPosition,
             "Moves the player with the path follower's target every physics step")
      .Op("Damage", &GamePlay::Damage,
          "Adds hits, may kill the player, and tints the damage overlay")
      .Op("LookToward", &GamePlay::LookToward,
          "Starts an automatic turn towards `lookPoint` (aimed 1.5 higher at an \"Enemy\" object)")
      .Op("StopLook", &GamePlay::StopLook,
          "Ends the turn to a look point and turns back to the path heading")
      .Op("ChangeSpeed", &GamePlay::ChangeSpeed,
          "Sets the run's speed along the path, units a second (a path trigger)")
      .Op("Finish", &GamePlay::Finish, "The end of the path: the level is won")
      .Op("OffRotate", &GamePlay::OffRotate,
          "Ends a look turn: the player's drag turns the view again once he touches")
      .Op("OffRotateToSpline", &GamePlay::OffRotateToSpline,
          "Ends the turn back along the path: the player's drag turns the view again");
  DescribeFight(t);
}

const SettingsProject& GamePlay::Settings() const {
  // A level without its settings asset plays with the built-in values rather than not at all.
  static const SettingsProject fallback;
  return settingsProject ? *settingsProject : fallback;
}

UIManager* GamePlay::Interface() const {
  return UIManager::Of(world());
}

void GamePlay::SetFollow(bool value) {
  if (pathFollower) pathFollower->follow = value;
}

// ---------------------------------------------------------------- creation

// The player rig, the camera and the fists live in the app scene, outside every level copy, so a
// level's data cannot point at them: what it leaves empty is found by tag. Each level takes
// the camera as a fresh copy would have it: facing along the rig, with the view the player's.
void GamePlay::TakeAppParts() {
  World& w = world();
  if (!transPlayer || !player)
    if (GameObject* rig = w.FindWithTag(tag::Player)) {
      if (!player) player = Ref<GameObject>(rig);
      if (!transPlayer) transPlayer = Ref<Transform>(&rig->transform());
    }
  if (!transCamera || !cameraController)
    if (GameObject* cam = w.FindWithTag(tag::MainCamera)) {
      if (!transCamera) transCamera = Ref<Transform>(&cam->transform());
      if (!cameraController) {
        cameraController = Ref<CameraController>(cam->GetComponent<CameraController>());
        if (cameraController) cameraController->playerLook = true;
        cam->transform().SetLocalRotation(Quat{1, 0, 0, 0});
      }
    }
  if (!animHead)
    if (GameObject* fists = w.FindWithTag(tag::Hand)) {
      animHead = Ref<Animator>(fists->GetComponentInChildren<Animator>());
      if (animHead) animHead->ResetToDefaults();
    }
}

void GamePlay::OnCreate() {
  world().SetInstance(*this);
  TakeAppParts();
  if (GameObject* overlay = world().FindWithTag(tag::DamageIndicator))
    damageOverlay_ = Ref<Image>(overlay->GetComponent<Image>());
  if (GameObject* panel = world().FindWithTag(tag::TouchPanel))
    fixedTouchField = Ref<FixedTouchField>(panel->GetComponent<FixedTouchField>());
  // The camera's look reads the same panel, unless its scene gave it one of its own.
  if (cameraController && !cameraController->fixedTouchField)
    cameraController->fixedTouchField = fixedTouchField;
  start = false;
  if (UIManager* ui = Interface()) {
    SetPanelActive(ui->panelMainMenu, true);
    SetPanelActive(ui->panelLevelFailed, false);
    SetPanelActive(ui->panelLevelWin, false);
    SetPanelActive(ui->panelProgress, false);
  }
  const SettingsProject& s = Settings();
  if (pathFollower) pathFollower->followSpeed = s.PlayerSpeed();
  if (cameraController) cameraController->speedRotate = s.PlayerSpeedRotation();
  speedRot = s.ToTargetSpeedRotation();
  dropForce = s.DropForce();
  upDropForce = s.UpDropForce();
  playerAttackDistance = s.PlayerAttackDistance();
  playerHealth = s.PlayerHealth();
  death = false;
  damage = 0;
  forceForSuperPunch = s.ForceForSuperPunch();
  EndSuperPunch();
  Damage(0);
  if (pathFollower) pathFollower->startPosition = 0;
}

// ---------------------------------------------------------------- every physics step

void GamePlay::OnPhysicsStep() {
  if (followPosition && transPlayer && target) transPlayer->SetPosition(target->position());
  if (frameRoom_) {
    TurnToFrame();
    return;
  }
  if (rotate) TurnToLookTarget();
  if (rotateToSpline) TurnToSpline();
}

void GamePlay::TurnToFrame() {
  if (!transCamera || death) return;
  Quat goal = math::LookRotation(frameDir_);
  transCamera->SetRotation(math::RotateTowards(transCamera->rotation(), goal,
                                               speedRot * world().time.fixedDeltaTime * 15));
}

void GamePlay::TurnToLookTarget() {
  if (cameraController && !cameraController->playerLook && transCamera && lookTarget) {
    Transform& cam = *transCamera;
    Quat old = cam.rotation();
    Vec3 aim = lookTarget->position();
    if (role::Has(lookTarget->gameObject(), role::EnemyNamed)) aim.y += 1.5f;
    cam.LookAt(aim);
    Quat goal = cam.rotation();
    cam.SetRotation(math::RotateTowards(old, goal, speedRot * world().time.fixedDeltaTime * 10));
  }
  // Scheduled again every step while the turn lasts: the first pending call that finds a
  // finger on the screen hands the view back.
  Invoke(&GamePlay::OffRotate, attack ? 0.25f : 1.5f);
}

void GamePlay::TurnToSpline() {
  CancelInvoke(&GamePlay::OffRotate);
  if (transCamera && target)
    transCamera->SetRotation(math::Lerp(transCamera->rotation(), target->rotation(),
                                        speedRot * world().time.fixedDeltaTime * 0.5f));
  Invoke(&GamePlay::OffRotateToSpline, 1.5f);
}

void GamePlay::OffRotate() {
  if (fixedTouchField && fixedTouchField->Pressed) {
    if (cameraController) cameraController->playerLook = true;
    rotate = false;
  }
}

void GamePlay::OffRotateToSpline() {
  if (cameraController) cameraController->playerLook = true;
  rotateToSpline = false;
}

// ---------------------------------------------------------------- every frame

void GamePlay::OnFrame() {
  if (RunControl() && !death) PunchAim();
  CupStep();
  SuperPunchPose();
  DeathStep();
}

bool GamePlay::RunControl() {
  if (countEnemiesGroup > 0) {
    // A group holds the run: the follower stays as the engagement left it.
    attack = true;
    return true;
  }
  attack = false;
  if (door && !electro) {
    DoorLook();
  } else if (!door && !electro && start && damage < playerHealth && !finish) {
    SetFollow(true);
  } else if (electro && !door && !doubleElectro) {
    // One stop per electric hold until the next group engagement clears the mark.
    doubleElectro = true;
    SetFollow(false);
    electroStopLeft = kElectroStop;
  } else if (!start || finish) {
    if (electro) doubleElectro = true;
    SetFollow(false);
  } else if (electro && !door && damage < playerHealth) {
    // A short beat at the sparking body, then on: real seconds, so a slow motion does not
    // stretch it.
    electroStopLeft -= world().time.unscaledDeltaTime;
    if (electroStopLeft <= 0) SetFollow(true);
  }
  return forKillEnemies > 0;
}

void GamePlay::DoorLook() {
  if (cameraController) cameraController->playerLook = false;
  if (!transCamera || !doorTrans) return;
  Transform& cam = *transCamera;
  Quat old = cam.rotation();
  cam.LookAt(*doorTrans);
  Quat goal = cam.rotation();
  cam.SetRotation(math::RotateTowards(old, goal, speedRot * world().time.deltaTime * 20));
}

void GamePlay::CupStep() {
  if (!attackCup || death) return;
  // The fists bat the waiting cup. A punch under way as it arrived may end after the ask and
  // put them back on guard with no blow to come: the cup would wait in front of the camera,
  // and its thrower's group hold the run, for good. The punch is asked again then.
  bool onGuard = animHead && animHead->GetInteger("IndexAnim") != 1 && !attackAnim && !superPunch;
  if (minusCup && !onGuard) return;
  if (animHead) {
    animHead->SetInteger("IndexAnim", 1);
    // A punch clip that has played out does not start again for the parameter alone.
    if (animHead->IsInState("Punch") && animHead->normalizedTime() >= 1) animHead->Play("Punch");
  }
  minusCup = true;
}

void GamePlay::SuperPunchPose() {
  if (superPunch && !death && animHead) animHead->SetInteger("IndexAnim", 6);
}

void GamePlay::DeathStep() {
  if (damage < playerHealth) return;
  EndSuperPunch();
  death = true;
  if (UIManager* ui = Interface()) {
    SetPanelActive(ui->panelLevelFailed, true);
    if (ui->superBtn) ui->superBtn->SetActive(false);
  }
  if (cameraController) cameraController->playerLook = false;
  SetFollow(false);
  if (ImpactFeel* feel = ImpactFeel::Of(player.get())) feel->Failed();
}

void GamePlay::EndSuperPunch() {
  // A super punch fired and not landed would hold the whole game, the meter with it, at its
  // slow motion for good: a death, a win (or a new copy of the level) ends it. The meter may be
  // hidden by then (a won level hides it), and its blow is ended all the same: shown again at
  // the next level's start, it would otherwise slow that level and every one after.
  World& w = world();
  if (SuperPunch* sp = SuperPunch::Of(w); sp && sp->punch) {
    sp->punch = false;
    w.time.timeScale = 1;
  }
  if (superPunch && player)
    if (GameObject* effect = SuperPunchEffect(*player)) effect->SetActive(false);
  superPunch = false;
}

// ---------------------------------------------------------------- entry points

void GamePlay::Damage(int count) {
  damage += count;
  if (damage >= playerHealth) death = true;
  if (count > 0)
    if (ImpactFeel* feel = ImpactFeel::Of(player.get())) feel->PlayerHit(damage, playerHealth);
  Image* overlay = damageOverlay_.get();
  if (!overlay) return;
  // Clear with no hits, opaque at death, beyond 1 for hits after death. Without any health
  // the player is dead from the start and the overlay is opaque (1 / 0 would give no number).
  float alpha = playerHealth > 0 ? (1.0f / float(playerHealth)) * float(damage) : 1.0f;
  overlay->SetColor({1, 1, 1, alpha});
}

void GamePlay::HitFrom(int count, const Transform& hitter) {
  lastHitter_ = Ref<Transform>(const_cast<Transform*>(&hitter));
  lastHitFrom_ = hitter.position();
  ++hitsFrom_;
  Damage(count);
}

void GamePlay::LookToward(Transform* lookPoint) {
  // During a fight the calls already pending stay, so a touch ends the new turn soon.
  if (!attack) CancelInvoke(&GamePlay::OffRotate);
  if (cameraController) cameraController->playerLook = false;
  lookTarget = Ref<Transform>(lookPoint);
  rotate = true;
}

void GamePlay::StopLook() {
  CancelInvoke(&GamePlay::OffRotate);
  if (cameraController) cameraController->playerLook = false;
  rotate = false;
  rotateToSpline = true;
}

void GamePlay::ChangeSpeed(float speed) {
  if (pathFollower) pathFollower->followSpeed = speed;
}

void GamePlay::Finish() {
  if (finish) return;
  finish = true;
  FrameTheRoom();
  // A blow fired as the last room was cleared has nothing left to land on.
  EndSuperPunch();
  if (GameObject* meter = world().FindWithTag(tag::SuperPunch)) meter->SetActive(false);
  if (UIManager* ui = Interface()) SetPanelActive(ui->panelLevelWin, true);
  GroupHandOff();
  if (ImpactFeel* feel = ImpactFeel::Of(player.get())) feel->Won();
}

}  // namespace fw::game
