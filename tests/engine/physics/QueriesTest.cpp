// Ray tests and sphere overlaps: layer masks, lengths, triggers, compound bodies, stable order.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

// Runs ray and sphere queries against small scenes whose distances can be worked out by hand. A
// table of cases drives one parameterized ray test, which varies the wall's layer and trigger
// flag, the ray's length, the mask and the system's trigger setting; the remaining tests build
// their own scenes. Static objects are queried straight after creation, but where a part has been
// moved on or off a body, the test steps the world first. The trigger setting is a member of each
// scene's physics system, so a change to it ends with that scene.
struct RayCase {
  const char* name;
  int wallLayer;
  bool wallIsTrigger;
  float maxDistance;
  uint32_t mask;
  bool hitsTriggers;
  const char* expected;  // object hit, or "" for none
};

void PrintTo(const RayCase& c, std::ostream* os) {
  *os << c.name;
}

// Adds nothing of its own: TEST_P needs a fixture class that carries the parameter type.
class RaycastTable : public testing::TestWithParam<RayCase> {};

TEST_P(RaycastTable, FindsTheFirstColliderItMaySee) {
  const RayCase& c = GetParam();
  PhysicsScene s;
  s.physics.queriesHitTriggers = c.hitsTriggers;
  // Centred at z = 5 and 1 deep, so its near face is at 4.5. The box behind it, centred at 10, has
  // its near face at 9.5 and is found only when the wall is not.
  GameObject& wall = s.Box("Wall", {0, 0, 5}, {4, 4, 1});
  wall.layer = c.wallLayer;
  wall.GetComponent<BoxCollider>()->SetTrigger(c.wallIsTrigger);
  s.Box("Back", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  bool any = s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask);
  // Goes through std::string because comparing two const char pointers would compare addresses,
  // not text.
  EXPECT_EQ(any, std::string(c.expected) != "");
  // The hit is read only after a success. The normal's z is -1 because the face struck looks back
  // towards the ray's origin.
  if (any) {
    EXPECT_EQ(hit.gameObject->name, c.expected);
    float face = std::string(c.expected) == "Wall" ? 4.5f : 9.5f;
    EXPECT_NEAR(hit.distance, face, 1e-3f);
    EXPECT_NEAR(hit.point.z, face, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  }
}

constexpr float kFar = std::numeric_limits<float>::infinity();
// Against the wall's face at 4.5, a length of 4.0 falls short and 4.6 just reaches. Bit n of the
// mask admits layer n, so 1u << 5 leaves out both boxes, which are on layer 0. The last argument
// turns each case's name into a test name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTable,
    testing::Values(
        RayCase{"plain", 0, false, kFar, kDefaultRaycastLayers, false, "Wall"},
        RayCase{"layer2Skipped", 2, false, kFar, kDefaultRaycastLayers, false, "Back"},
        RayCase{"layer2Asked", 2, false, kFar, kAllLayers, false, "Wall"},
        RayCase{"maskOfOtherLayer", 0, false, kFar, 1u << 5, false, ""},
        RayCase{"shortRay", 0, false, 4.0f, kDefaultRaycastLayers, false, ""},
        RayCase{"reachJustEnough", 0, false, 4.6f, kDefaultRaycastLayers, false, "Wall"},
        RayCase{"triggerPassedThrough", 0, true, kFar, kDefaultRaycastLayers, false, "Back"},
        RayCase{"triggerSeenWhenAsked", 0, true, kFar, kDefaultRaycastLayers, true, "Wall"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, TheProjectSettingIsThatQueriesPassThroughTriggers) {
  PhysicsScene s;
  EXPECT_FALSE(kQueriesHitTriggers);
  // Checks the system's starting value as well as the constant, so neither can change without the
  // other.
  EXPECT_EQ(s.physics.queriesHitTriggers, kQueriesHitTriggers);
}

TEST(Raycast, JudgesEachColliderOfACompoundBodyByItsOwnLayer) {
  PhysicsScene s;
  s.physics.SetGravity({0, 0, 0});
  GameObject& body = s.Box("Body", {0, 0, 5}, {1, 1, 1}, 1);
  body.layer = 2;  // the near part is skipped...
  GameObject& arm = s.Box("Arm", {0, 0, 2}, {1, 1, 1}, 0, &body.transform());
  arm.transform().SetPosition({0, 0, 7});  // ...the far part, a child without a body, is not
  s.Step();                                // queries see the poses of the last physics step
  RaycastHit hit;
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The hit names the part that was struck, while its rigidbody and transform belong to the body
  // that carries the part. The arm's near face is at 7 - 0.5 = 6.5; the body's own face at 4.5 is
  // passed over.
  EXPECT_EQ(hit.gameObject, &arm);
  EXPECT_EQ(hit.rigidbody, body.GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform, &body.transform());
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  // The part moves on its body (an animated limb): the body's shape follows.
  arm.transform().SetLocalPosition({0, 0, 3});
  s.Step();
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The arm sits 3 in front of the body's centre and its near face is half a unit closer, which
  // gives 2.5. It is measured from where the body is now, in case the steps have shifted it.
  EXPECT_NEAR(hit.distance, body.transform().position().z + 2.5f, 1e-3f);
  // Moved out from under the body, it becomes a static collider of its own.
  arm.transform().SetParent(nullptr);
  s.Step();
  EXPECT_EQ(arm.GetComponent<Collider>()->attachedRigidbody(), nullptr);
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(Raycast, AZeroDirectionOrAnEmptyWorldHitsNothing) {
  PhysicsScene s;
  RaycastHit hit;
  EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  s.Box("Wall", {0, 0, 5}, {4, 4, 1});
  // A zero vector can't be normalised, so it has to count as a miss even with a wall in the scene.
  EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}));  // the world's own system
}

