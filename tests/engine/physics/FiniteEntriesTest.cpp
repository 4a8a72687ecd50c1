// Numbers that are not finite, given at every entry of the physics layer: each call is
// refused, the body or collider keeps its last good values and stays in the queries, and each
// body or collider says so once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

// Feeds NaN and both infinities to body calls, collider sizes, object positions and world queries,
// then checks what the scene still holds. The tests that count warnings build their objects first
// and open a LogCapture only then, so that just the bad calls are counted. After the bad values
// the scene is stepped, and small overlap queries show whether the shapes are still where they
// belong. The last test takes no steps and looks only at query results.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(FiniteEntries, EveryBodyEntryRefusesANumberThatIsNotFiniteAndTheBodyGoesOn) {
  // `call` labels the trace and is also searched for in the warning, so it must match the name the
  // warning prints.
  struct Entry {
    const char* call;
    std::function<void(Rigidbody&, float bad)> give;
  };
  const Entry entries[] = {
      {"SetVelocity",
       [](Rigidbody& b, float x) {
         b.SetVelocity({x, 0, 0});
       }},
      {"SetAngularVelocity",
       [](Rigidbody& b, float x) {
         b.SetAngularVelocity({0, x, 0});
       }},
      {"SetMass", [](Rigidbody& b, float x) { b.SetMass(x); }},
      {"SetDrag", [](Rigidbody& b, float x) { b.SetDrag(x); }},
      {"SetAngularDrag", [](Rigidbody& b, float x) { b.SetAngularDrag(x); }},
      {"AddForce",
       [](Rigidbody& b, float x) {
         b.AddForce({0, x, 0}, ForceMode::Impulse);
       }},
      {"AddTorque",
       [](Rigidbody& b, float x) {
         b.AddTorque({x, 0, 0}, ForceMode::Impulse);
       }},
      {"AddForceAtPosition",
       [](Rigidbody& b, float x) {
         b.AddForceAtPosition({1, 0, 0}, {0, x, 0}, ForceMode::Impulse);
       }},
      {"AddExplosionForce",
       [](Rigidbody& b, float x) {
         // AddExplosionForce is listed twice because the bad number goes into a different
         // argument: the third here, the first in the next entry.
         b.AddExplosionForce(10, {0, 0, 0}, x, 0, ForceMode::Impulse);
       }},
      {"AddExplosionForce",
       [](Rigidbody& b, float x) {
         b.AddExplosionForce(x, {0, 0, 0}, 5, 0, ForceMode::Impulse);
       }},
  };
  // Ten entries with three bad values give 30 scenes. Each needs a new crate, since a body that
  // has already warned would stay silent for the next entry.
  for (const Entry& e : entries)
    for (float bad : {kNaN, kInf, -kInf}) {
      SCOPED_TRACE(std::string(e.call) + " with " + std::to_string(bad));
      PhysicsScene s;
      s.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
      GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 2);
      Rigidbody& body = *crate.GetComponent<Rigidbody>();
      body.SetVelocity({1, 0, 0});
      s.Step(2);
      LogCapture log;
      e.give(body, bad);
      // The repeat is what tests the single warning: two refused calls must leave one line in the
      // log.
      e.give(body, bad);
      s.Step(10);
      EXPECT_TRUE(Finite(body.position()));
      EXPECT_TRUE(Finite(body.velocity()));
      EXPECT_FLOAT_EQ(body.mass(), 2) << "the last good mass";
      EXPECT_TRUE(Finite(crate.transform().position()));
      // The crate may have slid, so the query follows the body. Its centre is near y = 0.5 and the
      // sphere reaches down only to about 0.3, so the floor, whose top is at 0, can't be the hit.
      EXPECT_FALSE(Physics::OverlapSphere(s.world, body.position(), 0.2f).empty())
          << "still found where it is";
      // An ASSERT, because the lines below index the first warning.
      ASSERT_EQ(log.warnings().size(), 1u) << "said once for the body";
      EXPECT_NE(log.warnings()[0].find(e.call), std::string::npos) << log.warnings()[0];
      EXPECT_NE(log.warnings()[0].find("Crate"), std::string::npos) << "names the body";
    }
}

