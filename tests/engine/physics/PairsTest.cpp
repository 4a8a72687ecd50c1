// Which colliders the broadphase pairs: triggers only where someone hears them, held bones
// against nothing, bones near each other in a ragdoll never; static scenery asleep; ragdolls
// that come to rest; bodies that fall out of the level.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/RagdollJoint.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace fw::test {
namespace {

using physics_detail::ProxyInfo;

/// Whether the Bullet object standing for `c` (its own, or its body's) matches a proxy.
bool Stands(const btBroadphaseProxy* proxy, const Collider& c) {
  // Bullet keeps the collision object behind a proxy in m_clientObject, and that object's user
  // pointer leads to its ProxyInfo. An object without one matches no collider.
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* info = o ? static_cast<const ProxyInfo*>(o->getUserPointer()) : nullptr;
  if (!info) return false;
  // An info that names a collider stands for that collider alone.
  if (info->collider) return info->collider == &c;
  // Otherwise the object stands for a whole body and matches each solid collider attached to it,
  // so two solid parts of one body can't be told apart here. The null check on the body matters: a
  // static collider has no attached body, and null would equal null.
  return !c.isTrigger() && info->body && info->body == c.attachedRigidbody();
}

/// Whether the broadphase holds a pair of the two colliders.
bool Paired(PhysicsScene& s, const Collider& a, const Collider& b) {
  auto& pairs = *s.physics.bulletWorld().getPairCache();
  for (int i = 0; i < pairs.getNumOverlappingPairs(); ++i) {
    const btBroadphasePair& p = pairs.getOverlappingPairArray()[i];
    // The cache decides which proxy of a pair comes first, so both orders are tried. A pair means
    // only that the bounding boxes overlap and the filters let it through, not that the shapes
    // touch.
    if ((Stands(p.m_pProxy0, a) && Stands(p.m_pProxy1, b)) ||
        (Stands(p.m_pProxy0, b) && Stands(p.m_pProxy1, a)))
      return true;
  }
  return false;
}

/// A held bone as the enemies keep them until knocked out: a kinematic trigger.
GameObject& HeldBone(PhysicsScene& s, std::string name, Vec3 at, Transform* parent = nullptr) {
  GameObject& o = s.world.CreateObject(std::move(name), parent);
  o.transform().SetPosition(at);
  o.AddComponent<Rigidbody>().SetKinematic(true);
  auto& cap = o.AddComponent<CapsuleCollider>();
  cap.SetRadius(0.15f);
  cap.SetHeight(0.6f);
  cap.SetTrigger(true);
  return o;
}

TEST(Pairs, TriggersPairOnlyWhereOneSideHearsThem) {
  struct Case {
    const char* name;
    bool volumeHears, ballHears;
    bool paired;
  };
  for (Case k :
       {Case{"nobody listens", false, false, false}, Case{"the volume listens", true, false, true},
        Case{"the ball listens", false, true, true}}) {
    PhysicsScene s;
    GameObject& volume = s.Box("Volume", {0, 0, 0}, {4, 4, 4});
    volume.GetComponent<Collider>()->SetTrigger(true);
    GameObject& ball = s.Sphere("Ball", {0, 0, 0}, 0.25f, 1);
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    HandlerLog* log = nullptr;
    if (k.volumeHears) log = &volume.AddComponent<HandlerLog>();
    if (k.ballHears) log = &ball.AddComponent<HandlerLog>();
    s.Step(3);
    EXPECT_EQ(Paired(s, *volume.GetComponent<Collider>(), *ball.GetComponent<Collider>()), k.paired)
        << k.name;
    if (log) {
      EXPECT_EQ(log->Count("TriggerEnter"), 1) << k.name;
    }
  }
}

TEST(Pairs, AListenerAddedLaterHearsTheOverlapAndOneRemovedLeavesNoPair) {
  PhysicsScene s;
  GameObject& volume = s.Box("Volume", {0, 0, 0}, {4, 4, 4});
  Collider& trigger = *volume.GetComponent<Collider>();
  trigger.SetTrigger(true);
  GameObject& ball = s.Sphere("Ball", {0, 0, 0}, 0.25f, 1);
  ball.GetComponent<Rigidbody>()->SetUseGravity(false);
  Collider& solid = *ball.GetComponent<Collider>();
  s.Step(3);
  ASSERT_FALSE(Paired(s, trigger, solid));

  auto& log = volume.AddComponent<HandlerLog>();
  s.Start();
  s.Step();
  EXPECT_TRUE(Paired(s, trigger, solid));
  s.Step();
  EXPECT_EQ(log.Count("TriggerEnter", "Ball"), 1);
  EXPECT_EQ(log.Count("TriggerStay", "Ball"), 1);

  s.world.Destroy(log);
  s.Step(2);
  EXPECT_FALSE(Paired(s, trigger, solid));
}

TEST(Pairs, HeldBonesPairWithNothingUntilReleased) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  GameObject& enemy = s.Box("Enemy", {0, 1, 0}, {1, 2, 1}, 70);
  GameObject& upper = HeldBone(s, "Upper", {0, 0.3f, 0}, &enemy.transform());
  // At y = 0.1 with a radius of 0.15 this capsule dips below the floor's top at y = 0, and it lies
  // inside the enemy's box and across the upper bone. The pairs checked below are therefore absent
  // by rule, not by distance.
  GameObject& lower = HeldBone(s, "Lower", {0, 0.1f, 0}, &enemy.transform());
  lower.AddComponent<RagdollJoint>().SetConnectedBody(upper.GetComponent<Rigidbody>());
  s.Step(3);
  Collider& bone = *lower.GetComponent<Collider>();
  EXPECT_FALSE(Paired(s, bone, *floor.GetComponent<Collider>()));
  EXPECT_FALSE(Paired(s, bone, *enemy.GetComponent<Collider>()));
  EXPECT_FALSE(Paired(s, bone, *upper.GetComponent<Collider>()));
  // Nothing of the bones, empty bodies included, sits in any pair.
  EXPECT_EQ(s.physics.bulletWorld().getPairCache()->getNumOverlappingPairs(), 1);  // enemy-floor