/// Bullet's own closest-hit ray test over every object the layer built, for comparison.
struct EveryObjectRay final : btCollisionWorld::RayResultCallback {
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return o && o->getUserPointer();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

TEST(Raycast, MeetsWhatBulletsOwnWalkOfEveryObjectMeets) {
  // A crowd of boxes, spheres and capsules, static, moving and parts of compound bodies, some
  // overlapping; rays from inside and outside it, long and short. The query skips boxes of the
  // broadphase beyond its closest hit: the hit must be the one Bullet's full walk finds, to the
  // bit.
  PhysicsScene s;
  s.physics.queriesHitTriggers = true;
  s.Floor();
  std::mt19937 random(7);
  auto in = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  for (int i = 0; i < 150; ++i) {
    Vec3 at{in(-15, 15), in(0, 6), in(-15, 15)};
    float mass = i % 3 == 0 ? 0.0f : 1.0f;
    GameObject* o = nullptr;
    switch (i % 4) {
      case 0:
        o = &s.Box("Box", at, {in(0.1f, 2), in(0.1f, 2), in(0.1f, 2)}, mass);
        break;
      case 1:
        o = &s.Sphere("Ball", at, in(0.1f, 1), mass);
        break;
      case 2:
        o = &s.Capsule("Capsule", at, in(0.1f, 0.5f), in(1, 2), mass);
        break;
      default: {
        o = &s.Box("Body", at, {0.5f, 0.5f, 0.5f}, 1);
        GameObject& part = s.Box("Part", at, {0.3f, 1, 0.3f}, 0, &o->transform());
        part.transform().SetLocalPosition({0.6f, 0, 0});
      }
    }
    o->transform().SetRotation(math::Euler(in(0, 360), in(0, 360), in(0, 360)));
  }
  s.Step(20);  // some fall and tumble, some come to rest
  btDiscreteDynamicsWorld& bullet = s.physics.bulletWorld();
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    Vec3 origin{in(-25, 25), in(-1, 10), in(-25, 25)};
    Vec3 direction{in(-1, 1), in(-1, 1), in(-1, 1)};
    if (glm::length(direction) < 0.01f) continue;
    float reach = i % 2 ? kMaxRayLength : in(0.5f, 40);
    RaycastHit hit;
    bool met = s.physics.Raycast(origin, direction, hit, reach);
    Vec3 dir = direction / glm::length(direction);
    EveryObjectRay expected;
    bullet.rayTest(
        btVector3(origin.x, origin.y, origin.z),
        btVector3(origin.x + dir.x * reach, origin.y + dir.y * reach, origin.z + dir.z * reach),
        expected);
    ASSERT_EQ(met, expected.hasHit()) << "ray " << i;
    if (!met) continue;
    ++hits;
    ASSERT_EQ(hit.distance, expected.m_closestHitFraction * reach) << "ray " << i;
  }
  EXPECT_GT(hits, 300);  // the crowd is met often enough for the comparison to mean something
}

