// The run controller's fights: the punch aim, the blow the fists' clip delivers (a cup punched
// back, the super punch's area blow, the normal punch), and the enemy-group engagement.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/Tags.h"
#include "game/bosses/Chicken.h"
#include "game/enemies/CupByEnemy.h"
#include "game/enemies/EnemyBody.h"
#include "game/player/GamePlay.h"
#include "game/player/ImpactFeel.h"
#include "game/player/ObjectGroup.h"
#include "game/player/PlayerLogic.h"
#include "game/player/PlayerRig.h"
#include "game/player/SuperPunch.h"

namespace fw::game {

namespace {

/// Seconds after a hit before the fists may punch again (the clip's own end comes later).
constexpr float kAfterHit = 0.18333f;
/// The super punch's search sphere and explosion radius around the player.
constexpr float kSuperPunchRadius = 100;
/// The impulse every hit body gets straight up before the throw.
const Vec3 kUpImpulse{0, 3, 0};

/// The enemy the normal punch and the punch aim may hit on `o`, if its kind is punchable.
EnemyBody* PunchTarget(GameObject& o) {
  EnemyBody* enemy = EnemyBody::Of(o);
  return enemy && enemy->Punchable() ? enemy : nullptr;
}

/// Walls, doors, columns and electric traps hide a body from the super punch.
bool Shields(const GameObject& o) {
  return role::Has(o, role::Shield | role::Door);
}

void SetIndexAnim(const Ref<Animator>& anim, int value) {
  if (anim) anim->SetInteger("IndexAnim", value);
}

}  // namespace

void GamePlay::DescribeFight(TypeBuilder<GamePlay>& t) {
  t.Op("Attack", &GamePlay::Attack,
       "The fists' impact: punches a waiting cup back, lands a fired super punch, or hits what "
       "lies under the centre of the view within reach")
      .Op("OffAttackAnim", &GamePlay::OffAttackAnim,
          "Back to guard after a punch (one of three poses after a hit) and allows the next one")
      .Op("WaitForKill", &GamePlay::WaitForKill,
          "Stops the run at `group` and sets its enemies on the player")
      .Op("ForKill", &GamePlay::ForKill,
          "Sets `group`'s enemies on the player without stopping the run")
      .Op("AttackOff", &GamePlay::AttackOff,
          "One held group was cleared: heals the player and counts the held groups down");
}

GameObject* GamePlay::SuperPunchEffect(GameObject& player) {
  return PlayerRig::SuperPunchEffect(&player);
}

GamePlay* GamePlay::Current(const World& world) {
  GamePlay* play = world.Instance<GamePlay>();
  return play && !play->gameObject().destroying() ? play : nullptr;
}

// ---------------------------------------------------------------- the punch aim

Transform* GamePlay::CentreRay(Vec3* point) const {
  Camera* cam = Camera::Main(world());
  if (!cam) return nullptr;
  // The middle of the camera's view (its axis), wherever on the screen the view is drawn.
  Vec2 centre = cam->ViewCentre();
  Ray ray = cam->ScreenPointToRay(Vec3(centre, 0));
  RaycastHit hit;
  if (!Physics::Raycast(world(), ray.origin, ray.direction, hit, playerAttackDistance))
    return nullptr;
  if (point) *point = hit.point;
  return hit.transform;
}

bool GamePlay::LiveTarget(GameObject& o) {
  if (PunchTarget(o)) {
    const EnemyBody* enemy = EnemyBody::Of(o);
    return enemy && !enemy->death;
  }
  if (o.CompareTag(tag::Chicken)) {
    auto* chicken = o.GetComponent<Chicken>();
    return chicken && !chicken->death;
  }
  return false;
}

GamePlay::Aim GamePlay::AimNow() const {
  if (!start || death || finish) return Aim::None;
  if (Transform* hit = CentreRay(); hit && LiveTarget(hit->gameObject())) return Aim::Target;
  return attackAnim || attackCup || superPunch ? Aim::Busy : Aim::None;
}

void GamePlay::PunchAim() {
  // A punch clip that played out without its end event reaching us (its state was left and
  // re-entered mid-fade) would hold the fists for the rest of the level; it ends here.
  if (attackAnim && animHead && animHead->GetInteger("IndexAnim") == 1 &&
      animHead->normalizedTime() >= 1)
    OffAttackAnim();
  Transform* hit = CentreRay();
  if (!hit || attackAnim) return;
  GameObject& o = hit->gameObject();
  if (!LiveTarget(o)) return;
  // A chicken being punched strikes nobody.
  if (o.CompareTag(tag::Chicken)) attackChicken = true;
  if (animHead && animHead->GetInteger("IndexAnim") != 1) SetIndexAnim(animHead, 1);
  // The guard pose set a frame ago may not have left the punch state yet; the parameter alone
  // then leaves the fists in a clip that has played out, with no impact to come, for good.
  // Such a clip starts over.
  if (animHead && animHead->IsInState("Punch") && animHead->normalizedTime() >= 1)
    animHead->Play("Punch");
  attackAnim = true;
}

// ---------------------------------------------------------------- the blow

void GamePlay::Attack() {
  if (death) {
    OffAttackAnim();
    return;
  }
  if (attackCup) PunchBackCup();
  if (superPunch) {
    LandSuperPunch();
    return;
  }
  NormalPunch();
}

void GamePlay::PunchBackCup() {
  // The cup waiting in the catch zone is sent at its thrower's head, a little upward. A cup
  // already cleared away leaves nothing to send.
  if (attackCupObj) {
    GameObject& o = attackCupObj->gameObject();
    auto* cup = o.GetComponent<CupByEnemy>();
    if (auto* body = o.GetComponent<Rigidbody>()) {
      body->SetVelocity({0, 0, 0});
      body->SetUseGravity(true);
      if (cup && cup->headEnemy)
        body->AddForce(
            2 * cup->power * (cup->headEnemy->position() - body->position()) + kUpImpulse,
            ForceMode::Impulse);
    }
  }
  if (player)
    if (auto* logic = player->GetComponent<PlayerLogic>(); logic && logic->audioAttackCup)
      logic->audioAttackCup->Play();
  attackCup = false;
  minusCup = false;
  punch = true;
  attackAnim = false;
}

void GamePlay::NormalPunch() {
  // The sparks fly where the fist meets the body, not at its feet.
  Vec3 struck{0};
  Transform* hit = CentreRay(&struck);
  if (!hit) return;
  GameObject& o = hit->gameObject();
  Vec3 forward = transCamera ? transCamera->forward() : transform().forward();
  if (o.CompareTag(tag::Chicken)) {
    if (auto* chicken = o.GetComponent<Chicken>()) {
      PunchChicken(*chicken, forward);
      AfterHit(struck);
    }
    return;
  }
  EnemyBody* enemy = PunchTarget(o);
  if (!enemy) return;
  // Asked before the blow: the double enemy's first knock-down is only a stun, and a body
  // already out for good was counted off when it went down (counted again, a passing fight
  // could read as won with live enemies left, and the aim would leave them).
  bool final = enemy->BlowIsFinal() && !enemy->CountsDead();
  const EnemyBody::PunchAnswer answer = enemy->Punched();
  float throwForward = dropForce * answer.throwScale;
  if (answer.endsChickenStrike) attackChicken = false;
  enemy->death = true;
  // The hit pause holds this frame: the face it holds is the knocked-out one.
  if (final) enemy->ShowKnockOutFace();
  if (enemy->audioDamage) {
    enemy->audioDamage->pitch = Random::Of(world()).Range(0.8f, 1.21f);
    enemy->audioDamage->Play();
  }
  if (enemy->rb) {
    enemy->rb->AddForce(kUpImpulse, ForceMode::Impulse);
    enemy->rb->AddForce(forward * throwForward + Vec3(0, 1, 0) * upDropForce, ForceMode::Impulse);
  }
  if (answer.releasesBones) enemy->RigidbodyIsKinematicOff();
  // Only enemies with a target point, of kinds that count in groups, were counted by ForKill; a
  // double enemy counts at the blow that knocks it out for good.
  if (enemy->targetPoint && final && enemy->CountsInGroups()) --forKillEnemies;
  AfterHit(struck);
}

void GamePlay::PunchChicken(Chicken& chicken, const Vec3& forward) {
  chicken.death = true;
  if (chicken.audioDeath) chicken.audioDeath->Play();
  if (Rigidbody* body = chicken.rb.get()) {
    body->SetVelocity({0, 0, 0});
    body->AddForce(kUpImpulse, ForceMode::Impulse);
    body->AddForce(forward * dropForce * 1.5f - Vec3(0, 1, 0), ForceMode::Impulse);
    body->SetFreezeRotation(false);
  }
}

void GamePlay::AfterHit(const Vec3& at) {
  punch = true;
  if (player)
    if (auto* logic = player->GetComponent<PlayerLogic>(); logic && logic->audioAttack)
      logic->audioAttack->Play();
  if (ImpactFeel* feel = ImpactFeel::Of(player.get())) feel->PunchLanded(at);
  Invoke(&GamePlay::OffAttackAnim, kAfterHit);
}

namespace {

/// The layer the super punch's sight lines look at alone; the game's data leaves it empty.
constexpr int kShieldLayer = 31;

/// The super punch's lines of sight. While it lives, the shielding objects among the blow's
/// colliders stand alone on a layer of their own, so that one ray per body asks whether any of
/// them crosses the line from the camera to it, whatever stands first on that line. The camera
/// stands inside the blow's sphere, so every shield such a line can cross is among its colliders.
/// Shields on the layer that ray tests skip shield nothing.
class ShieldSight {
 public:
  ShieldSight(World& world, const Vec3& eye, const std::vector<Ref<Collider>>& colliders)
      : world_(world), eye_(eye) {
    for (const Ref<Collider>& c : colliders) {
      if (!c) continue;
      // A ray names what it meets by its body when it has one (a door's colliders are parts
      // of the "Door"); the layer that counts is the collider's own.
      GameObject& o = c->gameObject();
      Rigidbody* body = c->attachedRigidbody();
      bool seenByRays = o.layer >= 0 && o.layer < 32 && o.layer != kShieldLayer &&
                        (kDefaultRaycastLayers & (1u << o.layer));
      if (!seenByRays || !Shields(body ? body->gameObject() : o)) continue;
      set_.emplace_back(Ref<GameObject>(&o), o.layer);
      o.layer = kShieldLayer;
    }
  }
  ~ShieldSight() {
    for (auto& [o, layer] : set_)
      if (o) o->layer = layer;
  }
  ShieldSight(const ShieldSight&) = delete;
  ShieldSight& operator=(const ShieldSight&) = delete;

