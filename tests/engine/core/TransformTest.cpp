// The world frame and transforms: Y up, +Z forward, +X right; Euler Z, then X, then Y.
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace fw {
namespace {

// Each component is checked on its own, so a failure shows which axis is off. Values read back as
// angles pass a looser eps than the default.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(FrameTest, TurnsReadAsTheGameMeansThem) {
  // A positive turn about local y turns the view right; a negative turn about x pitches it up.
  ExpectNear(math::Euler(0, 90, 0) * math::kForward, {1, 0, 0});
  ExpectNear(math::Euler(-90, 0, 0) * math::kForward, {0, 1, 0});
  ExpectNear(math::Euler(0, 0, 90) * math::kRight, {0, 1, 0});
  // Z first, then X, then Y.
  Quat q = math::Euler(30, 40, 50);
  // A quaternion product applies its rightmost factor first, so the z turn stands last in the
  // product.
  Quat manual = math::AngleAxis(40, math::kUp) * math::AngleAxis(30, math::kRight) *
                math::AngleAxis(50, math::kForward);
  // Compares the turns by the angle between them in degrees, not by components, since q and -q are
  // the same turn.
  EXPECT_NEAR(math::Angle(q, manual), 0, 1e-3);
}

TEST(FrameTest, EulerAnglesRoundTrip) {
  // One turn can be written as several angle triples, so the turns are compared here and not the
  // angles.
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 0, 0}, Vec3{0, 270, 0}, Vec3{45, 180, 90}}) {
    Vec3 back = math::EulerAngles(math::Euler(e));
    EXPECT_NEAR(math::Angle(math::Euler(back), math::Euler(e)), 0, 1e-2) << e.x << " " << e.y;
  }
  // Here the angles themselves must come back, and 350 must read as 350, not as -10.
  ExpectNear(math::EulerAngles(math::Euler(350, 20, 5)), {350, 20, 5}, 1e-2f);
}

TEST(FrameTest, LookRotationPointsForwardWithUpKept) {
  // The direction has length √2, so the result must not depend on a unit-length input.
  Quat q = math::LookRotation({1, 0, 1});
  ExpectNear(q * math::kForward, glm::normalize(Vec3{1, 0, 1}));
  ExpectNear(q * math::kUp, {0, 1, 0});
  ExpectNear(math::EulerAngles(q), {0, 45, 0}, 1e-3f);
}

TEST(FrameTest, RotateTowardsNeverOvershoots) {
  Quat a = math::Euler(0, 0, 0), b = math::Euler(0, 90, 0);
  // The turns are 90 degrees apart: a step of 30 ends 30 from a, while a step of 300 stops at b.
  EXPECT_NEAR(math::Angle(math::RotateTowards(a, b, 30), a), 30, 1e-2);
  EXPECT_NEAR(math::Angle(math::RotateTowards(a, b, 300), b), 0, 1e-2);
}

