// Physics benchmark: a room of humanoid ragdolls (11 jointed bodies each) stepped at 1/60 s
// through the physics layer and as the same scene in raw Bullet, plus per-call query costs.
//
// Each ragdoll case builds both scenes, lets them fall for a while, then alternates one layer
// step and one raw step so both see the same machine load; the medians of the per-step times
// are compared. Every body is kept awake so the scenes cost what a busy fight costs. The raw
// scene skips collisions between bones within two joints of each other, as the layer does.
// The held cases are the game's standing enemies: a dynamic main body with a hierarchy of
// kinematic trigger bones that an animation moves every step; the raw scene is written as a
// careful Bullet user would (held bones pair with nothing, no joints between held bones).
// Prints one line per case, `ragdolls=N layer_us=... raw_us=... ratio=...` (and `held=1`
// for the held cases), after Google Benchmark's table.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using fw::Vec3;
// Both scenes, the sway animation and the step calls take this value, so the two worlds advance by
// the same simulated time on every step.
constexpr float kStep = 1.0f / 60.0f;

// ---------------------------------------------------------------- the humanoid

struct Bone {
  const char* name;
  // An index into kBones, -1 for the root. A parent must come before its children in the table,
  // because the builders read the parent's object and body from arrays filled by earlier turns of
  // the same loop.
  int parent;
  Vec3 origin;  // the joint with the parent, standing at the ragdoll's origin
  // The sign of this offset also picks the direction of the joint's twist axis, see TwistAxis.
  Vec3 center;  // of the capsule, from the origin
  int axis;     // 0 = x, 1 = y
  // The height is the full length of the capsule with both round ends; the raw scenes take two
  // radii off it to get the cylinder that Bullet asks for.
  float height, radius, mass;
};

// The count 11 is repeated as a literal in the builders and in the Held struct, and
// NearBonesFilter::Key leaves room for 16 bones per ragdoll, so a longer table needs those places
// changed too.
const Bone kBones[11] = {
    {"Pelvis", -1, {0, 1.0f, 0}, {0, 0, 0}, 0, 0.44f, 0.12f, 10},
    {"Chest", 0, {0, 1.1f, 0}, {0, 0.2f, 0}, 1, 0.5f, 0.14f, 10},
    {"Head", 1, {0, 1.55f, 0}, {0, 0.12f, 0}, 1, 0.3f, 0.11f, 4},
    {"UpperArmL", 1, {-0.2f, 1.45f, 0}, {-0.15f, 0, 0}, 0, 0.34f, 0.06f, 2},
    {"LowerArmL", 3, {-0.5f, 1.45f, 0}, {-0.15f, 0, 0}, 0, 0.32f, 0.05f, 1.5f},
    {"UpperArmR", 1, {0.2f, 1.45f, 0}, {0.15f, 0, 0}, 0, 0.34f, 0.06f, 2},
    {"LowerArmR", 5, {0.5f, 1.45f, 0}, {0.15f, 0, 0}, 0, 0.32f, 0.05f, 1.5f},
    {"UpperLegL", 0, {-0.1f, 0.95f, 0}, {0, -0.22f, 0}, 1, 0.46f, 0.08f, 6},
    {"LowerLegL", 7, {-0.1f, 0.5f, 0}, {0, -0.22f, 0}, 1, 0.46f, 0.06f, 4},
    {"UpperLegR", 0, {0.1f, 0.95f, 0}, {0, -0.22f, 0}, 1, 0.46f, 0.08f, 6},
    {"LowerLegR", 9, {0.1f, 0.5f, 0}, {0, -0.22f, 0}, 1, 0.46f, 0.06f, 4},
};
// Degrees. The layer's SetLimits gets them as they are, while the raw scene converts them to
// radians.
constexpr float kTwist = 20, kSwing = 40;