TEST(FiniteEntries, ColliderSizesRefuseNumbersThatAreNotFinite) {
  PhysicsScene s;
  GameObject& box = s.Box("Box", {0, 0, 0}, {1, 1, 1});
  GameObject& ball = s.Sphere("Ball", {3, 0, 0}, 0.5f);
  GameObject& pill = s.Capsule("Pill", {-3, 0, 0}, 0.3f, 1.5f);
  LogCapture log;
  box.GetComponent<BoxCollider>()->SetSize({kNaN, 1, 1});
  // The centre is not read back; the overlap query at the origin below shows that the box did not
  // move.
  box.GetComponent<BoxCollider>()->SetCenter({0, kInf, 0});
  ball.GetComponent<SphereCollider>()->SetRadius(kNaN);
  pill.GetComponent<CapsuleCollider>()->SetHeight(kInf);
  pill.GetComponent<CapsuleCollider>()->SetRadius(kNaN);
  s.Step(1);
  EXPECT_EQ(box.GetComponent<BoxCollider>()->size(), Vec3(1, 1, 1));
  EXPECT_FLOAT_EQ(ball.GetComponent<SphereCollider>()->radius(), 0.5f);
  EXPECT_FLOAT_EQ(pill.GetComponent<CapsuleCollider>()->height(), 1.5f);
  // The shapes stand 3 apart and the query radius is 0.1, so each sphere can reach only its own
  // shape and the count must be exactly 1.
  for (Vec3 at : {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(-3, 0, 0)})
    EXPECT_EQ(Physics::OverlapSphere(s.world, at, 0.1f).size(), 1u) << "still in the queries";
  // Five bad calls but three warnings: the box and the pill each get two.
  EXPECT_EQ(log.warnings().size(), 3u) << "once for each collider";
}

TEST(FiniteEntries, AnObjectMovedToANumberThatIsNotFiniteLeavesItsBodyWhereItWas) {
  struct Case {
    const char* what;
    // With mass 0 the scene adds no Rigidbody, hence the null checks below.
    float mass;  // 0: a static collider
    bool kinematic;
  };
  for (const Case& c : {Case{"a dynamic body", 1, false}, Case{"a kinematic body", 1, true},
                        Case{"a static collider", 0, false}}) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    GameObject& crate = s.Box("Crate", {0, 3, 0}, {1, 1, 1}, c.mass);
    if (auto* body = crate.GetComponent<Rigidbody>()) {
      // There is no floor here; with gravity the dynamic crate would fall away from y = 3, where
      // the query looks for it.
      body->SetUseGravity(false);
      body->SetKinematic(c.kinematic);
    }
    s.Step(2);
    LogCapture log;
    crate.transform().SetPosition({kNaN, 3, 0});
    // Stepping between the two bad moves lets physics meet each one; otherwise the second would
    // overwrite the first unseen.
    s.Step(2);
    crate.transform().SetPosition({0, kInf, 0});
    s.Step(2);
    EXPECT_EQ(Physics::OverlapSphere(s.world, {0, 3, 0}, 0.2f).size(), 1u)
        << "still found where it last was";
    if (auto* body = crate.GetComponent<Rigidbody>()) {
      EXPECT_TRUE(Finite(body->position()));
    }
    ASSERT_EQ(log.warnings().size(), 1u) << "said once";
    EXPECT_NE(log.warnings()[0].find("Crate"), std::string::npos) << log.warnings()[0];
    crate.transform().SetPosition({0, 6, 0});
    s.Step(1);
    // A crate left at y = 3 ends at 3.5, well below this sphere's lowest point of 5.8, so a hit
    // proves the move.
    EXPECT_EQ(Physics::OverlapSphere(s.world, {0, 6, 0}, 0.2f).size(), 1u)
        << "a good move is taken";
  }
}

TEST(FiniteEntries, QueriesFromANumberThatIsNotFiniteFindNothing) {
  PhysicsScene s;
  s.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(s.world, {kNaN, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_FALSE(Physics::Raycast(s.world, {0, 5, 0}, {0, kNaN, 0}, hit, 10));
  EXPECT_FALSE(Physics::Raycast(s.world, {0, 5, 0}, {0, -kInf, 0}, hit, 10));
  EXPECT_TRUE(Physics::OverlapSphere(s.world, {0, kNaN, 0}, 1).empty());
  // The centre is good and the floor lies within any large radius, so the empty result comes from
  // the infinite radius alone.
  EXPECT_TRUE(Physics::OverlapSphere(s.world, {0, 0, 0}, kInf).empty());
  // The floor's top is 5 below the start, within the reach of 10, so the misses above are not due
  // to an empty scene.
  EXPECT_TRUE(Physics::Raycast(s.world, {0, 5, 0}, {0, -1, 0}, hit, 10)) << "a good ray still hits";
}

}  // namespace
}  // namespace fw::test
