// The physics system: one Bullet dynamics world per level, stepped by the frame loop's physics
// steps, with contact and trigger handlers delivered after each step.
//
// The app adds it once: `world.AddSystem<PhysicsSystem>(world)`. World::ClearScene (a new
// level) calls Reset(), which builds a fresh Bullet world so every level starts from the same
// state; objects kept across scenes re-enter it. Components (Rigidbody, the colliders,
// RagdollJoint) register themselves as they are enabled; their Bullet objects are built in
// creation order at the next step, query or body operation, which keeps runs reproducible.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

class btDiscreteDynamicsWorld;
class btTransform;
class btVector3;
class btQuaternion;
class btCollisionObject;
class btPersistentManifold;

namespace fw {

class World;

class Rigidbody;
class RagdollJoint;

class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// The physics system of `world`, or null when it has none.
  static PhysicsSystem* Of(World& world);

  World& world() const { return world_; }
  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);
  /// Whether ray tests and overlaps see trigger colliders (the project-wide kQueriesHitTriggers
  /// unless a test changes it).
  bool queriesHitTriggers = kQueriesHitTriggers;
  /// Solver iterations per step: more is stiffer joints and stacks, and costs linearly.
  void SetSolverIterations(int n);

  // ---- Frame phases ----
  void PhysicsStep(float step) override;
  void ObjectDestroying(GameObject& object) override;
  /// Builds a fresh Bullet world (a new level): every pair, contact and ignore pair is dropped
  /// without handlers; live components re-enter at the next step.
  void Reset() override;

  // ---- Queries ----
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               uint32_t layerMask = kDefaultRaycastLayers);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                       uint32_t layerMask = kAllLayers);
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

  /// Builds the Bullet objects of components enabled since the last call. Steps, queries and
  /// body operations call it; game code need not.
  void Flush();
  /// Touching pairs (contacts and trigger overlaps) after the last step.
  size_t touchingPairs() const;
  long long stepCount() const { return steps_; }
  /// Dynamic bodies that fell far below every static collider and left the simulation there
  /// (now, and since the level began).
  size_t fallenBodies() const;
  /// Dynamic bodies in the simulation, and those of them awake.
  size_t dynamicBodies() const;
  size_t awakeBodies() const;
  long long fallenSinceReset() const { return fallenEver_; }
  /// How far below the lowest static collider a falling body leaves the simulation.
  static constexpr float kFallDepth = 20;
  // ---- Coming to rest ----
  /// Bodies that come to rest as one, apart from whatever they touch (a knocked-out ragdoll).
  /// Once every one has moved slower than kRestSpeed and turned slower than kRestSpin for
  /// kRestDelay, they freeze where they lie: out of the solver, their joints out of the world,
  /// still for bodies landing on them, their contacts and triggers kept as they were. They thaw
  /// (with the frozen bodies resting on them) when a body hits one faster than kWakeSpeed, a push
  /// through their own calls changes a speed by kWakeSpeed (or accelerates by kWakeAcceleration),
  /// code moves one, or what they touch moves by code or leaves. A body belongs to one group;
  /// joining another leaves the first.
  void RestTogether(const std::vector<Rigidbody*>& bodies);
  bool frozen(const Rigidbody& b) const;
  size_t frozenBodies() const { return frozenBodies_; }
  static constexpr float kRestSpeed = 0.3f;   // m/s
  static constexpr float kRestSpin = 0.8f;    // rad/s
  static constexpr float kRestDelay = 0.75f;  // s
  /// A group that has lain on static scenery (a floor) for kLandedRest freezes sooner: once
  /// every body has moved slower than kSettleSpeed and turned slower than kSettleSpin for
  /// kSettleDelay (bones settling in a pile rock for seconds at a few rad/s), unless code keeps
  /// setting one moving. A body in the air is never that slow for that long, so nothing freezes
  /// in flight; a limb still sliding down a pile turns faster and is not frozen propped up.
  static constexpr float kLandedRest = 0.75f;       // s
  static constexpr float kSettleSpeed = 0.8f;       // m/s
  static constexpr float kSettleDelay = 0.2f;       // s
  static constexpr float kSettleSpin = 5.0f;        // rad/s
  static constexpr float kWakeSpeed = 1.0f;         // m/s
  static constexpr float kWakeAcceleration = 5.0f;  // m/s^2
  /// A group that has lain on static scenery for kLandedRest turns against at least this
  /// angular drag (a limb twisting about its own length on a floor, like a capsule rolling in
  /// place, has nothing else to stop it).
  static constexpr float kLandedSpinDrag = 0.9f;
  /// The underlying Bullet world, for benchmarks and debugging views.
  btDiscreteDynamicsWorld& bulletWorld();

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class RagdollJoint;
  struct Bullet;
  struct RestGroup {
    std::vector<Rigidbody*> bodies;
    float slowFor = 0;     // seconds every body has been slow
    float settledFor = 0;  // seconds every body has been slower than kSettleSpeed and kSettleSpin
    float landedFor = -1;  // seconds since one of them first touched static scenery; -1 not yet
    bool frozen = false;
    long long thawedAt = -1;  // the step it last thawed in
    long long heldUpAt = -1;  // the last step one of them touched a free body (not at rest)
  };
  struct Touch;
  struct Event;
  enum class Removal { Disable, Dying, Silent };
  using ProxyInfo = physics_detail::ProxyInfo;

  // Registration, from the components' enable and disable handlers.
  void Add(Rigidbody& b);
  void Add(Collider& c);
  void Add(RagdollJoint& j);
  void Remove(Rigidbody& b, Removal how);
  void Remove(Collider& c, Removal how);
  void Remove(RagdollJoint& j);

  // Building.
  void BuildBullet();
  void BuildBody(Rigidbody& b);
  void AttachCollider(Collider& c);
  void DetachCollider(Collider& c);
  void RebuildBody(Rigidbody& b);
  void ApplyMotion(Rigidbody& b);
  void RefreshBody(Rigidbody& b);
  void RefreshCollider(Collider& c);
  bool BuildJoint(RagdollJoint& j);
  void DropJoint(RagdollJoint& j);
  void UpdateJoint(RagdollJoint& j);
  void Reattach(Collider& c);
  Rigidbody* NearestBody(Collider& c) const;
  void RemoveFromWorld(Rigidbody& b);
  void JudgeListeners(Collider& c);
  void JudgeListeners(Rigidbody& b);
  void RefreshListeners();
  void Rejudge(btCollisionObject& o);
  /// Pair changes (ignore pairs, bodies turning dynamic or kinematic, new joints) are judged
  /// once per object just before the next step: each judging takes the object out of the
  /// broadphase and back, and a knock-out changes a body's pairs a dozen times in one frame.
  /// Only the step reads the pairs; queries test bounds and shapes.
  void RejudgeLater(Rigidbody& b);
  void RejudgeLater(Collider& c);
  void RejudgeNow();
  void ForgetRejudge(Rigidbody& b);
  void ForgetRejudge(Collider& c);

  // Poses owed to held bones' Bullet bodies (see Bullet::owed).
  void Owe(const Rigidbody& b, const btTransform& pose);
  void Pay(const Rigidbody& b);
  void PayAll();
  /// Whether the sync may leave a moved kinematic body's Bullet pose owed: it is asleep (a held
  /// bone, touching nothing) and no joint acting on it reads it in the solver.
  static bool MayOwe(const Rigidbody& b);

  // Stepping.
  void SyncIn();
  void SyncOut();
  void WritePose(Rigidbody& b);
  void Fall(Rigidbody& b);
  void ScanPairs();
  void Deliver();
  /// Calls the handlers of both sides (but `skipSide`) until `gone()` says the pair died.
  template <class Gone>
  void DeliverTouch(const Touch& t, int kind, const Gone& gone, const Collider* skipSide);
  void EndPairsOf(Collider& c, Removal how);

  // Coming to rest (PhysicsRest.cpp).
  void Settle(float step);
  void Freeze(RestGroup& r);
  void ThawGroup(int g);
  void Thaw(Rigidbody& b);
  void ThawTouching(const btCollisionObject* o);
  void ThawSpreading();
  void RestContact(const btPersistentManifold& m);
  void LeaveRestGroup(Rigidbody& b);

 public:
  /// The broadphase's pairing rule, public for the Bullet callbacks.
  bool ShouldPair(const ProxyInfo& a, const ProxyInfo& b) const;
  bool Ignored(const Collider& a, const Collider& b) const;
  /// Whether two bodies are within two joints of each other (joints that allow collision
  /// between their bodies do not count).
  static bool Jointed(const Rigidbody& a, const Rigidbody& b);
  /// Whether the system both colliders are in ignores the pair (for Bullet's compound hook,
  /// a process-wide function that carries no user data: each collider knows its system).
  static bool IgnoredInItsWorld(const Collider& a, const Collider& b);

 private:
  World& world_;
  std::unique_ptr<Bullet> bt_;
  Vec3 gravity_{0, -9.81f, 0};
  int solverIterations_ = 10;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<RagdollJoint*> joints_;
  size_t nullBodies_ = 0, nullColliders_ = 0, nullJoints_ = 0;
  std::vector<Rigidbody*> pendingBodies_;
  std::vector<Collider*> pendingColliders_;
  std::vector<RagdollJoint*> pendingJoints_;
  std::vector<Rigidbody*> dirtyShapes_;
  std::vector<Rigidbody*> rejudgeBodies_;  // judged again before the next step
  std::vector<Collider*> rejudgeColliders_;
  bool rebuildAll_ = false;
  long long bodyChanges_ = 0;  // counts bodies entering the world and joints arriving
  long long jointsTriedAt_ = -1;
  std::unordered_set<uint64_t> ignored_;
  std::vector<Touch> touching_;  // after the last step, sorted by pair
  std::vector<Touch> scanned_;   // scratch of the scan
  std::vector<Event> events_;    // being delivered
  size_t deliveryCursor_ = 0;
  // Scratch lists kept between steps so a step allocates nothing once warm.
  std::vector<Touch> next_;
  std::vector<Event> later_;
  std::vector<Collider*> moveOut_;
  // The pairs whose begin a component missed because it had not started yet (usually none).
  struct Missed {
    const Collider* a;
    const Collider* b;
    Ref<Component> who;
  };
  std::vector<Missed> missedBegins_;
  /// The event `c` hears of pair `t` when `kind` is delivered, or -1 for none.
  int HeardAs(Component& c, const Touch& t, int kind);
  /// Whether a pose read from game code's transforms is all numbers (engine/physics/FiniteCheck.h).
  static bool FinitePose(const Component& who, const btTransform& pose, bool& warned);
  static bool FinitePose(const Component& who, const btVector3& origin, const btQuaternion& turn,
                         bool& warned);
  void ForgetMissedBegins(const Collider& c);
  std::vector<Component*> hearers_;
  long long seenListeners_ = -1;
  float lowestStatic_ = std::numeric_limits<float>::infinity();
  long long fallenEver_ = 0;
  long long steps_ = 0;
  std::vector<RestGroup> restGroups_;
  std::vector<int> thawing_;  // groups to thaw, scratch
  size_t frozenBodies_ = 0;
  bool flushing_ = false;
};

}  // namespace fw