/// Where ragdoll i of n stands: a tight grid, every other one raised so they fall on others.
Vec3 Placement(int i, int n) {
  // The side is the smallest square grid that holds n, and at least 1 so that the division below
  // is defined for n = 0. For n = 10 it is 4, so ragdoll 5 gets row 1 and column 1, x = z = (1 -
  // 2) * 0.9 = -0.9 and a lift of 1.2 + 0.3 * 2 = 1.8.
  int side = std::max(1, int(std::ceil(std::sqrt(float(n)))));
  float spacing = 0.9f;
  int row = i / side, col = i % side;
  float lift = (i % 2) ? 1.2f : 0.05f;
  return {(col - side * 0.5f) * spacing, lift + 0.3f * float(i % 3), (row - side * 0.5f) * spacing};
}
// Half the width of Placement's grid plus a margin of 2; the 0.9 must match the spacing there. For
// n = 10 this gives 0.9 * 4 / 2 + 2 = 3.8, and for n = 50 it gives 5.6.
float RoomHalf(int n) {
  return 0.9f * std::ceil(std::sqrt(float(n))) * 0.5f + 2;
}

// The unit vector from the joint along the bone towards its capsule's centre, used for the joints
// of both scenes so that their limits act about the same axis. UpperArmL, with its centre at x =
// -0.15, gets (-1, 0, 0). The pelvis has no joint, so its zero centre doesn't matter.
Vec3 TwistAxis(const Bone& b) {
  return b.axis == 0 ? Vec3(b.center.x > 0 ? 1 : -1, 0, 0) : Vec3(0, b.center.y >= 0 ? 1 : -1, 0);
}

// ---------------------------------------------------------------- through the layer

struct LayerScene {
  fw::World world;
  // Refers to a system created through world, so it must stay declared after world, which the
  // initializer uses.
  fw::PhysicsSystem& physics;
  explicit LayerScene(int n) : physics(world.AddSystem<fw::PhysicsSystem>(world)) {
    float half = RoomHalf(n);
    // The floor is 1 thick and centred at -0.5, so its top lies at y = 0, the height from which
    // the bone table and Placement measure. The four side walls reach from y = 0 to y = 4.
    Wall({0, -0.5f, 0}, {2 * half, 1, 2 * half});
    Wall({half, 2, 0}, {0.5f, 4, 2 * half});
    Wall({-half, 2, 0}, {0.5f, 4, 2 * half});
    Wall({0, 2, half}, {2 * half, 4, 0.5f});
    Wall({0, 2, -half}, {2 * half, 4, 0.5f});
    for (int i = 0; i < n; ++i) Ragdoll(Placement(i, n));
    physics.Flush();
    // KeepAwake walks the Bullet world's own object list, so it has to come after the last body
    // has been added; one added later could still fall asleep and make its scene cheaper.
    KeepAwake(physics.bulletWorld());
  }
  void Wall(Vec3 at, Vec3 size) {
    auto& o = world.CreateObject("Wall");
    o.transform().SetPosition(at);
    o.AddComponent<fw::BoxCollider>().SetSize(size);
  }
  // Builds one humanoid as a tree of objects. Each object sits at its joint rather than at the
  // middle of its bone, so the capsule is shifted by the bone's center and the joint frame can
  // start at {0, 0, 0}.
  void Ragdoll(Vec3 at) {
    fw::Rigidbody* bodies[11] = {};
    fw::GameObject* objects[11] = {};
    for (int i = 0; i < 11; ++i) {
      const Bone& b = kBones[i];
      fw::Transform* parent = b.parent >= 0 ? &objects[b.parent]->transform() : nullptr;
      auto& o = world.CreateObject(b.name, parent);
      o.transform().SetPosition(at + b.origin);
      auto& rb = o.AddComponent<fw::Rigidbody>();
      rb.SetMass(b.mass);
      auto& cap = o.AddComponent<fw::CapsuleCollider>();
      cap.SetRadius(b.radius);
      cap.SetHeight(b.height);
      cap.SetDirection(b.axis);
      cap.SetCenter(b.center);
      if (b.parent >= 0) {
        auto& j = o.AddComponent<fw::RagdollJoint>();
        j.SetConnectedBody(bodies[b.parent]);
        j.SetLimits(kTwist, kSwing, kSwing);
        // The second axis has to be perpendicular to the twist axis: y for bones along x, z for
        // bones along y. RawScene::Ragdoll picks the same pair.
        j.SetFrame({0, 0, 0}, TwistAxis(b), b.axis == 0 ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
      }
      objects[i] = &o;
      bodies[i] = &rb;
    }
  }
  // Used by RawScene as well, so both scenes follow one rule. Static objects are left out since
  // they aren't simulated; forceActivationState sets the state whatever the object's present one
  // is.
  static void KeepAwake(btDiscreteDynamicsWorld& w) {
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
      auto* o = w.getCollisionObjectArray()[i];
      if (!o->isStaticObject()) o->forceActivationState(DISABLE_DEACTIVATION);
    }
  }
  void Step() { physics.PhysicsStep(kStep); }
};

