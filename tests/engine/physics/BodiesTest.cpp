// Rigid bodies and colliders: pushes, explosions, kinematic holds, run-time resizing, ignore
// pairs between particular colliders, fresh worlds.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/RagdollJoint.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

// Gives the push tests a ball that changes speed only through what they apply: gravity and angular
// drag are off, and linear drag is left as the scene sets it. The Rigidbody pointer is
// dereferenced unchecked, so Sphere must have given the object a body. The returned reference
// points at a component in the scene and must not outlive it.
Rigidbody& FloatingBody(PhysicsScene& s, const char* name, Vec3 at, float mass) {
  GameObject& o = s.Sphere(name, at, 0.25f, mass);
  auto& rb = *o.GetComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetAngularDrag(0);
  return rb;
}

// An impulse is divided by mass, so a push of 4 gives speed 4 at mass 1 and speed 1 at mass 4. A
// velocity change skips the division and gives 4 for both masses.
TEST(Rigidbody, ImpulseDependsOnMassAndVelocityChangeDoesNot) {
  struct Case {
    ForceMode mode;
    float mass;
    float expectedSpeed;
  };
  for (Case c : {Case{ForceMode::Impulse, 1, 4}, Case{ForceMode::Impulse, 4, 1},
                 Case{ForceMode::VelocityChange, 1, 4}, Case{ForceMode::VelocityChange, 4, 4}}) {
    // A fresh scene for each case keeps balls from earlier cases out of the way, as they all start
    // at the same point.
    PhysicsScene s;
    Rigidbody& rb = FloatingBody(s, "Ball", {0, 5, 0}, c.mass);
    rb.AddForce({4, 0, 0}, c.mode);
    // Both modes must show in velocity() straight after AddForce; game code may read the speed
    // back before the next step.
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << "before the step";
    s.Step(5);
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f) << int(c.mode) << " mass " << c.mass;
    // Full speed must count from the first step: at speed 4 the ball has moved 4 * 5 steps' worth
    // of time. A push applied one step late would pass the speed checks but fall short here.
    EXPECT_NEAR(rb.transform().position().x, c.expectedSpeed * 5 * PhysicsScene::kStep, 1e-3f);
  }
}

// With no mode given, AddForce takes a continuous force: the speed gained is force / mass * step
// time, so 10 gives 10 * kStep at mass 1 and 5 * kStep at mass 2.
TEST(Rigidbody, ForceActsForOneStepScaledByMass) {
  PhysicsScene s;
  Rigidbody& light = FloatingBody(s, "Light", {0, 5, 0}, 1);
  Rigidbody& heavy = FloatingBody(s, "Heavy", {3, 5, 0}, 2);
  light.AddForce({10, 0, 0});
  heavy.AddForce({10, 0, 0});
  // Three steps, though the expected speeds hold one step's worth: a force that was not cleared
  // after its step would give three times as much.
  s.Step(3);
  EXPECT_NEAR(light.velocity().x, 10 * PhysicsScene::kStep, 1e-4f);
  EXPECT_NEAR(heavy.velocity().x, 5 * PhysicsScene::kStep, 1e-4f);
}

// The push fades linearly, 10 * (1 - distance / 10): 9 at distance 1, 5 at 5, 1 at 9. At 12 the
// formula alone would give -2, a pull towards the centre, so the case at 12 expects zero.
TEST(Rigidbody, ExplosionFallsOffWithDistanceAndStopsAtTheRadius) {
  struct Case {
    float distance;
    float expectedSpeed;
  };
  for (Case c : {Case{1, 9}, Case{5, 5}, Case{9, 1}, Case{10, 0}, Case{12, 0}}) {
    PhysicsScene s;
    // Mass 2 would halve the speeds if the explosion treated VelocityChange like an impulse.
    Rigidbody& rb = FloatingBody(s, "Ball", {c.distance, 0, 0}, 2);
    rb.AddExplosionForce(10, {0, 0, 0}, 10, 0, ForceMode::VelocityChange);
    Vec3 v = rb.velocity();
    EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-3f) << "at " << c.distance;
    EXPECT_NEAR(v.y, 0, 1e-4f);
    // With no push there is no direction to check, so the cases at and beyond the radius skip
    // this.
    if (c.expectedSpeed > 0) {
      EXPECT_GT(v.x, 0);  // away from the centre
    }
  }
}

