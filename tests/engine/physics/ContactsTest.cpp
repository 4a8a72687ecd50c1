// Contact and trigger handlers: begin once, stay every step, ends, sleeping and kinematic
// bodies, volumes without bodies, and handlers that destroy or throw.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/RagdollJoint.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

TEST(Contacts, BeginFiresOnceAndStayEveryStepWhileTouchingThenEnd) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  GameObject& crate = s.Box("Crate", {0, 0.49f, 0}, {1, 1, 1}, 1);
  auto& crateLog = crate.AddComponent<HandlerLog>();
  auto& floorLog = floor.AddComponent<HandlerLog>();
  s.Start();
  s.Step(10);
  EXPECT_EQ(crateLog.Count("ContactBegin", "Floor"), 1);
  EXPECT_EQ(crateLog.Count("ContactStay", "Floor"), 9);
  EXPECT_EQ(floorLog.Count("ContactBegin", "Crate"), 1);
  EXPECT_EQ(floorLog.Count("ContactStay", "Crate"), 9);
  // The normal points from the other party towards the receiver.
  EXPECT_GT(crateLog.lastContact.normal.y, 0.9f);
  EXPECT_EQ(crateLog.lastContact.thisCollider, crate.GetComponent<Collider>());
  EXPECT_EQ(crateLog.lastContact.rigidbody, nullptr);
  crate.transform().SetPosition({0, 5, 0});  // game code lifts it off
  s.Step(2);
  EXPECT_EQ(crateLog.Count("ContactEnd", "Floor"), 1);
  EXPECT_EQ(floorLog.Count("ContactEnd", "Crate"), 1);
  EXPECT_EQ(crateLog.Count("ContactBegin"), 1);
}

TEST(Contacts, ReachTheBodysObjectWhenTheColliderSitsOnAChild) {
  PhysicsScene s;
  s.Floor();
  GameObject& body = s.world.CreateObject("Body");
  body.transform().SetPosition({0, 0.49f, 0});
  body.AddComponent<Rigidbody>();
  // Mass 0 gives the foot a collider but no body; it belongs to the parent's body. The events must
  // reach both the collider's object and the body's.
  GameObject& foot = s.Box("Foot", {0, 0.49f, 0}, {1, 1, 1}, 0, &body.transform());
  auto& bodyLog = body.AddComponent<HandlerLog>();
  auto& footLog = foot.AddComponent<HandlerLog>();
  s.Step(3);
  EXPECT_EQ(bodyLog.Count("ContactBegin", "Floor"), 1);
  EXPECT_EQ(footLog.Count("ContactBegin", "Floor"), 1);
}

TEST(Contacts, KinematicBodiesDoNotReportAgainstStaticOnes) {
  PhysicsScene s;
  s.Floor();
  // Sunk 0.1 into the floor, so the two do overlap and the silence comes from the pairing of
  // kinematic with static.
  GameObject& held = s.Box("Held", {0, 0.4f, 0}, {1, 1, 1}, 1);
  held.GetComponent<Rigidbody>()->SetKinematic(true);
  auto& log = held.AddComponent<HandlerLog>();
  s.Step(5);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_NEAR(held.transform().position().y, 0.4f, 1e-5f);  // and nothing moved it
}

TEST(Triggers, AVolumeWithoutABodyReportsABodyFallingThroughIt) {
  PhysicsScene s;
  GameObject& volume = s.Box("Volume", {0, 0, 0}, {4, 1, 4});
  volume.GetComponent<BoxCollider>()->SetTrigger(true);
  // The volume's top is at 0.5 and the ball's bottom at 0.75, so the ball starts outside and the
  // enter event comes from its fall.
  GameObject& ball = s.Sphere("Ball", {0, 1.0f, 0}, 0.25f, 1);
  auto& volumeLog = volume.AddComponent<HandlerLog>();
  auto& ballLog = ball.AddComponent<HandlerLog>();
  s.Step(60);
  EXPECT_EQ(volumeLog.Count("TriggerEnter", "Ball"), 1);
  EXPECT_GT(volumeLog.Count("TriggerStay", "Ball"), 1);
  EXPECT_EQ(volumeLog.Count("TriggerExit", "Ball"), 1);
  EXPECT_EQ(ballLog.Count("TriggerEnter", "Volume"), 1);
  EXPECT_EQ(ballLog.Count("TriggerExit", "Volume"), 1);
  EXPECT_EQ(volumeLog.Count("ContactBegin"), 0);
  EXPECT_LT(ball.transform().position().y, -1);  // it never blocked the ball
}