// ---------------------------------------------------------------- raw Bullet

/// Bullet's pair filter with the layer's rule for ragdolls: bones within two joints of each
/// other never pair. Bones carry their ragdoll and bone index in the user index.
struct NearBonesFilter final : btOverlapFilterCallback {
  // Adding 1 keeps every bone's key above 0, which tells bones from walls, whose user index stays
  // at Bullet's default of -1. Bone 5 of ragdoll 2 gets 2 * 16 + 5 + 1 = 38, and (38 - 1) / 16 = 2
  // and (38 - 1) % 16 = 5 give both back.
  static int Key(int ragdoll, int bone) { return ragdoll * 16 + bone + 1; }
  // True for the same bone, parent and child, siblings, and grandparent and grandchild. The two
  // upper arms share the chest, so they are near; LowerArmL and Head are three joints apart, so
  // they may collide.
  static bool Near(int a, int b) {
    auto up = [](int bone) { return kBones[bone].parent; };
    if (a == b) return true;
    int pa = up(a), pb = up(b);
    // The pa >= 0 and pb >= 0 tests come first because up() on the root's parent, -1, would read
    // before the start of kBones.
    return pa == b || pb == a || (pa >= 0 && pa == pb) || (pa >= 0 && up(pa) == b) ||
           (pb >= 0 && up(pb) == a);
  }
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // A filter callback replaces Bullet's own group and mask test, so that test has to be repeated
    // here, in both directions.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    int k0 = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex();
    int k1 = static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex();
    // A wall on either side, or bones of two different ragdolls, pair as usual; the joint distance
    // counts only inside one ragdoll.
    if (k0 <= 0 || k1 <= 0 || (k0 - 1) / 16 != (k1 - 1) / 16) return true;
    return !Near((k0 - 1) % 16, (k1 - 1) % 16);
  }
};

