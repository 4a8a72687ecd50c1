// Ray tests and sphere overlaps: layer masks, lengths, triggers, compound bodies, stable order.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

struct RayCase {
  const char* name;
  int wallLayer;
  bool wallIsTrigger;
  float maxDistance;
  uint32_t mask;
  bool hitsTriggers;
  const char* expected;  // object hit, or "" for none
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RaycastTable : public testing::TestWithParam<RayCase> {};

TEST_P(RaycastTable, FindsTheFirstColliderItMaySee) {
  const RayCase& c = GetParam();
  PhysicsScene s;
  s.physics.queriesHitTriggers = c.hitsTriggers;
  GameObject& wall = s.Box("Wall", {0, 0, 5}, {4, 4, 1});
  wall.layer = c.wallLayer;
  wall.GetComponent<BoxCollider>()->SetTrigger(c.wallIsTrigger);
  s.Box("Back", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  bool any = s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask);
  EXPECT_EQ(any, std::string(c.expected) != "");
  if (any) {
    EXPECT_EQ(hit.gameObject->name, c.expected);
    float face = std::string(c.expected) == "Wall" ? 4.5f : 9.5f;
    EXPECT_NEAR(hit.distance, face, 1e-3f);
    EXPECT_NEAR(hit.point.z, face, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  }
}

constexpr float kFar = std::numeric_limits<float>::infinity();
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
  EXPECT_EQ(hit.gameObject, &arm);
  EXPECT_EQ(hit.rigidbody, body.GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform, &body.transform());
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  // The part moves on its body (an animated limb): the body's shape follows.
  arm.transform().SetLocalPosition({0, 0, 3});
  s.Step();
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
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
  EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}));  // the world's own system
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
  EXPECT_EQ(names(3.0f), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(names(2.0f), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(names(0.4f), (std::vector<std::string>{}));
  EXPECT_EQ(names(100.0f), (std::vector<std::string>{"A", "B", "C", "Far"}));
}

TEST(OverlapSphere, UsesTheShapeNotItsBoundingBox) {
  PhysicsScene s;
  // A sphere whose box corner reaches the query point while the sphere itself does not.
  s.Sphere("Ball", {1, 1, 1}, 1.0f);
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
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(&found[0]->gameObject(), &body);
  EXPECT_EQ(&found[1]->gameObject(), &part);
  s.physics.queriesHitTriggers = true;
  EXPECT_EQ(s.physics.OverlapSphere({0, 0, 0}, 2).size(), 4u);
}

}  // namespace
}  // namespace fw::test
