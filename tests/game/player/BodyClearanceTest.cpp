// Knocked-out bodies kept out of the camera: the bones of a corpse that falls at the player's
// face are eased away; live enemies and what the centre ray meets are left alone.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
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

}  // namespace
}  // namespace fw::game::test