// Member order matters. Each part of the world takes the ones declared before it, and destruction
// runs backwards: joints go before the bodies they link, and bodies before their motion states and
// shapes.
struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  NearBonesFilter filter;
  // The number of ragdolls built so far, which serves as the index of the next one in its bones'
  // keys.
  int ragdolls = 0;

  explicit RawScene(int n) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Set before anything is added, because Bullet asks the filter when it creates a pair and
    // doesn't ask again for pairs already in its cache.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    float half = RoomHalf(n);
    Wall({0, -0.5f, 0}, {2 * half, 1, 2 * half});
    Wall({half, 2, 0}, {0.5f, 4, 2 * half});
    Wall({-half, 2, 0}, {0.5f, 4, 2 * half});
    Wall({0, 2, half}, {2 * half, 4, 0.5f});
    Wall({0, 2, -half}, {2 * half, 4, 0.5f});
    for (int i = 0; i < n; ++i) Ragdoll(Placement(i, n));
    LayerScene::KeepAwake(world);
  }
  // The vectors are freed before the world, being declared after it, so the world must let go of
  // their contents here. Constraints come out first, while the bodies they refer to are still
  // registered.
  ~RawScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  static btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
  void Wall(Vec3 at, Vec3 size) {
    // btBoxShape takes half extents, whereas size is the full size, as in LayerScene::Wall.
    auto shape = std::make_unique<btBoxShape>(Bt(size * 0.5f));
    // The margin is a quarter of the thinnest side but at most 0.04. The room's walls are at least
    // 0.5 thick, so they all get 0.04; a side of 0.1 would get 0.025.
    shape->setMargin(std::min(0.04f, std::min({size.x, size.y, size.z}) * 0.25f));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    o->setFriction(0.6f);
    world.addCollisionObject(o.get());
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
  // Builds the same humanoid as LayerScene::Ragdoll, but without an object tree: each body is
  // placed directly in world space.
  void Ragdoll(Vec3 at) {
    btRigidBody* bodies[11] = {};
    for (int i = 0; i < 11; ++i) {
      const Bone& b = kBones[i];
      // Bullet's capsule height leaves out the round ends. For the pelvis it is 0.44 - 2 * 0.12 =
      // 0.2; a bone shorter than two radii is clamped to 0 and becomes a sphere.
      float cylinder = std::max(0.0f, b.height - 2 * b.radius);
      std::unique_ptr<btCollisionShape> shape;
      if (b.axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(b.radius, cylinder);
      else
        shape = std::make_unique<btCapsuleShape>(b.radius, cylinder);
      btVector3 inertia;
      shape->calculateLocalInertia(b.mass, inertia);
      // A Bullet body's origin is its centre of mass, so the body stands at the capsule's centre
      // and not at the joint.
      btTransform pose(btQuaternion::getIdentity(), Bt(at + b.origin + b.center));
      auto motion = std::make_unique<btDefaultMotionState>(pose);
      btRigidBody::btRigidBodyConstructionInfo ci(b.mass, motion.get(), shape.get(), inertia);
      auto body = std::make_unique<btRigidBody>(ci);
      body->setFriction(0.6f);
      body->setDamping(0, 0.05f);
      // The key must be set before addRigidBody, since adding the body can already create pairs
      // and the filter reads the key then.
      body->setUserIndex(NearBonesFilter::Key(ragdolls, i));
      world.addRigidBody(body.get());
      bodies[i] = body.get();
      if (b.parent >= 0) {
        Vec3 x = TwistAxis(b), y(0, 0, 1);
        if (b.axis == 0) y = Vec3(0, 1, 0);
        // Takes out any part of y that lies along x, so that the cross product below yields a unit
        // vector and the basis is a true rotation. With the axes chosen here y is already
        // perpendicular and stays as it was.
        y = glm::normalize(y - x * glm::dot(y, x));
        Vec3 z = glm::cross(x, y);
        // The constructor takes rows, so x, y and z end up as the columns of the basis. A cone
        // twist constraint twists about its frame's x axis, which is why TwistAxis goes first.
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        btTransform frame(basis, Bt(at + b.origin));
        btRigidBody* parent = bodies[b.parent];
        // The one world frame at the joint is expressed in each body's local space, so the two
        // frames coincide in the standing pose and the limits are measured from there.
        auto c = std::make_unique<btConeTwistConstraint>(
            *body, *parent, body->getWorldTransform().inverse() * frame,
            parent->getWorldTransform().inverse() * frame);
        float d = fw::math::kDeg2Rad;
        // Bullet takes the two swing spans before the twist, the reverse of the layer's SetLimits:
        // 40, 40 and 20 degrees, about 0.698, 0.698 and 0.349 radians.
        c->setLimit(kSwing * d, kSwing * d, kTwist * d);
        world.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
      }
      shapes.push_back(std::move(shape));
      motions.push_back(std::move(motion));
      objects.push_back(std::move(body));
    }
    ++ragdolls;
  }
  // With 0 as the maximum of substeps Bullet makes exactly one step of the given time, with no
  // leftover time carried over, so each call costs one full step.
  void Step() { world.stepSimulation(kStep, 0, kStep); }
};

// ---------------------------------------------------------------- held enemies

/// Where held enemy i of n stands, and the sway of its bones at step k (an animation).
Vec3 Standing(int i, int n) {
  // The same square grid as Placement, but with 1.5 between enemies and all of them at floor
  // height. For n = 10, enemy 5 stands at x = z = (1 - 2) * 1.5 = -1.5.
  int side = std::max(1, int(std::ceil(std::sqrt(float(n)))));
  return {(i % side - side * 0.5f) * 1.5f, 0, (i / side - side * 0.5f) * 1.5f};
}
Vec3 Sway(long long k, int i) {
  // Each enemy runs 0.37 s ahead of the one before it, so the bones don't all move in unison. Both
  // scenes count their own steps from 1, so at the same step they ask for the same sway.
  float t = float(k) * kStep + float(i) * 0.37f;
  return {0.05f * std::sin(3 * t), 0.02f * std::sin(5 * t), 0.05f * std::cos(3 * t)};
}

/// Standing enemies through the layer: a dynamic main box (rotation frozen) and under it the
/// humanoid's bones as kinematic triggers, jointed as the game's ragdolls are.
struct HeldLayerScene {
  fw::World world;
  fw::PhysicsSystem& physics;
  // Only the pelvis transforms are kept, because the other bones hang below them in the object
  // tree.
  std::vector<fw::Transform*> pelvises;
  long long steps = 0;
  explicit HeldLayerScene(int n) : physics(world.AddSystem<fw::PhysicsSystem>(world)) {
    float half = RoomHalf(n) * 2;
    auto& floor = world.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<fw::BoxCollider>().SetSize({2 * half, 1, 2 * half});
    for (int i = 0; i < n; ++i) Enemy(Standing(i, n));
    physics.Flush();
  }
  void Enemy(Vec3 at) {
    auto& main = world.CreateObject("Enemy");
    // The box is 1.8 tall, so its centre goes 0.9 above the enemy's feet; Step takes the same 0.9
    // off again to place the pelvis.
    main.transform().SetPosition(at + Vec3(0, 0.9f, 0));
    auto& rb = main.AddComponent<fw::Rigidbody>();
    rb.SetMass(70);
    rb.SetFreezeRotation(true);
    main.AddComponent<fw::BoxCollider>().SetSize({0.6f, 1.8f, 0.4f});
    fw::Rigidbody* bodies[11] = {};
    fw::GameObject* objects[11] = {};
    for (int i = 0; i < 11; ++i) {
      const Bone& b = kBones[i];
      fw::Transform* parent = b.parent >= 0 ? &objects[b.parent]->transform() : &main.transform();
      auto& o = world.CreateObject(b.name, parent);
      o.transform().SetPosition(at + b.origin);
      auto& body = o.AddComponent<fw::Rigidbody>();
      body.SetMass(b.mass);
      body.SetKinematic(true);
      auto& cap = o.AddComponent<fw::CapsuleCollider>();
      cap.SetRadius(b.radius);
      cap.SetHeight(b.height);
      cap.SetDirection(b.axis);
      cap.SetCenter(b.center);
      cap.SetTrigger(true);
      if (b.parent >= 0) {
        auto& j = o.AddComponent<fw::RagdollJoint>();
        j.SetConnectedBody(bodies[b.parent]);
        j.SetLimits(kTwist, kSwing, kSwing);
        j.SetFrame({0, 0, 0}, TwistAxis(b), b.axis == 0 ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
      } else {
        pelvises.push_back(&o.transform());
      }
      objects[i] = &o;
      bodies[i] = &body;
    }
  }
  void Step() {
    ++steps;
    // The position is relative to the main body, so the pelvis sits 1.0 - 0.9 = 0.1 above the
    // box's centre plus the sway. Moving it moves the whole skeleton, and the bones follow the
    // main body without further code.
    for (size_t i = 0; i < pelvises.size(); ++i)
      pelvises[i]->SetLocalPosition(kBones[0].origin - Vec3(0, 0.9f, 0) + Sway(steps, int(i)));
    physics.PhysicsStep(kStep);
  }
};

/// The same in raw Bullet, as a careful user writes it: held bones are kinematic bodies that
/// pair with nothing (an empty collision mask) and carry no joints while held.
struct HeldRawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  // Borrowed pointers for Step to use; the bodies belong to the objects vector.
  struct Held {
    btRigidBody* main;
    btRigidBody* bones[11];
  };
  std::vector<Held> enemies;
  long long steps = 0;

  explicit HeldRawScene(int n) {
    world.setGravity(btVector3(0, -9.81f, 0));
    float half = RoomHalf(n) * 2;
    auto floor = std::make_unique<btBoxShape>(btVector3(half, 0.5f, half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(floor.get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    o->setFriction(0.6f);
    // Works together with setForceUpdateAllAabbs(false) below: Bullet then recomputes bounds only
    // for active objects, so the resting floor costs nothing there. Its bounds are computed once
    // when it is added.
    o->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get());
    shapes.push_back(std::move(floor));
    objects.push_back(std::move(o));
    world.setForceUpdateAllAabbs(false);
    for (int i = 0; i < n; ++i) Enemy(Standing(i, n));
  }
  ~HeldRawScene() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  static btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
  // Stores the shape, motion state and body in the owning vectors and returns a borrowed pointer.
  // It doesn't add the body to the world, so the caller can first set flags and then choose the
  // collision filter. A mass of 0 leaves the inertia at zero.
  btRigidBody* Body(std::unique_ptr<btCollisionShape> shape, float mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    auto motion =
        std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at));
    btRigidBody::btRigidBodyConstructionInfo ci(mass, motion.get(), shape.get(), inertia);
    auto body = std::make_unique<btRigidBody>(ci);
    btRigidBody* raw = body.get();
    shapes.push_back(std::move(shape));
    motions.push_back(std::move(motion));
    objects.push_back(std::move(body));
    return raw;
  }
  void Enemy(Vec3 at) {
    Held e{};
    e.main = Body(std::make_unique<btBoxShape>(btVector3(0.3f, 0.9f, 0.2f)), 70,
                  Bt(at + Vec3(0, 0.9f, 0)));
    // A zero angular factor stops all rotation, the counterpart of SetFreezeRotation in the
    // layer's scene. Step relies on it when it adds the bone offsets without rotating them.
    e.main->setAngularFactor(0);
    e.main->setFriction(0.6f);
    world.addRigidBody(e.main);
    for (int i = 0; i < 11; ++i) {
      const Bone& b = kBones[i];
      float cylinder = std::max(0.0f, b.height - 2 * b.radius);
      std::unique_ptr<btCollisionShape> shape;
      if (b.axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(b.radius, cylinder);
      else
        shape = std::make_unique<btCapsuleShape>(b.radius, cylinder);
      btRigidBody* bone = Body(std::move(shape), 0, Bt(at + b.origin + b.center));
      bone->setCollisionFlags(bone->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
      // Must come before addRigidBody. The bone's mass of 0 also marks it as static, and Bullet
      // puts static bodies to sleep on adding them unless they are in this state; a sleeping
      // kinematic body's motion state would not be read.
      bone->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(bone, btBroadphaseProxy::KinematicFilter, 0);
      e.bones[i] = bone;
    }
    enemies.push_back(e);
  }
  void Step() {
    ++steps;
    // The bones follow their enemy's main body and the animation's sway.
    for (size_t i = 0; i < enemies.size(); ++i) {
      Held& e = enemies[i];
      // The box's centre less half its height gives the enemy's feet, the point from which the
      // bone table measures. Every bone gets the same sway, just as the layer's bones all follow
      // their pelvis.
      btVector3 base = e.main->getWorldTransform().getOrigin() - btVector3(0, 0.9f, 0);
      btVector3 sway = Bt(Sway(steps, int(i)));
      for (int k = 0; k < 11; ++k) {
        const Bone& b = kBones[k];
        btTransform pose(btQuaternion::getIdentity(), base + Bt(b.origin + b.center) + sway);
        // The pose goes to the motion state and not to the body, because Bullet reads a kinematic
        // body's new pose from there during the step.
        e.bones[k]->getMotionState()->setWorldTransform(pose);
      }
    }
    world.stepSimulation(kStep, 0, kStep);
  }
};

// ---------------------------------------------------------------- cases

struct Figures {
  double layerUs = 0, rawUs = 0;
};
// Keyed by the number of ragdolls, so main prints the cases in ascending order and only those that
// ran.
std::map<int, Figures> gFigures;
std::map<int, Figures> gHeldFigures;
double gRayUs = 0, gRayRawUs = 0, gOverlapUs = 0;
size_t gOverlapCount = 0;

// Takes a copy because nth_element reorders its input. For an even count it returns the upper of
// the two middle values: {4, 1, 3, 2} gives 3.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void BM_Ragdolls(benchmark::State& state) {
  int n = int(state.range(0));
  LayerScene layer(n);
  RawScene raw(n);
  for (int i = 0; i < 40; ++i) {  // the first fall, out of the figures
    layer.Step();
    raw.Step();
  }
  // Printed once, before timing starts, so that the two scenes can be checked for a similar load:
  // a ratio means little if their contacts or pairs differ widely.
  auto stats = [](btDiscreteDynamicsWorld& w, const char* what) {
    int compounds = 0, contacts = 0, active = 0;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
      auto* o = w.getCollisionObjectArray()[i];
      compounds += o->getCollisionShape()->isCompound();
      active += o->isActive();
    }
    auto* d = w.getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i)
      contacts += d->getManifoldByIndexInternal(i)->getNumContacts();
    std::printf(
        "%s objects=%d compounds=%d active=%d constraints=%d manifolds=%d contacts=%d pairs=%d\n",
        what, w.getNumCollisionObjects(), compounds, active, w.getNumConstraints(),
        d->getNumManifolds(), contacts, w.getPairCache()->getNumOverlappingPairs());
  };
  stats(layer.physics.bulletWorld(), "layer");
  stats(raw.world, "raw");
  std::vector<double> layerTimes, rawTimes;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    // The middle reading t1 ends the layer's time and starts the raw one, so nothing runs untimed
    // between the two steps.
    auto t0 = Clock::now();
    layer.Step();
    auto t1 = Clock::now();
    raw.Step();
    auto t2 = Clock::now();
    double lu = std::chrono::duration<double, std::micro>(t1 - t0).count();
    double ru = std::chrono::duration<double, std::micro>(t2 - t1).count();
    layerTimes.push_back(lu);
    rawTimes.push_back(ru);
    // Only the layer's time goes to the benchmark library, in seconds, so the table's time column
    // is the layer's alone; the raw time shows up in the counters.
    state.SetIterationTime(lu * 1e-6);
  }
  Figures f{Median(layerTimes), Median(rawTimes)};
  gFigures[n] = f;
  state.counters["layer_us"] = f.layerUs;
  state.counters["raw_us"] = f.rawUs;
  state.counters["ratio"] = f.rawUs > 0 ? f.layerUs / f.rawUs : 0;
}
// A fixed number of iterations also fixes the stretch of simulation measured: 600 steps are 10 s,
// 300 are 5 s and 80 about 1.3 s. Manual time is needed because the loop body holds both steps.
BENCHMARK(BM_Ragdolls)->Arg(10)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ragdolls)->Arg(50)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ragdolls)->Arg(200)->Iterations(80)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HeldRagdolls(benchmark::State& state) {
  int n = int(state.range(0));
  HeldLayerScene layer(n);
  HeldRawScene raw(n);
  for (int i = 0; i < 40; ++i) {  // settling on the floor, out of the figures
    layer.Step();
    raw.Step();
  }
  std::vector<double> layerTimes, rawTimes;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    layer.Step();
    auto t1 = Clock::now();
    raw.Step();
    auto t2 = Clock::now();
    double lu = std::chrono::duration<double, std::micro>(t1 - t0).count();
    layerTimes.push_back(lu);
    rawTimes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    state.SetIterationTime(lu * 1e-6);
  }
  Figures f{Median(layerTimes), Median(rawTimes)};
  // Kept apart from gFigures, since the same counts of 10, 50 and 200 would otherwise overwrite
  // the falling cases.
  gHeldFigures[n] = f;
  state.counters["layer_us"] = f.layerUs;
  state.counters["raw_us"] = f.rawUs;
  state.counters["ratio"] = f.rawUs > 0 ? f.layerUs / f.rawUs : 0;
}
BENCHMARK(BM_HeldRagdolls)
    ->Arg(10)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldRagdolls)
    ->Arg(50)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldRagdolls)
    ->Arg(200)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