TEST(Rigidbody, ExplosionUpwardModifierLiftsThePush) {
  PhysicsScene s;
  Rigidbody& rb = FloatingBody(s, "Ball", {4, 0, 0}, 1);
  // The modifier of 3 moves only the point the push comes from. The shifted point is 5 away from
  // the ball, and using that for the falloff would give 10 * (1 - 5/8) = 3.75 instead of 5.
  rb.AddExplosionForce(10, {0, 0, 0}, 8, 3, ForceMode::VelocityChange);
  Vec3 v = rb.velocity();
  // Direction from 3 below the centre: (4, 3) / 5; size from the true distance: 10 * (1 - 4/8).
  EXPECT_NEAR(v.x, 5 * 0.8f, 1e-3f);
  EXPECT_NEAR(v.y, 5 * 0.6f, 1e-3f);
}

TEST(Rigidbody, KinematicBodiesFollowTheirTransformAndIgnorePushes) {
  PhysicsScene s;
  Rigidbody& rb = FloatingBody(s, "Held", {0, 0, 0}, 1);
  rb.SetKinematic(true);
  // Gravity is switched back on so that the body has two reasons to move, gravity and the impulse,
  // and must ignore both.
  rb.SetUseGravity(true);
  rb.AddForce({100, 0, 0}, ForceMode::Impulse);
  s.Step(5);
  EXPECT_NEAR(glm::length(rb.transform().position()), 0, 1e-5f);
  rb.transform().SetPosition({1, 2, 3});
  s.Step();
  // This reads the body's own position, not the transform's, to show that one step carried the
  // transform's new place over to the body.
  EXPECT_NEAR(glm::length(rb.position() - Vec3(1, 2, 3)), 0, 1e-5f);
}

// Setting the transform of a dynamic body replaces its simulated position but is not turned into
// speed. After the jump the ball moves on by one step at its old speed of 1, hence 10 + kStep.
TEST(Rigidbody, CodeThatMovesADynamicBodyTeleportsItKeepingItsVelocity) {
  PhysicsScene s;
  Rigidbody& rb = FloatingBody(s, "Ball", {0, 0, 0}, 1);
  rb.SetVelocity({1, 0, 0});
  s.Step(2);
  rb.transform().SetPosition({10, 0, 0});
  s.Step();
  EXPECT_NEAR(rb.transform().position().x, 10 + PhysicsScene::kStep, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
}

TEST(Rigidbody, ConstraintsFreezeAxesAtRunTimeAndNoneReleasesThem) {
  PhysicsScene s;
  s.Floor();
  GameObject& o = s.Box("Crate", {0, 3, 0}, {1, 1, 1}, 1);
  auto& rb = *o.GetComponent<Rigidbody>();
  rb.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // Velocity along X is not frozen and must survive, while the spin set next is on a frozen axis
  // and must have no effect.
  rb.SetVelocity({1, 0, 0});
  rb.SetAngularVelocity({0, 0, 5});
  s.Step(10);
  EXPECT_NEAR(o.transform().position().y, 3, 1e-4f);
  EXPECT_NEAR(math::Angle(o.transform().rotation(), Quat(1, 0, 0, 0)), 0, 1e-3f);
  EXPECT_GT(o.transform().position().x, 0.1f);
  // The crate has hung at height 3 with gravity on; lifting the constraints must let it fall
  // without any further push to set it going.
  rb.SetConstraints(RigidbodyConstraints::None);
  s.Step(10);
  EXPECT_LT(o.transform().position().y, 2.9f);
}

// No step runs between the resize and the second ray, so queries must see the new shape
// immediately. The near face is at 5 - 2/2 = 4 at first and at 5 - 6/2 = 2 afterwards.
TEST(Colliders, BoxSizeChangesTakeEffectAtOnce) {
  PhysicsScene s;
  GameObject& wall = s.Box("Wall", {0, 0, 5}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4, 1e-3f);
  wall.GetComponent<BoxCollider>()->SetSize({2, 2, 6});
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2, 1e-3f);
  Bounds b = wall.GetComponent<Collider>()->bounds();
  // Extents are half sizes, so a depth of 6 reads as 3.
  EXPECT_NEAR(b.extents.z, 3, 1e-3f);
}