  // Both flags are dropped on both bones, which makes them dynamic and solid. The joint stays, so
  // the two bones still don't pair with each other while the lower one now pairs with the floor.
  for (GameObject* b : {&upper, &lower}) {
    b->GetComponent<Rigidbody>()->SetKinematic(false);
    b->GetComponent<Collider>()->SetTrigger(false);
  }
  s.Step();
  EXPECT_TRUE(Paired(s, bone, *floor.GetComponent<Collider>()));
  EXPECT_FALSE(Paired(s, bone, *upper.GetComponent<Collider>()));  // jointed to it
}

/// A chain of `n` capsule bones hanging from the first, each overlapping its neighbours.
std::vector<GameObject*> Chain(PhysicsScene& s, int n, Vec3 at) {
  std::vector<GameObject*> bones;
  // The body of the previous bone, null for the first, which therefore gets no joint. It points at
  // a component and is used after further objects are created, so components must keep their
  // address.
  Rigidbody* above = nullptr;
  for (int i = 0; i < n; ++i) {
    GameObject& bone = s.world.CreateObject("Bone" + std::to_string(i));
    // Folded back on itself so bone 0 and the later ones overlap.
    bone.transform().SetPosition(at + Vec3(0.05f * float(i % 2), 0.05f * float(i), 0));
    auto& rb = bone.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    auto& cap = bone.AddComponent<CapsuleCollider>();
    cap.SetRadius(0.2f);
    cap.SetHeight(0.8f);
    if (above) bone.AddComponent<RagdollJoint>().SetConnectedBody(above);
    bones.push_back(&bone);
    above = &rb;
  }
  return bones;
}

TEST(Pairs, BonesWithinTwoJointsOfEachOtherNeverCollide) {
  struct Case {
    int from, to;
    bool paired;
  };
  PhysicsScene s;
  std::vector<GameObject*> bones = Chain(s, 4, {0, 5, 0});
  s.Step();
  for (Case k : {Case{0, 1, false}, Case{0, 2, false}, Case{1, 3, false}, Case{0, 3, true}}) {
    EXPECT_EQ(
        Paired(s, *bones[k.from]->GetComponent<Collider>(), *bones[k.to]->GetComponent<Collider>()),
        k.paired)
        << k.from << "-" << k.to;
  }
}