// A body at rest is put to sleep by the simulation, but it is still inside the volume, so the stay
// events must not stop with its movement.
TEST(Triggers, SleepingBodiesKeepReportingStay) {
  PhysicsScene s;
  s.Floor();
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  GameObject& volume = s.Box("Volume", {0, 0.5f, 0}, {3, 3, 3});
  volume.GetComponent<BoxCollider>()->SetTrigger(true);
  auto& log = volume.AddComponent<HandlerLog>();
  s.Step(200);  // long enough for the crate to fall asleep
  ASSERT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
  // Clearing the log leaves just the five steps after the crate fell asleep: one stay for each and
  // no exit.
  log.Clear();
  s.Step(5);
  EXPECT_EQ(log.Count("TriggerStay", "Crate"), 5);
  EXPECT_EQ(log.Count("TriggerExit"), 0);
}

// Unlike a solid kinematic body, a kinematic trigger does report static colliders. The wall's near
// face is at 4.5; at 4.6 the hand overlaps it, and the two steps give one enter and then one stay.
TEST(Triggers, AKinematicTriggerMovedByCodeMeetsStaticWalls) {
  PhysicsScene s;
  s.Box("Wall", {0, 0, 5}, {4, 4, 1});
  GameObject& hand = s.Sphere("Hand", {0, 0, 0}, 0.3f, 1);
  hand.GetComponent<Rigidbody>()->SetKinematic(true);
  hand.GetComponent<Collider>()->SetTrigger(true);
  auto& log = hand.AddComponent<HandlerLog>();
  s.Step();
  EXPECT_EQ(log.Count("TriggerEnter"), 0);
  hand.transform().SetPosition({0, 0, 4.6f});
  s.Step(2);
  EXPECT_EQ(log.Count("TriggerEnter", "Wall"), 1);
  EXPECT_EQ(log.Count("TriggerStay", "Wall"), 1);
}

TEST(Triggers, TurningAColliderIntoATriggerEndsTheContactAndLetsThingsThrough) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  auto& log = crate.AddComponent<HandlerLog>();
  s.Step(3);
  ASSERT_EQ(log.Count("ContactBegin"), 1);
  // The crate is resting on the floor at this point. The switch must close the contact with an end
  // event, open a trigger pair in its place and stop holding the crate up.
  floor.GetComponent<Collider>()->SetTrigger(true);
  s.Step(30);
  EXPECT_EQ(log.Count("ContactEnd", "Floor"), 1);
  EXPECT_EQ(log.Count("TriggerEnter", "Floor"), 1);
  EXPECT_LT(crate.transform().position().y, 0);
}

/// Destroys the other party (at once or deferred) from inside a contact handler.
struct Destroyer final : Component {
  bool immediate = false;
  int begins = 0;
  // Counts first, then destroys the other party. In the immediate case that object is gone before
  // the handler returns, so whoever sends the event must not use it afterwards.
  void OnContactBegin(const Contact& c) override {
    ++begins;
    if (immediate)
      world().DestroyImmediate(*c.gameObject);
    else
      world().Destroy(*c.gameObject);
  }
};

TEST(Contacts, HandlersMayDestroyTheOtherPartyAtOnceOrDeferred) {
  for (bool immediate : {false, true}) {
    PhysicsScene s;
    GameObject& floor = s.Floor();
    auto& d = floor.AddComponent<Destroyer>();
    d.immediate = immediate;
    // Two crates touch the floor in the same step; the second one's events must not reach a
    // destroyed object, and nothing may be left dangling.
    GameObject& a = s.Box("A", {0, 0.49f, 0}, {1, 1, 1}, 1);
    s.Box("B", {3, 0.49f, 0}, {1, 1, 1}, 1);
    auto& aLog = a.AddComponent<HandlerLog>();
    s.Step(3);
    // Two begins in both modes: destroying one crate must neither swallow the other's event nor
    // repeat its own.
    EXPECT_EQ(d.begins, 2) << immediate;
    EXPECT_EQ(s.world.Find("A"), nullptr);
    EXPECT_EQ(s.world.Find("B"), nullptr);
    EXPECT_EQ(s.physics.touchingPairs(), 0u);
    (void)aLog;
  }
}

/// Destroys its own hierarchy, at once, from inside a trigger handler.
struct SelfDestroyer final : Component {
  // The counter lives in the test because this component is destroyed by its own handler. It must
  // be set before the first step, as the handler dereferences it unchecked.
  int* enters = nullptr;
  // The count comes before the destruction, since this component no longer exists once
  // DestroyImmediate returns. Starting from root() takes the whole hierarchy down whichever part
  // is hit first.
  void OnTriggerEnter(Collider&) override {
    ++*enters;
    world().DestroyImmediate(transform().root().gameObject());
  }
};

