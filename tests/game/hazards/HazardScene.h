// A small fight room for the hazard tests: the enemy scene (player, camera, run controller,
// physics, a floor) with the destruction kit, the hazards copied from their real templates, and
// a way to send a knocked-out body flying at something, as the punch does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/destruction/DestructionManager.h"
#include "game/RunTotals.h"
#include "game/enemies/EnemyScene.h"
#include "game/player/ObjectGroup.h"

namespace fw::game::test {

struct HazardScene : EnemyScene {
  DestructionManager& kit = world.CreateObject("Kit").AddComponent<DestructionManager>();

  /// A copy of templates/hazards/NAME (or any template path with a slash) at `position`.
  GameObject& Place(const std::string& name, Vec3 position, Vec3 euler = Vec3(0)) {
    std::vector<DataError> errors;
    std::string path = name.find('/') == std::string::npos ? "templates/hazards/" + name : name;
    GameObject* t = assets.LoadTemplate(path, &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (!t) throw std::runtime_error("no template " + path);
    return world.Instantiate(*t, position, math::Euler(euler));
  }

  /// Knocks `e` out and throws it along `velocity`, the way the punch sends a body.
  void Throw(EnemyBody& e, Vec3 velocity) {
    e.death = true;
    e.RigidbodyIsKinematicOff();
    for (auto& body : e.GetRigidbodies)
      if (body) body->SetVelocity(velocity);
  }

  /// A group object holding `enemies` as direct children.
  ObjectGroup& Group(std::initializer_list<EnemyBody*> enemies) {
    GameObject& g = world.CreateObject("Group");
    for (EnemyBody* e : enemies) e->transform().SetParent(&g.transform(), true);
    return g.AddComponent<ObjectGroup>();
  }

  int SetOff(const char* component) { return RunTotals::Of(world).hazards(component); }
};

}  // namespace fw::game::test