/// A scene of 50 ragdolls lying in the room, for the query costs.
LayerScene& QueryScene() {
  // Built by the first query case that runs, then shared and not stepped again, so all query cases
  // see the same bodies. It survives the repeated calls the library makes to reach its minimum
  // time, and is left alive until the program ends.
  static LayerScene* scene = [] {
    auto* s = new LayerScene(50);
    for (int i = 0; i < 60; ++i) s->Step();
    return s;
  }();
  return *scene;
}

void BM_Raycast(benchmark::State& state) {
  LayerScene& s = QueryScene();
  // The seed, the range and the order of the draws must stay the same as in BM_RaycastRaw, or the
  // two cases would cast different rays.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-4, 4);
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 256; ++i) rays.push_back({{u(rng), 1.7f, -8}, {u(rng) * 0.1f, -0.1f, 1}});
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    fw::RaycastHit hit;
    // The mask wraps the index round the 256 prepared rays, which works because 256 is a power of
    // two. i itself keeps counting and ends as the number of casts, the divisor of hit_share.
    auto& r = rays[i++ & 255];
    hits += s.physics.Raycast(r.first, r.second, hit);
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hit_share"] = double(hits) / double(std::max<size_t>(1, i));
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

/// The same rays straight into Bullet, for the ratio.
void BM_RaycastRaw(benchmark::State& state) {
  LayerScene& s = QueryScene();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-4, 4);
  std::vector<std::pair<btVector3, btVector3>> rays;
  for (int i = 0; i < 256; ++i) {
    btVector3 from(u(rng), 1.7f, -8), dir(u(rng) * 0.1f, -0.1f, 1);
    // rayTest wants an end point, so the direction is brought to unit length first and then
    // stretched to kMaxRayLength.
    rays.push_back({from, from + dir.normalized() * fw::kMaxRayLength});
  }
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto& r = rays[i++ & 255];
    btCollisionWorld::ClosestRayResultCallback cb(r.first, r.second);
    s.physics.bulletWorld().rayTest(r.first, r.second, cb);
    hits += cb.hasHit();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastRaw)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The room for 50 ragdolls reaches only 5.6 from its centre to each side, so a radius of 100 takes