TEST(Triggers, AJointedBodyMayDestroyItselfAtOnceWhileItsPartsStillHaveEventsDue) {
  PhysicsScene s;
  s.physics.SetGravity({0, 0, 0});
  GameObject& volume = s.Box("Volume", {0, 0, 0}, {6, 6, 6});
  volume.GetComponent<BoxCollider>()->SetTrigger(true);
  auto& volumeLog = volume.AddComponent<HandlerLog>();
  int enters = 0;
  // A root body with three child parts, each a body of its own jointed to the root; all enter
  // the volume in the same step, and the first handler destroys the whole hierarchy.
  GameObject& root = s.Sphere("Root", {0, 0, 0}, 0.2f, 1);
  root.AddComponent<SelfDestroyer>().enters = &enters;
  for (int i = 0; i < 3; ++i) {
    GameObject& part = s.world.CreateObject("Part" + std::to_string(i), &root.transform());
    // Spaced 0.5 apart with radius 0.2, the spheres do not touch one another, and all lie well
    // inside the volume, which reaches 3 from its centre.
    part.transform().SetPosition({0.5f * (i + 1), 0, 0});
    part.AddComponent<Rigidbody>();
    part.AddComponent<SphereCollider>().SetRadius(0.2f);
    part.AddComponent<RagdollJoint>().SetConnectedBody(root.GetComponent<Rigidbody>());
    part.AddComponent<SelfDestroyer>().enters = &enters;
  }
  s.Step(3);
  // Four bodies enter in the same step, but the first handler removes all four receivers, so the
  // other three calls must be dropped.
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(s.world.Find("Root"), nullptr);
  EXPECT_EQ(s.physics.touchingPairs(), 0u);
  // The volume outlives the bodies. However many enters it was told of, each must be matched by an
  // exit, or it would go on counting objects that are gone.
  EXPECT_EQ(volumeLog.Count("TriggerExit"), volumeLog.Count("TriggerEnter"));
  EXPECT_EQ(s.physics.bulletWorld().getNumConstraints(), 0);
}

TEST(Contacts, DestroyingABodyEndsItsPairsForTheOtherParty) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  auto& floorLog = floor.AddComponent<HandlerLog>();
  GameObject& crate = s.Box("Crate", {0, 0.49f, 0}, {1, 1, 1}, 1);
  s.Step(3);
  ASSERT_EQ(floorLog.Count("ContactBegin", "Crate"), 1);
  s.world.Destroy(crate);
  s.Step();
  EXPECT_EQ(floorLog.Count("ContactEnd", "Crate"), 1);
  // Further steps show that the end event is sent once and not repeated for a pair that no longer
  // exists.
  s.Step(3);
  EXPECT_EQ(floorLog.Count("ContactEnd"), 1);
}

/// Notes its start and its contacts in one list, in the order they came.
struct StartAndContacts final : Component {
  std::vector<std::string> heard;
  void OnStart() override { heard.push_back("start"); }
  void OnContactBegin(const Contact&) override { heard.push_back("begin"); }
  void OnContactStay(const Contact&) override { heard.push_back("stay"); }
  void OnContactEnd(const Contact&) override { heard.push_back("end"); }
};

TEST(Contacts, AComponentHearsNothingBeforeItsStartAndTheBeginItMissedComesAtTheNextStep) {
  using Heard = std::vector<std::string>;
  struct Case {
    const char* what;
    bool startFirst;  // a frame without a physics step lets it start before the first contact
    int steps;
    Heard heard;
  };
  for (const Case& c :
       {Case{"started before the first step", true, 3, {"start", "begin", "stay", "stay"}},
        // The pair begins in the first step of the frame, before the frame's start phase.
        Case{"added just before the first step", false, 3, {"start", "begin", "stay"}},
        Case{"a pair that ends before it was heard", false, 1, {"start"}}}) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    s.Floor();
    GameObject& crate = s.Box("Crate", {0, 0.49f, 0}, {1, 1, 1}, 1);
    auto& log = crate.AddComponent<StartAndContacts>();
    if (c.startFirst) s.Start();
    s.Step(c.steps);
    EXPECT_EQ(log.heard, c.heard);
    log.heard.clear();
    crate.transform().SetPosition({0, 5, 0});
    s.Step(2);
    bool heardBegin = c.heard.size() > 1;
    EXPECT_EQ(log.heard, heardBegin ? Heard{"end"} : Heard{}) << "an end only after a begin";
  }
}

// Counts before it throws, so calls that end in an exception are counted too.
struct Thrower final : Component {
  int calls = 0;
  void OnContactStay(const Contact&) override {
    ++calls;
    throw std::out_of_range("index 3 of 2");
  }
};

TEST(Contacts, AThrowingHandlerEndsOnlyItsOwnCall) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  auto& t = floor.AddComponent<Thrower>();
  auto& log = floor.AddComponent<HandlerLog>();
  s.Box("Crate", {0, 0.49f, 0}, {1, 1, 1}, 1);
  s.Start();
  s.Step(4);
  EXPECT_EQ(t.calls, 3);
  EXPECT_EQ(log.Count("ContactStay"), 3);  // the next component still heard of it
}

}  // namespace
}  // namespace fw::test