// The level ray meets the capsule's side at 5 minus the radius: 4.5, then 3.5. With radius 1.5 the
// two caps alone need a height of 3, more than the 2 that is set, and the ray through the middle
// must still stop at the radius.
TEST(Colliders, CapsuleRadiusAndHeightChangesTakeEffectAtOnce) {
  PhysicsScene s;
  GameObject& enemy = s.Capsule("Enemy", {0, 0, 5}, 0.5f, 2);
  RaycastHit hit;
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 5e-3f);
  auto& cap = *enemy.GetComponent<CapsuleCollider>();
  cap.SetRadius(1.5f);
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3.5f, 5e-3f);
  // From above: the top cap sits at height / 2.
  cap.SetRadius(0.5f);
  // Height counts the caps, so the top is at 6 / 2 = 3 and a ray from 10 travels 7.
  cap.SetHeight(6);
  ASSERT_TRUE(s.physics.Raycast({0, 10, 5}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 7, 5e-3f);
}

TEST(Colliders, AResizedBodyRestsOnItsNewShape) {
  PhysicsScene s;
  s.Floor();
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  s.Step(20);
  // Growing about the centre from 1 to 3 tall puts the bottom a full unit below the floor's
  // surface. The steps that follow must push the crate out until its centre rests at 3 / 2 = 1.5.
  crate.GetComponent<BoxCollider>()->SetSize({1, 3, 1});
  s.Step(60);
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f);
}

/// A flat square of two triangles, 10 x 10, at y = 0.
void FlatSquare(MeshCollider& m) {
  // The triangles share the diagonal between corners 0 and 2. Their index order makes both face up
  // (+Y) by the right-hand rule, the side the bodies and the ray come from.
  m.SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
}

TEST(Colliders, ATriangleMeshFloorCatchesFallingBodiesAndAHullFalls) {
  PhysicsScene s;
  GameObject& room = s.world.CreateObject("Room");
  // The room has no Rigidbody, so its mesh stays a static set of triangles.
  FlatSquare(room.AddComponent<MeshCollider>());
  GameObject& crate = s.Box("Crate", {0, 2, 0}, {1, 1, 1}, 1);
  // A mesh on a dynamic body collides as the hull of its points (a thin slab here).
  GameObject& slab = s.world.CreateObject("Slab");
  slab.transform().SetPosition({3, 2, 3});
  slab.AddComponent<Rigidbody>();
  auto& slabMesh = slab.AddComponent<MeshCollider>();
  // The index list is empty because a hull needs only the points. They run from y = 0 to 0.2, so
  // the object's origin lies in the slab's bottom face.
  slabMesh.SetMesh({{-0.5f, 0, -0.5f},
                    {0.5f, 0, -0.5f},
                    {0.5f, 0, 0.5f},
                    {-0.5f, 0, 0.5f},
                    {-0.5f, 0.2f, -0.5f},
                    {0.5f, 0.2f, -0.5f},
                    {0.5f, 0.2f, 0.5f},
                    {-0.5f, 0.2f, 0.5f}},
                   {});
  s.Step(100);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
  // With the origin in the bottom face, a slab at rest sits at height 0, not at half its
  // thickness.
  EXPECT_NEAR(slab.transform().position().y, 0, 0.06f);
  RaycastHit hit;
  // The ray comes down clear of both bodies, so it must hit the room itself. With x equal to z it
  // lands on the diagonal the two triangles share.
  ASSERT_TRUE(s.physics.Raycast({-4, 3, -4}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject, &room);
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
}

TEST(IgnoreCollision, OnlyTheNamedPairOfAMultiColliderBodyPassesThrough) {
  // A chicken: a capsule on its own object and a box on a child, one body. Its capsule ignores
  // the floor; the box still lands on it.
  PhysicsScene s;
  GameObject& floor = s.Floor();
  GameObject& chicken = s.Capsule("Chicken", {0, 1, 0}, 0.3f, 1.2f, 1);
  // Mass 0 and a parent make this a second collider on the chicken's body instead of a body of its
  // own.
  GameObject& feet = s.Box("Feet", {0, 0.2f, 0}, {0.6f, 0.2f, 0.6f}, 0, &chicken.transform());
  // A world position: 0.9 below the chicken's origin, so the feet reach down to 0 while the
  // capsule ends at 1 - 0.6 = 0.4.
  feet.transform().SetPosition({0, 0.1f, 0});
  auto& capsule = *chicken.GetComponent<Collider>();
  auto& floorCol = *floor.GetComponent<Collider>();
  Physics::IgnoreCollision(capsule, floorCol);
  EXPECT_TRUE(Physics::GetIgnoreCollision(floorCol, capsule));  // symmetric
  // The feet move along with their parent, and their bottom starts 1 above the floor.
  chicken.transform().SetPosition({0, 2, 0});
  s.Step(80);
  // Resting on the feet box (bottom at 0.1 below the chicken's origin minus half its 0.2).
  float feetBottom = feet.transform().position().y - 0.1f;
  EXPECT_NEAR(feetBottom, 0, 0.05f);
  // Without the feet it falls through the floor.
  s.world.DestroyImmediate(feet);
  s.Step(40);
  // A capsule held up by the floor would stop with its centre at 0.6; below -0.5 it has plainly
  // gone through.
  EXPECT_LT(chicken.transform().position().y, -0.5f);
}

TEST(IgnoreCollision, UndoingItMakesThePairCollideAgain) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  auto& log = crate.AddComponent<HandlerLog>();
  auto& a = *crate.GetComponent<Collider>();
  auto& b = *floor.GetComponent<Collider>();
  s.Step(3);
  ASSERT_EQ(log.Count("ContactBegin"), 1);
  // The pair is touching when it is ignored, so the contact must close with one end event, and the
  // crate begins to sink.
  Physics::IgnoreCollision(a, b);
  s.Step(2);
  EXPECT_EQ(log.Count("ContactEnd"), 1);
  float y = crate.transform().position().y;
  EXPECT_LT(y, 0.5f);
  // The arguments are swapped against the first call on purpose: the pair has no order, and either
  // one may undo it.
  Physics::IgnoreCollision(b, a, false);
  EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));
  // The crate has sunk into the floor meanwhile. Back at its resting height it meets the floor
  // anew, which gives the second begin event.
  crate.transform().SetPosition({0, 0.5f, 0});
  s.Step(10);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(log.Count("ContactBegin"), 2);
}