TEST(Pairs, StaticSceneryIsAsleepAndABodySleepingOnItStillReportsStay) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  GameObject& crate = s.Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  auto& log = crate.AddComponent<HandlerLog>();
  // Four seconds at 0.02 a step. The crate starts with its underside exactly on the floor, so it
  // has no fall to recover from before it sleeps.
  s.Step(200);
  ASSERT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
  int staticAwake = 0;
  auto& w = s.physics.bulletWorld();
  for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
    auto* o = w.getCollisionObjectArray()[i];
    staticAwake += o->isStaticObject() && o->isActive();
  }
  EXPECT_EQ(staticAwake, 0);
  // Empties the log so that the counts below cover just the next five steps: one stay for each
  // step although the crate sleeps, and no end.
  log.Clear();
  s.Step(5);
  EXPECT_EQ(log.Count("ContactStay", "Floor"), 5);
  EXPECT_EQ(log.Count("ContactEnd"), 0);
  // Moved by code, scenery still carries what rests on it.
  floor.transform().SetPosition({0, -0.4f, 0});
  // Raising the floor's centre from -0.5 to -0.4 puts its top at 0.1, so the unit crate should
  // rest with its centre at 0.6. Bullet doesn't move a sleeping body, so the crate is woken first.
  crate.GetComponent<Rigidbody>()->WakeUp();
  s.Step(30);
  EXPECT_NEAR(crate.transform().position().y, 0.6f, 0.03f);
}