  /// Whether a shield lies on the line from the camera to `body`'s position. One ray walk.
  bool Hides(const GameObject& body) const {
    if (set_.empty()) return false;
    Vec3 line = body.transform().position() - eye_;
    float length = glm::length(line);
    if (!(length > 0)) return false;
    return Physics::Raycast(world_, eye_, line / length, length, 1u << kShieldLayer);
  }

 private:
  World& world_;
  Vec3 eye_;
  std::vector<std::pair<Ref<GameObject>, int>> set_;
};

}  // namespace

// The area blow: every visible body in a large sphere that no wall, door, column or trap hides
// from the camera is knocked out and blown away from the player.
void GamePlay::LandSuperPunch() {
  World& w = world();
  if (player)
    if (GameObject* effect = SuperPunchEffect(*player)) effect->SetActive(false);
  superPunch = false;
  if (SuperPunch* sp = SuperPunch::Shown(w)) sp->punch = false;
  w.time.timeScale = 1;
  Camera* cam = Camera::Main(w);
  if (!cam) return;
  planes = cam->CalculateFrustumPlanes();

  std::vector<Collider*> found =
      Physics::OverlapSphere(w, transform().position(), kSuperPunchRadius);
  std::vector<Ref<Collider>> colliders(found.begin(), found.end());
  std::vector<Rigidbody*> bodies;
  {
    ShieldSight sight(w, cam->transform().position(), colliders);
    for (Ref<Collider>& ref : colliders) {
      Collider* c = ref.get();
      if (!c) continue;
      GameObject& o = c->gameObject();
      Collider* first = o.GetComponent<Collider>();
      if (!first || !IsVisible(planes, first->bounds()) || role::Has(o, role::PlayerRig)) continue;
      // Most of the sphere is the building; its line of sight is only asked for what the blow
      // would knock out, set back in reach or push.
      EnemyBody* enemy = EnemyBody::Of(o);
      bool resetLayer = role::Has(o, role::EnemyTagged) && o.layer != 0;
      Rigidbody* body = c->attachedRigidbody();
      bool push = body && !o.CompareTag(tag::Door) && !o.GetComponent<RagdollJoint>() &&
                  std::find(bodies.begin(), bodies.end(), body) == bodies.end();
      if (!enemy && !resetLayer && !push) continue;
      if (sight.Hides(o)) continue;

      if (enemy) {
        enemy->KnockOutForGood();
        enemy->ShowKnockOutFace();
      }
      if (resetLayer) o.layer = 0;
      if (push) bodies.push_back(body);
    }
  }
  Vec3 centre = transPlayer ? transPlayer->position() : transform().position();
  for (Rigidbody* body : bodies)
    body->AddExplosionForce(forceForSuperPunch, centre, kSuperPunchRadius, 1, ForceMode::Impulse);
  if (ImpactFeel* feel = ImpactFeel::Of(player.get())) feel->SuperPunchLanded(int(bodies.size()));
}

void GamePlay::OffAttackAnim() {
  if (punch) {
    SetIndexAnim(animHead, Random::Of(world()).Range(3, 6));
    punch = false;
  } else {
    SetIndexAnim(animHead, 3);
  }
  attackChicken = false;
  attackAnim = false;
}

// ---------------------------------------------------------------- group engagement

void GamePlay::WaitForKill(Transform* group) {
  Engage(group, true);
}

void GamePlay::ForKill(Transform* group) {
  Engage(group, false);
}

void GamePlay::Engage(Transform* group, bool holdRun) {
  doubleElectro = false;
  door = false;
  GroupHandOff();
  if (!group) return;
  ObjectGroup* og = group->gameObject().GetComponent<ObjectGroup>();
  if (!og || og->allEnemyIsDead) return;
  if (holdRun) {
    ++countEnemiesGroup;
    SetFollow(false);
    SetIndexAnim(animHead, 3);
    og->gp = Ref<GamePlay>(this);
  }
  currentOG = Ref<Transform>(group);
  for (int i = 0; i < group->childCount(); ++i) {
    Transform& child = group->GetChild(i);
    // Everything of an engaged group is in reach of the punch aim again.
    child.gameObject().layer = 0;
    EnemyBody* enemy = ObjectGroup::Member(child);
    if (!enemy) continue;
    enemy->attack = true;
    // The punch never counts a cup thrower down, so for-kill groups do not wait for one.
    if (!holdRun && enemy->CountsInGroups()) ++forKillEnemies;
  }
}

void GamePlay::AttackOff() {
  damage = 0;
  --countEnemiesGroup;
  Damage(0);
  // The last room cleared: the level is won here, with the view on it, rather than after a
  // walk to the end of the path that would end it facing a wall at point-blank.
  if (countEnemiesGroup == 0 && start && !death && !finish && FinishAhead() && !FightAhead())
    Finish();
}

namespace {
bool IsFightOperation(const std::string& op) {
  return op == "WaitForKill" || op == "ForKill";
}
}  // namespace

bool GamePlay::FightAhead() {
  Path* path = pathFollower ? pathFollower->ResolvePath() : nullptr;
  if (!path) return false;
  float at = pathFollower->position();
  for (const Path::Placed& p : path->TriggerOrder()) {
    const PathTrigger& t = path->triggers[p.index];
    if (t.target.get() != &gameObject() || !IsFightOperation(t.operation)) continue;
    if (p.distance > at + 1e-3f) return true;
    // One at the follower's place may not have fired yet: a group not engaged nor cleared.
    if (p.distance > at - 1e-3f && t.object)
      if (ObjectGroup* og = t.object->GetComponent<ObjectGroup>())
        if (!og->allEnemyIsDead && !og->gp) return true;
  }
  return false;
}

bool GamePlay::FinishAhead() {
  Path* path = pathFollower ? pathFollower->ResolvePath() : nullptr;
  if (!path) return false;
  float at = pathFollower->position();
  for (const Path::Placed& p : path->TriggerOrder()) {
    const PathTrigger& t = path->triggers[p.index];
    if (t.target.get() == &gameObject() && t.operation == "Finish" && p.distance > at - 1e-3f)
      return true;
  }
  return false;
}

void GamePlay::FrameTheRoom() {
  if (!transCamera) return;
  Transform& cam = *transCamera;
  Vec3 eye = cam.position();
  // Where the group engaged last lies: the mean of its knocked-out bodies' pelvises.
  Vec3 sum{0};
  int bodies = 0;
  if (currentOG)
    for (int i = 0; i < currentOG->childCount(); ++i) {
      EnemyBody* enemy = ObjectGroup::Member(currentOG->GetChild(i));
      if (!enemy || !enemy->death) continue;
      const Transform* part = &enemy->transform();
      if (enemy->GetRigidbodies.size() > 1 && enemy->GetRigidbodies[1])
        part = &enemy->GetRigidbodies[1]->transform();
      sum += part->position();
      ++bodies;
    }
  Vec3 forward = cam.forward();
  Vec2 heading = glm::length(Vec2(forward.x, forward.z)) > 1e-4f
                     ? glm::normalize(Vec2(forward.x, forward.z))
                     : Vec2(0, 1);
  // Bodies lying about the feet leave the heading as it is: turning to them would look straight
  // down. Beyond that, the view turns to them and looks a little over them, into the room.
  float down = glm::radians(kFrameMinDown);
  if (bodies > 0) {
    Vec3 aim = sum / float(bodies) + Vec3(0, kFrameOverBodies, 0) - eye;
    float flat = glm::length(Vec2(aim.x, aim.z));
    if (flat > kFrameNear) heading = Vec2(aim.x, aim.z) / flat;
    down = std::clamp(std::atan2(-aim.y, std::max(flat, kFrameNear)), glm::radians(kFrameMinDown),
                      glm::radians(kFrameMaxDown));
  }
  frameDir_ = Vec3(heading.x * std::cos(down), -std::sin(down), heading.y * std::cos(down));
  frameRoom_ = true;
  rotate = false;
  rotateToSpline = false;
  CancelInvoke(&GamePlay::OffRotate);
  CancelInvoke(&GamePlay::OffRotateToSpline);
  if (cameraController) cameraController->playerLook = false;
}

void GamePlay::GroupHandOff() {
  if (!currentOG) return;
  for (int i = 0; i < currentOG->childCount(); ++i)
    if (EnemyBody* enemy = ObjectGroup::Member(currentOG->GetChild(i))) enemy->otherOG = true;
}

}  // namespace fw::game