/// A chain of three bones hanging from a root: each bone a body, a capsule and a joint to the
/// bone above, the way an enemy's skeleton carries them.
struct Chain {
  // Ordered from the root down, so bone i hangs from bone i - 1. The objects belong to the scene's
  // world; these pointers are valid only while it keeps them.
  std::vector<GameObject*> bones;
};

// Builds the bones at heights 3, 2.5 and 2, each a child of the one before. They start kinematic,
// so the chain stays where its transforms put it until a test releases it.
Chain MakeChain(PhysicsScene& s) {
  Chain c;
  Transform* parent = nullptr;
  Rigidbody* above = nullptr;
  for (int i = 0; i < 3; ++i) {
    GameObject& bone = s.world.CreateObject("Bone" + std::to_string(i), parent);
    bone.transform().SetPosition({0, 3.0f - i * 0.5f, 0});
    auto& rb = bone.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    auto& cap = bone.AddComponent<CapsuleCollider>();
    cap.SetRadius(0.1f);
    cap.SetHeight(0.5f);
    // Shifted down by half its height, the capsule reaches from the bone's own origin to the
    // origin of the next bone.
    cap.SetCenter({0, -0.25f, 0});
    // The root has no bone above it and so gets no joint; code that walks the chain must allow for
    // that.
    if (above) {
      auto& j = bone.AddComponent<RagdollJoint>();
      j.SetConnectedBody(above);
    }
    c.bones.push_back(&bone);
    parent = &bone.transform();
    above = &rb;
  }
  return c;
}

TEST(Ragdoll, HeldBonesFollowTheirTransformsThenTakeTheGivenVelocityOnRelease) {
  PhysicsScene s;
  // Without gravity the punch is the only source of speed, so the velocities and the distance
  // flown can be checked against it.
  s.physics.SetGravity({0, 0, 0});
  Chain chain = MakeChain(s);
  s.Step();
  for (auto* b : chain.bones)
    EXPECT_TRUE(b->GetComponent<RagdollJoint>() == nullptr ||
                b->GetComponent<RagdollJoint>()->connected());
  for (auto* b : chain.bones) b->GetComponent<Collider>()->SetTrigger(true);
  // Held: the root is carried by code (an animation would do this) and the bones go along.
  chain.bones[0]->transform().SetPosition({2, 3, 0});
  s.Step();
  EXPECT_NEAR(chain.bones[2]->GetComponent<Rigidbody>()->position().x, 2, 1e-4f);
  // Released with the punch's velocity.
  const Vec3 punch{0, 1, 6};
  // Every bone gets the same velocity, so the joints have no difference to even out and each bone
  // keeps the punch within 0.05.
  for (auto* b : chain.bones) {
    auto* rb = b->GetComponent<Rigidbody>();
    rb->SetKinematic(false);
    rb->SetVelocity(punch);
    // Held bones are triggers (they collide with nothing solid); they turn solid on release.
    b->GetComponent<Collider>()->SetTrigger(false);
  }
  s.Step();
  for (auto* b : chain.bones) {
    Vec3 v = b->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(glm::length(v - punch), 0, 0.05f) << b->name;
  }
  s.Step(20);
  // The joints hold the bones together as they fly.
  for (int i = 1; i < 3; ++i) {
    float gap = glm::length(chain.bones[i]->transform().position() -
                            chain.bones[i - 1]->transform().position());
    EXPECT_NEAR(gap, 0.5f, 0.05f);
  }
  // One step after release plus twenty more make 21 steps at 6 along Z. The earlier move of the
  // root was along X and does not count here.
  EXPECT_NEAR(chain.bones[0]->transform().position().z, 21 * PhysicsScene::kStep * 6, 0.1f);
}