/// A small humanoid of capsules: pelvis, chest, head, two arms, two legs.
std::vector<Rigidbody*> Humanoid(PhysicsScene& s, Vec3 at) {
  struct Part {
    const char* name;
    int parent;
    Vec3 joint, centre;
    int axis;
    float height, radius;
  };
  const Part parts[] = {
      {"Pelvis", -1, {0, 1, 0}, {0, 0, 0}, 0, 0.4f, 0.12f},
      {"Chest", 0, {0, 1.1f, 0}, {0, 0.22f, 0}, 1, 0.5f, 0.14f},
      {"Head", 1, {0, 1.55f, 0}, {0, 0.12f, 0}, 1, 0.3f, 0.11f},
      {"ArmL", 1, {-0.2f, 1.45f, 0}, {-0.2f, 0, 0}, 0, 0.5f, 0.06f},
      {"ArmR", 1, {0.2f, 1.45f, 0}, {0.2f, 0, 0}, 0, 0.5f, 0.06f},
      {"LegL", 0, {-0.1f, 0.95f, 0}, {0, -0.4f, 0}, 1, 0.85f, 0.12f},
      {"LegR", 0, {0.1f, 0.95f, 0}, {0, -0.4f, 0}, 1, 0.85f, 0.12f},
  };
  std::vector<Rigidbody*> bodies;
  for (const Part& p : parts) {
    GameObject& o = s.world.CreateObject(p.name);
    o.transform().SetPosition(at + p.joint);
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetMass(5);
    auto& cap = o.AddComponent<CapsuleCollider>();
    cap.SetRadius(p.radius);
    cap.SetHeight(p.height);
    cap.SetDirection(p.axis);
    cap.SetCenter(p.centre);
    if (p.parent >= 0) {
      auto& j = o.AddComponent<RagdollJoint>();
      j.SetConnectedBody(bodies[p.parent]);
      Vec3 twist =
          p.axis == 0 ? Vec3(p.centre.x > 0 ? 1 : -1, 0, 0) : Vec3(0, p.centre.y >= 0 ? 1 : -1, 0);
      j.SetFrame({0, 0, 0}, twist, p.axis == 0 ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
    }
    bodies.push_back(&rb);
  }
  return bodies;
}

TEST(Ragdoll, AKnockedOutBodyComesToRestAndSleepsWithinFiveSeconds) {
  PhysicsScene s;
  s.Floor();
  std::vector<Rigidbody*> bodies = Humanoid(s, {0, 0.2f, 0});
  s.Step();
  bodies[1]->SetVelocity({0, 2, 4});  // a punch to the chest
  // 5 / 0.02 gives 250 steps. All seven bodies must be asleep at the end of them.
  int steps = int(5.0f / PhysicsScene::kStep);
  s.Step(steps);
  for (Rigidbody* b : bodies) EXPECT_TRUE(b->IsSleeping()) << b->gameObject().name;
}

/// A humanoid knocked down on the floor and left until it has come to rest together.
std::vector<Rigidbody*> RestingHumanoid(PhysicsScene& s, Vec3 at) {
  std::vector<Rigidbody*> bodies = Humanoid(s, at);
  s.physics.RestTogether(bodies);
  s.Step();
  bodies[1]->SetVelocity({0, 1, 3});
  s.Step(int(4.0f / PhysicsScene::kStep));
  return bodies;
}

bool AllFrozen(const PhysicsScene& s, const std::vector<Rigidbody*>& bodies) {
  for (Rigidbody* b : bodies)
    if (!s.physics.frozen(*b)) return false;
  return true;
}

bool NoneFrozen(const PhysicsScene& s, const std::vector<Rigidbody*>& bodies) {
  for (Rigidbody* b : bodies)
    if (s.physics.frozen(*b)) return false;
  return true;
}

TEST(Ragdoll, ARestingRagdollFreezesApartFromAnAwakeBodyLyingOnIt) {
  // Bullet sleeps a touching island as a whole: a crate of another rest group turning on the
  // ragdoll kept every bone awake. The ragdoll freezes on its own; the crate stays on it.
  PhysicsScene s;
  s.Floor();
  std::vector<Rigidbody*> bodies = Humanoid(s, {0, 0.2f, 0});
  s.physics.RestTogether(bodies);
  s.Step();
  bodies[1]->SetVelocity({0, 1, 3});
  s.Step(int(1.5f / PhysicsScene::kStep));
  Vec3 chest = bodies[1]->position();
  // A wide plank across the lying body.
  GameObject& crate = s.Box("Crate", chest + Vec3(0, 0.3f, 0), {1.4f, 0.06f, 1.4f}, 0.5f);
  auto& crateBody = *crate.GetComponent<Rigidbody>();
  s.physics.RestTogether({&crateBody});
  float lowest = 1e9f;
  int steps = int(4.0f / PhysicsScene::kStep), bothSteps = 0;
  for (int i = 0; i < steps; ++i) {
    crateBody.SetAngularVelocity({0, 1.0f, 0});
    s.Step();
    lowest = std::min(lowest, crate.transform().position().y);
    if (i >= steps / 2 && AllFrozen(s, bodies) && !crateBody.IsSleeping()) ++bothSteps;
  }
  // Over the last two seconds the ragdoll lay frozen while the crate on it moved.
  EXPECT_GT(bothSteps, steps / 4);
  EXPECT_TRUE(AllFrozen(s, bodies));
  for (Rigidbody* b : bodies) EXPECT_TRUE(b->IsSleeping()) << b->gameObject().name;
  // Still lying on the frozen body (the floor is at 0), not sunk through it.
  EXPECT_GT(crate.transform().position().y, 0.15f);
  EXPECT_GT(lowest, 0.15f);
  // Asleep bones are not written back: their poses stay put while frozen.
  Vec3 head = bodies[2]->gameObject().transform().position();
  s.Step(30);
  EXPECT_EQ(bodies[2]->gameObject().transform().position(), head);
}

TEST(Ragdoll, AFrozenRagdollThawsForHardHitsAndIgnoresNudges) {
  struct Case {
    const char* name;
    std::function<void(PhysicsScene&, std::vector<Rigidbody*>&)> act;
    bool thaws;
  };
  const Case cases[] = {
      {"a punch (a speed)",
       [](auto&, auto& b) {
         b[1]->SetVelocity({0, 2, 5});
       },
       true},
      {"a strong impulse",
       [](auto&, auto& b) {
         b[0]->AddForce({0, 30, 0}, ForceMode::Impulse);
       },
       true},
      {"a blast",
       [](auto&, auto& b) {
         b[3]->AddExplosionForce(400, b[3]->position() + Vec3(1, 0, 0), 5, 0, ForceMode::Impulse);
       },
       true},
      {"a body thrown at it",
       [](PhysicsScene& s, auto& b) {
         GameObject& ball = s.Sphere("Ball", b[1]->position() + Vec3(-1.2f, 0.3f, 0), 0.15f, 2);
         ball.GetComponent<Rigidbody>()->SetVelocity({8, 0, 0});
       },
       true},
      {"moved by code",
       [](auto&, auto& b) {
         b[2]->gameObject().transform().Translate({0, 0.5f, 0});
       },
       true},
      {"a nudge",
       [](auto&, auto& b) {
         b[0]->AddForce({0, 0.5f, 0}, ForceMode::Impulse);
       },
       false},
      {"stopped again",
       [](auto&, auto& b) {
         b[1]->SetVelocity({0, 0, 0});
       },
       false},
      {"a weak steady push",
       [](auto&, auto& b) {
         b[0]->AddForce({5, 0, 0});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    s.Floor();
    std::vector<Rigidbody*> bodies = RestingHumanoid(s, {0, 0.2f, 0});
    ASSERT_TRUE(AllFrozen(s, bodies));
    Vec3 pelvis = bodies[0]->position();
    c.act(s, bodies);
    s.Step(10);
    if (c.thaws) {
      EXPECT_TRUE(NoneFrozen(s, bodies));
    } else {
      EXPECT_TRUE(AllFrozen(s, bodies));
      EXPECT_EQ(bodies[0]->position(), pelvis);
    }
    // Thawed or not, the ragdoll lies at rest and frozen again later.
    s.Step(int(6.0f / PhysicsScene::kStep));
    EXPECT_TRUE(AllFrozen(s, bodies));
  }
}

TEST(Ragdoll, FrozenBodiesFallWhenWhatTheyLieOnGoesOrIsThawed) {
  PhysicsScene s;
  s.Floor();
  GameObject& shelf = s.Box("Shelf", {0, 1, 0}, {8, 0.2f, 8});
  std::vector<Rigidbody*> lower = RestingHumanoid(s, {0, 1.3f, 0});
  ASSERT_TRUE(AllFrozen(s, lower));
  ASSERT_GT(lower[0]->position().y, 1.0f);
  // A second body lands on the first (waking it) and both come to rest, one on the other.
  std::vector<Rigidbody*> upper = RestingHumanoid(s, lower[1]->position() + Vec3(0, 0.3f, 0));
  s.Step(int(4.0f / PhysicsScene::kStep));
  ASSERT_TRUE(AllFrozen(s, upper));
  ASSERT_TRUE(AllFrozen(s, lower));
  // The shelf goes: both fall to the floor, the upper one with the lower it lies on.
  s.world.DestroyImmediate(shelf);
  s.Step(int(1.0f / PhysicsScene::kStep));
  EXPECT_LT(lower[0]->position().y, 0.6f);
  EXPECT_LT(upper[0]->position().y, 1.0f);
}

TEST(Ragdoll, AFrozenBoneKeepsItsContactsAndTriggers) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  auto& floorLog = floor.AddComponent<HandlerLog>();
  std::vector<Rigidbody*> bodies = RestingHumanoid(s, {0, 0.2f, 0});
  ASSERT_TRUE(AllFrozen(s, bodies));
  GameObject& zone = s.Box("Zone", bodies[1]->position(), {1, 1, 1});
  zone.GetComponent<Collider>()->SetTrigger(true);
  auto& zoneLog = zone.AddComponent<HandlerLog>();
  floorLog.Clear();
  s.Step(20);
  EXPECT_GT(floorLog.Count("ContactStay"), 0);
  EXPECT_EQ(floorLog.Count("ContactEnd"), 0);
  EXPECT_GT(zoneLog.Count("TriggerEnter"), 0);
  EXPECT_GT(zoneLog.Count("TriggerStay"), 0);
  EXPECT_TRUE(AllFrozen(s, bodies));
}

TEST(Ragdoll, AThrownRagdollFreezesWithinTwoSecondsOfLandingAndNeverInTheAir) {
  struct Case {
    const char* how;
    Vec3 at, velocity;
  };
  const Case cases[] = {
      {"thrown up and away", {0, 0.2f, 0}, {0, 5, 4}},
      {"dropped from high up", {0, 4, 0}, {0, 0, 0}},
      {"knocked down where it stands", {0, 0.2f, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    PhysicsScene s;
    s.Floor();
    std::vector<Rigidbody*> bodies = Humanoid(s, c.at);
    s.physics.RestTogether(bodies);
    s.Step();
    for (Rigidbody* b : bodies) b->SetVelocity(c.velocity);
    // Down: the pelvis lies on the floor (its legs reach the floor from the start).
    Rigidbody& pelvis = *bodies[0];
    auto lowest = [](const Rigidbody& b) {
      return b.gameObject().GetComponent<Collider>()->bounds().Min().y;
    };
    int step = 0, landedAt = -1, frozenAt = -1;
    const int limit = int(6.0f / PhysicsScene::kStep);
    for (; step < limit && frozenAt < 0; ++step) {
      s.Step();
      if (landedAt < 0 && lowest(pelvis) < 0.15f) landedAt = step;
      if (AllFrozen(s, bodies)) frozenAt = step;
      if (landedAt < 0) {
        EXPECT_TRUE(NoneFrozen(s, bodies)) << "frozen in the air at step " << step;
      }
    }
    ASSERT_GE(landedAt, 0);
    ASSERT_GE(frozenAt, 0) << "never came to rest";
    EXPECT_LE((frozenAt - landedAt) * PhysicsScene::kStep, 2.0f);
    for (Rigidbody* b : bodies) EXPECT_TRUE(b->IsSleeping()) << b->gameObject().name;
  }
}

TEST(Ragdoll, BodiesOfOneRestGroupPassThroughEachOtherAndOthersDoNot) {
  // Two loose boxes (no joint between them), the upper one dropped onto the lower.
  for (bool oneGroup : {false, true}) {
    SCOPED_TRACE(oneGroup ? "one rest group" : "groups of their own");
    PhysicsScene s;
    s.Floor();
    GameObject& lower = s.Box("Lower", {0, 0.25f, 0}, {1, 0.5f, 1}, 1);
    GameObject& upper = s.Box("Upper", {0, 1.5f, 0}, {0.6f, 0.5f, 0.6f}, 1);
    auto* a = lower.GetComponent<Rigidbody>();
    auto* b = upper.GetComponent<Rigidbody>();
    if (oneGroup) {
      s.physics.RestTogether({a, b});
    } else {
      s.physics.RestTogether({a});
      s.physics.RestTogether({b});
    }
    s.Step(int(1.5f / PhysicsScene::kStep));
    if (oneGroup)
      EXPECT_LT(upper.transform().position().y, 0.5f) << "it fell through to the floor";
    else
      EXPECT_GT(upper.transform().position().y, 0.6f) << "it lies on the lower box";
  }
}

TEST(Ragdoll, AKnockedOutBodyUnderEverythingLeavesTheSimulationAtOnce) {
  // A body of a rest group that got under the floor does not fall the whole depth, awake,
  // before its group can rest; a body of no rest group still does.
  for (bool knockedOut : {true, false}) {
    SCOPED_TRACE(knockedOut ? "knocked out" : "a loose ball");
    PhysicsScene s;
    s.Floor();                                                  // its bottom at y = -1
    GameObject& ball = s.Sphere("Ball", {30, 1, 0}, 0.25f, 1);  // beyond the floor's edge
    auto& rb = *ball.GetComponent<Rigidbody>();
    if (knockedOut) s.physics.RestTogether({&rb});
    s.Step(50);  // a second: three metres down
    EXPECT_EQ(s.physics.fallenBodies(), knockedOut ? 1u : 0u);
    if (knockedOut) {
      float y = ball.transform().position().y;
      EXPECT_LT(y, -1 - PhysicsSystem::kLostDepth);
      EXPECT_GT(y, -1 - PhysicsSystem::kLostDepth - 0.5f);  // stopped soon after it passed
      EXPECT_FALSE(s.physics.frozen(rb));
    }
  }
}

TEST(Rigidbody, ABodyFallenFarBelowTheLevelLeavesTheSimulationUntilMovedBack) {
  PhysicsScene s;
  s.Floor();                                                  // its bottom at y = -1
  GameObject& ball = s.Sphere("Ball", {30, 1, 0}, 0.25f, 1);  // beyond the floor's edge
  auto& rb = *ball.GetComponent<Rigidbody>();
  s.Step(150);  // three seconds: well past the depth
  EXPECT_EQ(s.physics.fallenBodies(), 1u);
  float y = ball.transform().position().y;
  EXPECT_LT(y, -1 - PhysicsSystem::kFallDepth);
  EXPECT_GT(y, -1 - PhysicsSystem::kFallDepth - 2);  // stopped soon after it passed
  s.Step(10);
  EXPECT_EQ(ball.transform().position().y, y);
  EXPECT_EQ(glm::length(rb.velocity()), 0.0f);

  ball.transform().SetPosition({0, 1, 0});  // brought back over the floor
  s.Step(60);
  EXPECT_EQ(s.physics.fallenBodies(), 0u);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
  EXPECT_EQ(s.physics.fallenSinceReset(), 1);
}

}  // namespace
}  // namespace fw::test
