// A fight scene for the bosses, the chickens and the doors: the enemy scene with a player body
// that things can strike (a kinematic capsule on the rig, on the layer rays skip, as in the
// game) and the shipped player's kicking leg under the camera, and copies of the real templates.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/RunTotals.h"
#include "game/bosses/Chicken.h"
#include "game/bosses/ChickenBoss.h"
#include "game/bosses/UsuallyBoss.h"
#include "game/enemies/EnemyScene.h"
#include "game/hazards/Door.h"
#include "game/player/ObjectGroup.h"
#include "game/player/PlayerLogic.h"
#include "game/player/PlayerRig.h"

namespace fw::game {

/// Reaches the bosses' and the chickens' working state.
struct BossProbe {
  static bool Go(const UsuallyBoss& b) { return b.go; }
  static bool Rag(const UsuallyBoss& b) { return b.rag; }
  static GameObject* Marker(const UsuallyBoss& b) { return b.marker.shown(); }
};
struct ChickenProbe {
  static bool Rising(const Chicken& c) { return c.attack1; }
  static bool Back(const Chicken& c) { return c.back; }
  static bool Leapt(const Chicken& c) { return c.firstAttack; }
  static Vec3 LastPos(const Chicken& c) { return c.lastPos; }
};
struct DoorProbe {
  static bool Used(const Door& d) { return d.use; }
  /// As if the kick were more than 1.25 s ago.
  static void Settle(Door& d) { d.time = true; }
};

namespace test {

struct BossScene : EnemyScene {
  GameObject& leg = MakeLeg();

  BossScene() {
    rig.layer = kIgnoreRaycastLayer;
    auto& body = rig.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& capsule = rig.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0, 0.9f, 0});
    rig.AddComponent<PlayerLogic>();
  }

  /// The kicking leg the shipped player template names, copied under the camera (hidden, with
  /// its animator and its sound) and named by the rig as the template names it.
  GameObject& MakeLeg() {
    std::vector<DataError> errors;
    GameObject* player = assets.LoadTemplate("templates/player/Player", &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    PlayerRig* shipped = player ? player->GetComponent<PlayerRig>() : nullptr;
    if (!shipped || !shipped->kickLeg) {
      ADD_FAILURE() << "the shipped player names no kicking leg";
      return world.CreateObject("KickLeg", &cam.transform());
    }
    GameObject& l = world.Instantiate(*shipped->kickLeg, &cam.transform(), false);
    rig.AddComponent<PlayerRig>().kickLeg = Ref<GameObject>(&l);
    return l;
  }

  GameObject& Copy(const std::string& name, Vec3 position, float yaw = 180,
                   Transform* parent = nullptr) {
    std::vector<DataError> errors;
    GameObject* t = assets.LoadTemplate(name, &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    return world.Instantiate(*t, position, math::Euler(0, yaw, 0), parent);
  }

  /// An enemy group: give it its members, then Count() it as the level copy would on creation.
  GameObject& Group(const char* name = "Group") { return world.CreateObject(name); }
  static ObjectGroup& Count(GameObject& group) { return group.AddComponent<ObjectGroup>(); }

  template <class T>
  T& Boss(const char* kind, Vec3 position, Transform* group) {
    return *Copy(std::string("templates/bosses/") + kind, position, 180, group).GetComponent<T>();
  }

  Chicken& SpawnChicken(Vec3 position, Transform* group = nullptr) {
    return *Copy("templates/bosses/Chicken", position, 180, group).GetComponent<Chicken>();
  }

  RunTotals& totals() { return RunTotals::Of(world); }
};

}  // namespace test
}  // namespace fw::game