// A held bone's Bullet body takes the pose its transform was moved to when something needs it,
// not at every step: a joint that starts acting on it and a release must find it where the
// transform says, though nothing read it in between.
TEST(Ragdoll, HeldBonesMovedAndNeverReadAreWhereTheirTransformsSayForAJointAndARelease) {
  PhysicsScene s;
  s.physics.SetGravity({0, 0, 0});
  Chain chain = MakeChain(s);
  s.Step();
  for (auto* b : chain.bones) b->GetComponent<Collider>()->SetTrigger(true);
  for (int k = 0; k < 10; ++k) {
    chain.bones[0]->transform().SetPosition({0.2f * float(k + 1), 3, 0});
    s.Step();
  }
  // The lowest bone lets go; the one above stays held and keeps moving with the root.
  auto* lowest = chain.bones[2]->GetComponent<Rigidbody>();
  lowest->SetKinematic(false);
  chain.bones[2]->GetComponent<Collider>()->SetTrigger(false);
  for (int k = 0; k < 30; ++k) {
    chain.bones[0]->transform().SetPosition({2 + 0.01f * float(k + 1), 3, 0});
    s.Step();
  }
  // It hangs from the held bone where that bone is now (its joint half a bone up), not where
  // it was first built.
  EXPECT_NEAR(chain.bones[2]->transform().position().x, 2.3f, 0.05f);
  EXPECT_NEAR(chain.bones[2]->transform().position().y, 2.25f, 0.05f);
  // The middle bone, released after steps in which nobody read it, starts from where it is held.
  chain.bones[0]->transform().SetPosition({3, 3, 0});
  s.Step(3);
  auto* middle = chain.bones[1]->GetComponent<Rigidbody>();
  middle->SetKinematic(false);
  s.Step();
  EXPECT_NEAR(middle->position().x, 3, 0.01f);
  EXPECT_NEAR(middle->position().y, 2.5f, 0.01f);
}

TEST(Ragdoll, ReleasedUnderGravityItFallsAndLandsInOnePiece) {
  PhysicsScene s;
  s.Floor();
  Chain chain = MakeChain(s);
  s.Step();
  for (auto* b : chain.bones) b->GetComponent<Rigidbody>()->SetKinematic(false);
  s.Step(450);  // it stands a while on its end, topples and slides to rest
  for (auto* b : chain.bones) {
    EXPECT_GT(b->transform().position().y, 0.0f) << b->name;  // on the floor, not through it
    // The chain is 1.5 long, so even standing on its end its top bone would be at about 1.5.
    // Unreleased, the lowest bone would still be at 2.
    EXPECT_LT(b->transform().position().y, 1.6f) << b->name;  // and no longer hanging
    EXPECT_LT(glm::length(b->GetComponent<Rigidbody>()->velocity()), 0.5f) << b->name;
  }
  for (int i = 1; i < 3; ++i)
    EXPECT_NEAR(glm::length(chain.bones[i]->transform().position() -
                            chain.bones[i - 1]->transform().position()),
                0.5f, 0.06f);
}