// in the whole scene, built from 50 * 11 bones and 5 walls. This is the cost of a query that
// filters nothing out.
void BM_OverlapSphere100(benchmark::State& state) {
  LayerScene& s = QueryScene();
  size_t count = 0;
  for (auto _ : state) {
    auto found = s.physics.OverlapSphere({0, 0, 0}, 100);
    count = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  gOverlapCount = count;
  state.counters["colliders"] = double(count);
}
BENCHMARK(BM_OverlapSphere100)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

/// Collects the per-call figures of the query cases as they are reported.
class LineReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (auto& r : runs) {
      std::string name = r.benchmark_name();
      double us = r.GetAdjustedRealTime();  // in the case's unit: microseconds
      // Names are compared by prefix because the library appends settings such as the minimum
      // time. The raw case must be tested first, as BM_Raycast is also a prefix of BM_RaycastRaw.
      if (name.rfind("BM_RaycastRaw", 0) == 0)
        gRayRawUs = us;
      else if (name.rfind("BM_Raycast", 0) == 0)
        gRayUs = us;
      if (name.rfind("BM_OverlapSphere100", 0) == 0) gOverlapUs = us;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  LineReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n# median microseconds per 1/60 s step, %u hardware threads, one used\n",
              std::thread::hardware_concurrency());
  for (auto& [n, f] : gFigures)
    std::printf("ragdolls=%d layer_us=%.1f raw_us=%.1f ratio=%.3f\n", n, f.layerUs, f.rawUs,
                f.rawUs > 0 ? f.layerUs / f.rawUs : 0.0);
  for (auto& [n, f] : gHeldFigures)
    std::printf("ragdolls=%d held=1 layer_us=%.1f raw_us=%.1f ratio=%.3f\n", n, f.layerUs, f.rawUs,
                f.rawUs > 0 ? f.layerUs / f.rawUs : 0.0);
  // A zero means that the case didn't run, for instance when a filter on the command line left it
  // out, and its line is then omitted. If only the raw case was left out, the ratio prints as 0.
  if (gRayUs > 0)
    std::printf("raycast ragdolls=50 us_per_call=%.2f raw_us_per_call=%.2f ratio=%.3f\n", gRayUs,
                gRayRawUs, gRayRawUs > 0 ? gRayUs / gRayRawUs : 0.0);
  if (gOverlapUs > 0)
    std::printf("overlap_sphere radius=100 ragdolls=50 us_per_call=%.2f colliders=%zu\n",
                gOverlapUs, gOverlapCount);
  benchmark::Shutdown();
  return 0;
}
