// Knocked-out bodies kept out of the camera: the bones of a corpse that falls at the player's
// face are eased away; live enemies and what the centre ray meets are left alone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/destruction/DestructionManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/EnemyScene.h"
#include "game/player/BodyClearance.h"

namespace fw::game::test {
namespace {

/// The nearest of a body's bones to `eye`.
float NearestBone(const EnemyBody& e, const Vec3& eye) {
  float nearest = 1e9f;
  for (size_t i = 1; i < e.GetRigidbodies.size(); ++i)
    if (e.GetRigidbodies[i])
      nearest = std::min(nearest, glm::distance(e.GetRigidbodies[i]->position(), eye));
  return nearest;
}

TEST(BodyClearance, ACorpseFallingAtTheCameraComesToRestOutsideIt) {
  // The view sits low, at a crouch, so a body thrown back at the player lands in it.
  struct Row {
    const char* how;
    bool clearance;
  };
  const Row rows[] = {{"with the clearance", true}, {"without it", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    EnemyScene s;
    s.BuildRun();
    s.cam.transform().SetLocalPosition({0, 0.45f, 0});
    if (row.clearance) s.cam.AddComponent<BodyClearance>();
    UsuallyEnemy& e = s.Enemy({0, 0, 1.3f});
    s.Frames(2);
    e.death = true;
    e.rb->AddForce({0, 1, -0.5f}, ForceMode::VelocityChange);
    e.RigidbodyIsKinematicOff();
    Vec3 eye = s.cam.transform().position();
    float closest = 1e9f;
    for (int i = 0; i < 240; ++i) {
      s.world.Frame(EnemyScene::kFrame);
      if (i > 60) closest = std::min(closest, NearestBone(e, eye));
    }
    if (row.clearance) {
      EXPECT_GT(closest, 0.45f) << "no bone lingers within reach of the near plane";
    } else {
      EXPECT_LT(closest, 0.45f) << "the scene shows the fault without it";
    }
  }
}

TEST(BodyClearance, LeavesLiveEnemiesAndTheCentreRayAlone) {
  EnemyScene s;
  s.BuildRun();
  s.cam.AddComponent<BodyClearance>();
  UsuallyEnemy& e = s.Enemy({0, 0, 0.5f});  // standing right at the player
  s.Frames(30);
  EXPECT_NEAR(glm::distance(e.transform().position(), Vec3(0, 0, 0.5f)), 0, 1e-3f);
  for (size_t i = 1; i < e.GetRigidbodies.size(); ++i)
    EXPECT_FALSE(BodyClearance::DeadBone(*e.GetRigidbodies[i]));
  RaycastHit hit;
  Vec3 eye = s.cam.transform().position();
  ASSERT_TRUE(Physics::Raycast(s.world, eye, Vec3(0, -0.5f, 1), hit, 3));
  EXPECT_TRUE(hit.transform->IsChildOf(e.transform())) << "the ray meets the enemy, nothing new";
}

TEST(BodyClearance, TheRunWalkingIntoABodyPushesItAsideAsOneToTheSideItLiesOn) {
  // A body knocked down 1.5 ahead, left to lie across the way, then the player carried over it
  // at the run's speed: the column under the eye moves the whole body to the side its pelvis
  // lies on; the sphere at the eye alone never reaches a body on the floor.
  struct Row {
    const char* how;
    float depth;
    bool aside;
  };
  const Row rows[] = {{"with the column under the eye", 1.1f, true},
                      {"with the sphere at the eye alone", 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    EnemyScene s;
    s.BuildRun().followPosition = false;  // the test carries the player
    auto& clearance = s.cam.AddComponent<BodyClearance>();
    clearance.columnDepth = row.depth;
    UsuallyEnemy& e = s.Enemy({0, 0, 1.5f});
    s.Frames(2);
    e.death = true;
    e.RigidbodyIsKinematicOff();
    s.Frames(150);  // down and at rest
    Rigidbody& pelvis = *e.GetRigidbodies[1];
    Vec3 lay = pelvis.position();
    std::vector<Vec3> bones;
    for (size_t b = 1; b < e.GetRigidbodies.size(); ++b)
      bones.push_back(e.GetRigidbodies[b]->position());
    for (int i = 0; i < 60; ++i) {
      s.rig.transform().SetPosition({0, 0, 4.0f * float(i) / 60});
      s.world.Frame(EnemyScene::kFrame);
    }
    float side = lay.x < 0 ? -1.0f : 1.0f;
    float moved = (pelvis.position().x - lay.x) * side;
    if (row.aside) {
      EXPECT_GT(moved, 0.2f) << "the body still lies across the way";
      // As one: no bone went the other way.
      for (size_t b = 1; b < e.GetRigidbodies.size(); ++b)
        EXPECT_GT((e.GetRigidbodies[b]->position().x - bones[b - 1].x) * side, -0.05f) << b;
      EXPECT_LT(pelvis.position().y, 0.4f) << "along the floor, not up into the view";
    } else {
      EXPECT_LT(std::abs(moved), 0.05f) << "the scene shows the fault without the column";
    }
  }
}

TEST(BodyClearance, ALoosePieceAtTheEyeIsPushedAndNotDrawnUntilItIsFurther) {
  EnemyScene s;
  s.BuildRun();
  auto& clearance = s.cam.AddComponent<BodyClearance>();
  GameObject& pool = s.world.CreateObject(DestructionManager::kFragmentsPool);
  auto piece = [&](const char* name, GameObject* parent, Vec3 at) -> GameObject& {
    GameObject& o = s.world.CreateObject(name, parent ? &parent->transform() : nullptr);
    o.transform().SetPosition(at);
    o.AddComponent<MeshRenderer>();
    o.AddComponent<BoxCollider>().SetSize({0.15f, 0.15f, 0.15f});
    auto& body = o.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    return o;
  };
  Vec3 eye = s.cam.transform().position();
  GameObject& shard = piece("piece 0", &pool, eye + Vec3(0.1f, 0, 0.25f));
  GameObject& offCard = piece("piece 1", &pool, eye + Vec3(-0.1f, 0, 0.25f));
  offCard.GetComponent<MeshRenderer>()->SetEnabled(false);  // hidden by something else
  GameObject& crate = piece("Crate", nullptr, eye + Vec3(0, 0, -0.3f));
  s.Frames(3);
  EXPECT_TRUE(BodyClearance::LoosePiece(*shard.GetComponent<Rigidbody>()));
  EXPECT_FALSE(BodyClearance::LoosePiece(*crate.GetComponent<Rigidbody>()));
  EXPECT_FALSE(shard.GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(crate.GetComponent<MeshRenderer>()->enabled()) << "only loose pieces and bodies";
  EXPECT_GT(shard.GetComponent<Rigidbody>()->velocity().x, 0.5f) << "pushed to its own side";
  EXPECT_NEAR(glm::length(crate.GetComponent<Rigidbody>()->velocity()), 0, 1e-4f);
  // Further than the hiding distance, both pieces show as they were before.
  shard.transform().SetPosition(eye + Vec3(2, 0, 0));
  offCard.transform().SetPosition(eye + Vec3(-2, 0, 0));
  s.Frames(2);
  EXPECT_TRUE(shard.GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(offCard.GetComponent<MeshRenderer>()->enabled());
  EXPECT_EQ(clearance.Hidden(), 0);
}

}  // namespace
}  // namespace fw::game::test