TEST(TransformTest, ChildrenFollowParentsAndReparentingKeepsOrNotTheWorldPose) {
  World world;
  auto& parent = world.CreateObject("parent");
  auto& child = world.CreateObject("child", &parent.transform());
  parent.transform().SetPosition({1, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  child.transform().SetLocalPosition({0, 0, 2});
  // The parent's quarter turn carries local (0, 0, 2) to (2, 0, 0), and its position adds (1, 0,
  // 0).
  ExpectNear(child.transform().position(), {3, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});

  auto& other = world.CreateObject("other");
  other.transform().SetPosition({0, 5, 0});
  // With true the world position stays and the local one is recomputed: (3, 0, 0) under a parent
  // at (0, 5, 0) becomes (3, -5, 0).
  child.transform().SetParent(&other.transform(), true);
  ExpectNear(child.transform().position(), {3, 0, 0});
  // With false that local position is kept as it is, so the child moves in the world, to (1, -5,
  // -3).
  child.transform().SetParent(&parent.transform(), false);
  ExpectNear(child.transform().localPosition(), {3, -5, 0});
  child.transform().SetParent(nullptr);
  EXPECT_EQ(child.transform().parent(), nullptr);
  // Without a parent the child counts as a root, beside "parent" and "other".
  EXPECT_EQ(world.Roots().size(), 3u);
}

TEST(TransformTest, SiblingOrderAndChildLookups) {
  World world;
  auto& p = world.CreateObject("p");
  auto& a = world.CreateObject("a", &p.transform());
  auto& b = world.CreateObject("b", &p.transform());
  world.CreateObject("c", &b.transform());
  EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
  // Moving a to the end shifts b from index 1 to 0.
  a.transform().SetAsLastSibling();
  EXPECT_EQ(&p.transform().GetChild(0), &b.transform());
  // A slash in the path steps down one level of children; a name that isn't there gives null,
  // while a bad index throws.
  EXPECT_EQ(p.transform().Find("b/c")->gameObject().name, "c");
  EXPECT_EQ(p.transform().Find("b/x"), nullptr);
  EXPECT_THROW(p.transform().GetChild(2), std::out_of_range);
}

TEST(TransformTest, VersionsBumpForEveryWorldPoseChangeIncludingAParents) {
  World world;
  auto& p = world.CreateObject("p");
  auto& c = world.CreateObject("c", &p.transform());
  auto v = c.transform().version();
  p.transform().Translate({0, 1, 0});
  // Only the parent moved, and the child's version must already have risen before its position is
  // read again.
  EXPECT_GT(c.transform().version(), v);
  ExpectNear(c.transform().position(), {0, 1, 0});
}

TEST(TransformTest, TranslateAndRotateInLocalSpace) {
  World world;
  auto& o = world.CreateObject("o");
  o.transform().Rotate({0, 90, 0});
  // Without a space given, the move follows the object's own axes: after the quarter turn, local z
  // is world x.
  o.transform().Translate({0, 0, 1});
  ExpectNear(o.transform().position(), {1, 0, 0});
  o.transform().Translate({0, 0, 1}, Space::World);
  ExpectNear(o.transform().position(), {1, 0, 1});
  // From (1, 0, 1) the target lies straight along +z, so this undoes the earlier turn.
  o.transform().LookAt(Vec3{1, 0, 5});
  ExpectNear(o.transform().forward(), {0, 0, 1});
}

// Turns about different axes do not commute, so a parent's turn must apply after its child's:
// a body tipped forward inside a room turned a quarter to the right faces where the room says.
TEST(TransformTest, AParentsTurnAppliesAfterItsChildsAboutEveryAxis) {
  World world;
  auto& room = world.CreateObject("room");
  auto& parent = world.CreateObject("parent", &room.transform());
  auto& child = world.CreateObject("child", &parent.transform());
  auto& hand = world.CreateObject("hand", &child.transform());
  // Each level turns about a different axis, so composing them in a wrong order shows up in the
  // results.
  Quat roomTurn = math::Euler(0, 0, 30), parentTurn = math::Euler(0, 90, 0),
       childTurn = math::Euler(60, 0, 0);
  room.transform().SetLocalRotation(roomTurn);
  parent.transform().SetLocalRotation(parentTurn);
  child.transform().SetLocalRotation(childTurn);
  hand.transform().SetLocalPosition({0, 0, 1});
  // The innermost turn goes first. For (0, 0, 1) the child gives (0, -0.866, 0.5), the parent
  // (0.5, -0.866, 0) and the room (0.866, -0.5, 0).
  auto world_of = [&](Vec3 v) { return roomTurn * (parentTurn * (childTurn * v)); };
  const Transform& t = child.transform();
  ExpectNear(t.forward(), world_of({0, 0, 1}));
  ExpectNear(t.up(), world_of({0, 1, 0}));
  ExpectNear(t.right(), world_of({1, 0, 0}));
  // The turn and the matrix agree.
  ExpectNear(t.rotation() * Vec3(0, 0, 1), Vec3(t.localToWorldMatrix() * Vec4(0, 0, 1, 0)));
  // All the ancestors sit at the origin, so the hand's position is just its unit offset, turned.
  ExpectNear(hand.transform().position(), world_of({0, 0, 1}));
  ExpectNear(t.TransformDirection({0, 1, 0}), world_of({0, 1, 0}));
  ExpectNear(t.InverseTransformDirection(world_of({1, 0, 0})), {1, 0, 0});

  // Setting the world turn under turned parents reads back as set.
  Quat wanted = math::Euler(-20, 45, 10);
  // The local turn has to cancel the room's and the parent's for the world turn to come out as
  // wanted; forward and up together pin it down.
  child.transform().SetRotation(wanted);
  ExpectNear(t.forward(), wanted * Vec3(0, 0, 1));
  ExpectNear(t.up(), wanted * Vec3(0, 1, 0));
}

}  // namespace
}  // namespace fw