TEST(OverlapSphere, ReturnsTouchingCollidersInCreationOrderWhateverTheirPlace) {
  PhysicsScene s;
  // Created in this order; placed so that distance order differs.
  s.Sphere("A", {3, 0, 0}, 0.5f);
  s.Box("B", {0, 0, 1}, {1, 1, 1});
  s.Capsule("C", {0, 2, 0}, 0.5f, 2);
  s.Sphere("Far", {10, 0, 0}, 0.5f);
  auto names = [&](float radius) {
    std::vector<std::string> out;
    for (auto* c : s.physics.OverlapSphere({0, 0, 0}, radius)) out.push_back(c->gameObject().name);
    return out;
  };
  // The surface of A is 2.5 from the centre, that of B 0.5 and that of Far 9.5. Sorted by distance
  // B would come before A, so this result shows creation order.
  EXPECT_EQ(names(3.0f), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(names(2.0f), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(names(0.4f), (std::vector<std::string>{}));
  EXPECT_EQ(names(100.0f), (std::vector<std::string>{"A", "B", "C", "Far"}));
}

TEST(OverlapSphere, UsesTheShapeNotItsBoundingBox) {
  PhysicsScene s;
  // A sphere whose box corner reaches the query point while the sphere itself does not.
  s.Sphere("Ball", {1, 1, 1}, 1.0f);
  // The sphere's centre is sqrt(3) = 1.732 away, so its surface is 0.732 from the origin: a radius
  // of 0.5 misses it and 0.8 touches it.
  EXPECT_TRUE(s.physics.OverlapSphere({0, 0, 0}, 0.5f).empty());
  EXPECT_EQ(s.physics.OverlapSphere({0, 0, 0}, 0.8f).size(), 1u);
}

TEST(OverlapSphere, HonoursTheMaskTriggersAndCompoundParts) {
  PhysicsScene s;
  s.physics.SetGravity({0, 0, 0});
  GameObject& hidden = s.Sphere("Hidden", {1, 0, 0}, 0.5f);
  hidden.layer = 4;
  GameObject& volume = s.Box("Volume", {-1, 0, 0}, {1, 1, 1});
  volume.GetComponent<BoxCollider>()->SetTrigger(true);
  GameObject& body = s.Box("Body", {0, 1, 0}, {1, 1, 1}, 1);
  GameObject& part = s.Box("Part", {0, 0, 0}, {1, 1, 1}, 0, &body.transform());
  part.transform().SetPosition({0, -1, 0.2f});
  s.Step();
  auto found = s.physics.OverlapSphere({0, 0, 0}, 2, ~(1u << 4));
  // The mask removes layer 4 and the trigger is passed over, which leaves the two boxes of one
  // rigid body, each returned as a collider of its own.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(&found[0]->gameObject(), &body);
  EXPECT_EQ(&found[1]->gameObject(), &part);
  s.physics.queriesHitTriggers = true;
  // With triggers admitted and the default mask, which includes layer 4, all four colliders are
  // found.
  EXPECT_EQ(s.physics.OverlapSphere({0, 0, 0}, 2).size(), 4u);
}

}  // namespace
}  // namespace fw::test
