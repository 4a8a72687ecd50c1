// Physics components through the life of objects: copies of templates, deactivation, a new
// level started from inside a handler.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/RagdollJoint.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

TEST(Lifecycle, ACopyOfATemplateRagdollIsJointedToItsOwnBones) {
  PhysicsScene s;
  s.physics.SetGravity({0, 0, 0});
  GameObject& tpl = s.world.CreateTemplateObject("Enemy");
  auto& rootBody = tpl.AddComponent<Rigidbody>();
  tpl.AddComponent<SphereCollider>().SetRadius(0.2f);
  GameObject& arm = s.world.CreateObject("Arm", &tpl.transform());
  arm.transform().SetLocalPosition({0.5f, 0, 0});
  arm.AddComponent<Rigidbody>();
  arm.AddComponent<SphereCollider>().SetRadius(0.2f);
  arm.AddComponent<RagdollJoint>().SetConnectedBody(&rootBody);
  s.Step();
  EXPECT_EQ(s.physics.bulletWorld().getNumCollisionObjects(), 0);  // templates never simulate

  GameObject& copy = s.world.Instantiate(tpl, Vec3{0, 2, 0}, Quat(1, 0, 0, 0));
  s.Step();
  auto* joint = copy.transform().GetChild(0).gameObject().GetComponent<RagdollJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody(), copy.GetComponent<Rigidbody>());
  EXPECT_TRUE(joint->connected());
  // Push the root: the arm is dragged along through the joint and shares the momentum.
  copy.GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
  s.Step(20);
  EXPECT_GT(copy.transform().GetChild(0).position().z, 0.25f);
  EXPECT_LT(copy.transform().position().z, 3 * 20 * PhysicsScene::kStep - 0.2f);
}

TEST(Lifecycle, DeactivatingAnObjectEndsItsPairsAndReactivatingBringsItBack) {
  PhysicsScene s;
  s.Floor();
  GameObject& volume = s.Box("Volume", {0, 0.5f, 0}, {3, 3, 3});
  volume.GetComponent<BoxCollider>()->SetTrigger(true);
  auto& log = volume.AddComponent<HandlerLog>();
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  s.Start();
  s.Step(3);
  ASSERT_EQ(log.Count("TriggerEnter", "Crate"), 1);
  crate.SetActive(false);
  EXPECT_EQ(log.Count("TriggerExit", "Crate"), 1);
  RaycastHit hit;
  EXPECT_FALSE(s.physics.Raycast({0, 5, 0}, {0, -1, 0}, hit, 4.5f));
  s.Step(3);
  EXPECT_EQ(log.Count("TriggerStay", "Crate"), 2);
  crate.SetActive(true);
  s.Step(2);
  EXPECT_EQ(log.Count("TriggerEnter", "Crate"), 2);
}

/// Starts a new level the moment anything touches it.
struct LevelEnd final : Component {
  int* begins = nullptr;  // outlives this component, which the new level destroys
  void OnContactBegin(const Contact&) override {
    ++*begins;
    world().ClearScene();
  }
};

TEST(Lifecycle, ANewLevelMayBeginFromInsideAContactHandler) {
  PhysicsScene s;
  int begins = 0;
  GameObject& floor = s.Floor();
  floor.AddComponent<LevelEnd>().begins = &begins;
  s.Box("A", {0, 0.49f, 0}, {1, 1, 1}, 1);
  s.Box("B", {3, 0.49f, 0}, {1, 1, 1}, 1);
  GameObject& kept = s.Box("Kept", {0, 0, 9}, {1, 1, 1});
  s.world.KeepAcrossScenes(kept);
  s.Start();
  s.Step();
  EXPECT_EQ(begins, 1);  // the second pair died with the old level
  EXPECT_EQ(s.world.Find("A"), nullptr);
  EXPECT_TRUE(
      Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}));  // the kept wall is in the new world
  s.Floor();
  s.Box("C", {0, 0.49f, 0}, {1, 1, 1}, 1);
  s.Step(3);
  EXPECT_EQ(s.physics.touchingPairs(), 1u);
}

}  // namespace
}  // namespace fw::test