// A turned body whose one collider is on its own object must reach Bullet as that collider's
// shape: rounding in the poses once made about one such body in five a compound of one child,
// which Bullet pairs through its compound path at every contact.
TEST(Rigidbody, OneColliderOnTheBodysOwnObjectIsItsShapeHoweverTheBodyIsTurned) {
  int compounds = 0;
  for (int k = 0; k < 60; ++k) {
    PhysicsScene s;
    GameObject& parent = s.world.CreateObject("Parent");
    parent.transform().SetEulerAngles(
        {float(k * 37 % 360), float(k * 71 % 360), float(k * 13 % 360)});
    GameObject& o = s.Capsule("Bone", {0, 3, 0}, 0.1f, 0.5f, 2);
    o.transform().SetParent(&parent.transform());
    o.transform().SetEulerAngles({float(k * 53 % 360), float(k * 17 % 360), float(k * 29 % 360)});
    o.GetComponent<CapsuleCollider>()->SetCenter({0.1f, 0.2f, 0});
    s.Step();
    auto& w = s.physics.bulletWorld();
    ASSERT_EQ(w.getNumCollisionObjects(), 1);
    compounds += w.getCollisionObjectArray()[0]->getCollisionShape()->isCompound();
  }
  EXPECT_EQ(compounds, 0) << "of 60 turned bodies";
  // A collider on a child object is a part that moves: that body is a compound.
  PhysicsScene s;
  GameObject& body = s.Box("Body", {0, 3, 0}, {1, 1, 1}, 2);
  body.transform().SetEulerAngles({31, -47, 73});
  s.Box("Arm", {0.8f, 3, 0}, {0.3f, 0.3f, 1}, 0, &body.transform());
  s.Step();
  auto& w = s.physics.bulletWorld();
  ASSERT_EQ(w.getNumCollisionObjects(), 1);
  EXPECT_TRUE(w.getCollisionObjectArray()[0]->getCollisionShape()->isCompound());
}

TEST(PhysicsSystem, ClearingTheSceneBuildsAFreshWorldAndKeptObjectsReEnterIt) {
  PhysicsScene s;
  GameObject& kept = s.Box("Kept", {0, 0, 5}, {1, 1, 1});
  s.world.KeepAcrossScenes(kept);
  s.Floor();
  s.Step();
  EXPECT_EQ(s.physics.bulletWorld().getNumCollisionObjects(), 2);
  s.world.ClearScene();
  // The count is read before any step or query: the new world starts empty, and the kept object is
  // not put back by ClearScene itself.
  EXPECT_EQ(s.physics.bulletWorld().getNumCollisionObjects(), 0);
  RaycastHit hit;
  // This query brings the kept wall in, without a step, which is why the count is 1 below.
  ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject, &kept);
  EXPECT_EQ(s.physics.bulletWorld().getNumCollisionObjects(), 1);
  EXPECT_FALSE(s.physics.Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
}

TEST(PhysicsSystem, ARunIsReproducible) {
  auto run = [] {
    PhysicsScene s;
    s.Floor();
    // Each crate is set off a little from the one beneath, so the stack does not simply settle
    // straight, and small differences between runs would have many contacts in which to grow.
    for (int i = 0; i < 8; ++i)
      s.Box("Crate" + std::to_string(i), {0.3f * i, 0.6f + 1.1f * i, 0.1f * i}, {1, 1, 1}, 1);
    s.Step(120);
    std::vector<float> out;
    for (auto* r : s.world.FindComponents<Rigidbody>()) {
      Vec3 p = r->transform().position();
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  // The floats are compared exactly, with no tolerance. The order in which FindComponents returns
  // the bodies must match between runs too.
  EXPECT_EQ(run(), run());
}

TEST(PhysicsSystem, ComponentsEnabledBeforeTheSystemJoinIt) {
  // A bare World instead of PhysicsScene, so that the collider is already enabled when the physics
  // system is added and must be picked up afterwards.
  World world;
  GameObject& o = world.CreateObject("Wall");
  o.transform().SetPosition({0, 0, 5});
  o.AddComponent<BoxCollider>();
  auto& physics = world.AddSystem<PhysicsSystem>(world);
  RaycastHit hit;
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST(PhysicsSystem, DataFilesSeeTheFieldsOfEveryComponent) {
  struct Case {
    const TypeInfo& type;
    std::vector<const char*> fields;
  };
  for (const Case& c :
       {Case{TypeInfoOf<Rigidbody>(), {"mass", "isKinematic", "useGravity", "constraints"}},
        Case{TypeInfoOf<BoxCollider>(), {"isTrigger", "center", "size"}},
        Case{TypeInfoOf<CapsuleCollider>(), {"radius", "height", "direction", "isTrigger"}},
        Case{TypeInfoOf<SphereCollider>(), {"radius"}},
        Case{TypeInfoOf<RagdollJoint>(), {"connectedBody", "twistLimit", "swing1Limit"}}}) {
    // Fields are looked up by their text name, so renaming one in a component's type info breaks
    // this check, which prints the type and the field.
    for (auto* f : c.fields) EXPECT_NE(c.type.FindField(f), nullptr) << c.type.name << "." << f;
  }
}

}  // namespace
}  // namespace fw::test
