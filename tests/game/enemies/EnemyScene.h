// A tiny fight scene for the enemy tests: the player scene (interface, camera, run controller)
// with physics and animation, a floor named with "Cube", the marker manager on the camera and
// common enemies copied from the real template.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/data/Assets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameSetup.h"
#include "game/enemies/DoubleEnemy.h"
#include "game/enemies/UsuallyEnemy.h"
#include "game/player/EnemiesWaypoint.h"
#include "game/player/PlayerLogic.h"
#include "game/player/PlayerScene.h"
#include "game/player/SuperPunch.h"

namespace fw::game {

/// Reaches the enemies' working state.
struct EnemyBodyProbe {
  static bool Rag(const EnemyBody& e) { return e.rag; }
  static bool CreateMsg(const EnemyBody& e) { return e.marker.made(); }
  static GameObject* Marker(const EnemyBody& e) { return e.marker.shown(); }
  static bool Go(const EnemyBody& e) { return e.go; }
  static BoxCollider* Box(const EnemyBody& e) { return e.MainBox(); }
  static int& CountDeath(DoubleEnemy& e) { return e.countDeath; }
};

namespace test {

inline std::string EnemyAssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

struct EnemyScene : PlayerScene {
  PhysicsSystem& physics = world.AddSystem<PhysicsSystem>(world);
  Assets assets{world, (RegisterTypes(), EnemyAssetRoot())};
  EnemiesWaypoint& waypoint = cam.AddComponent<EnemiesWaypoint>();
  SuperPunch* meter = nullptr;

  EnemyScene() {
    AnimationSystem::Install(world);
    world.time.fixedDeltaTime = 0.02f;
    GameObject& f = world.CreateObject("Floor Cube");
    f.transform().SetPosition({0, -0.5f, 0});
    f.AddComponent<BoxCollider>().SetSize({60, 1, 60});
  }

  /// Builds the level copy with tuning settings that let the player take many hits.
  GamePlay& BuildRun(int health = 20, float timeDeathVent = 1.5f) {
    level.GetComponentInChildren<GamePlay>(true)->settingsProject =
        MakeSettings({{"playerHealth", health}, {"timeDeathVent", timeDeathVent}});
    return Build();
  }

  /// A common enemy from the template at `position`, facing the player.
  UsuallyEnemy& Enemy(Vec3 position, const char* look = "UsuallyEnemy") {
    return Spawn<UsuallyEnemy>(position, look);
  }
  /// An enemy of kind `K` from the template `look` at `position`, facing the player.
  template <class K>
  K& Spawn(Vec3 position, const char* look = K::TypeName) {
    std::vector<DataError> errors;
    GameObject* t = assets.LoadTemplate(std::string("templates/enemies/") + look, &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    GameObject& o = world.Instantiate(*t, position, math::Euler(0, 180, 0));
    return *o.GetComponent<K>();
  }
  /// The player's body as the game's rig has it: a kinematic capsule that lets what touched it
  /// pass, and the catch zone in front of the camera (the camera's own trigger).
  void PlayerBody() {
    auto& body = rig.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& capsule = rig.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0, 0.9f, 0});
    rig.AddComponent<PlayerLogic>();
    auto& zone = cam.AddComponent<SphereCollider>();
    zone.SetTrigger(true);
    zone.SetRadius(0.6f);
    zone.SetCenter({0, 0, 0.95f});
  }

  void Seconds(double s) {
    RunUntil([] { return false; }, s);
  }
};

}  // namespace test
}  // namespace fw::game
