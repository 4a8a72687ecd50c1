// The physics system: building Bullet objects from components, stepping, pairs and handlers.
#include "engine/physics/PhysicsSystem.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

using namespace physics_detail;

namespace {

btTransform ObjectPose(const Transform& t) {
  return ToBt(t.position(), t.rotation());
}

Vec3 ShapeScale(const Collider& c) {
  return glm::abs(c.transform().lossyScale());
}

/// The pose of a collider's shape: its object's pose moved to the (scaled) centre.
btTransform ColliderPose(const Collider& c, const btTransform& objectPose) {
  btTransform centre(btQuaternion::getIdentity(), ToBt(c.center() * c.transform().lossyScale()));
  return objectPose * centre;
}
btTransform ColliderPose(const Collider& c) {
  return ColliderPose(c, ObjectPose(c.transform()));
}

uint64_t PairKey(const Collider& a, const Collider& b) {
  uint64_t x = a.id(), y = b.id();
  if (x > y) std::swap(x, y);
  return (x << 32) ^ y;
}

/// Pairs of particular colliders inside compound bodies are filtered here, since the
/// broadphase only sees whole bodies.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  if (!c0 || !c1) return true;
  return !PhysicsSystem::IgnoredByAny(*c0, *c1);
}

struct PairFilter final : btOverlapFilterCallback {
  const PhysicsSystem* system = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* i0 = o0 ? static_cast<const ProxyInfo*>(o0->getUserPointer()) : nullptr;
    auto* i1 = o1 ? static_cast<const ProxyInfo*>(o1->getUserPointer()) : nullptr;
    if (!i0 || !i1)
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
             (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    return system->ShouldPair(*i0, *i1);
  }
};

Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
  auto* info = static_cast<const ProxyInfo*>(o->getUserPointer());
  if (!info) return nullptr;
  if (info->collider) return info->collider;
  auto* shape = o->getCollisionShape();
  if (!shape || !shape->isCompound()) return nullptr;
  auto* compound = static_cast<const btCompoundShape*>(shape);
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

/// Distance from a point to a shape's surface (0 inside); exact for boxes, spheres and
/// capsules, the bounding box for the rest.
float DistanceToShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& p) {
  btVector3 q = pose.invXform(p);
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return std::max(0.0f, q.length() - static_cast<const btSphereShape&>(shape).getRadius());
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 he = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      btVector3 c(std::clamp(q.x(), -he.x(), he.x()), std::clamp(q.y(), -he.y(), he.y()),
                  std::clamp(q.z(), -he.z(), he.z()));
      return (q - c).length();
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& cap = static_cast<const btCapsuleShape&>(shape);
      int axis = cap.getUpAxis();
      btVector3 c = q;
      c[axis] = std::clamp(q[axis], -cap.getHalfHeight(), cap.getHalfHeight());
      return std::max(0.0f, (q - c).length() - cap.getRadius());
    }
    default: {
      btVector3 mn, mx;
      shape.getAabb(pose, mn, mx);
      btVector3 c(std::clamp(p.x(), mn.x(), mx.x()), std::clamp(p.y(), mn.y(), mx.y()),
                  std::clamp(p.z(), mn.z(), mx.z()));
      return (p - c).length();
    }
  }
}

bool LayerIn(const Collider& c, uint32_t mask) {
  int layer = c.gameObject().layer;
  return layer >= 0 && layer < 32 && (mask & (1u << layer));
}

/// Only types that override a handler of the kind hear of it; skipping the rest saves a guarded
/// call per component per pair per step (most of the cost of delivering stays).
bool Hears(const Component& c, bool trigger) {
  return trigger ? c.type().hasTrigger : c.type().hasContact;
}

/// Whether any component of the object overrides a trigger (or contact) handler, enabled or not:
/// pairing is judged by who could hear, delivery by who is enabled now.
bool ObjectHears(const GameObject& o, bool trigger) {
  for (const Component* c : o.components())
    if (c && !c->destroyed() && Hears(*c, trigger)) return true;
  return false;
}

template <class T>
void EraseOne(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

}  // namespace

// ---------------------------------------------------------------- the Bullet world

struct PhysicsSystem::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
};

struct PhysicsSystem::Touch {
  Collider* a = nullptr;  // a->id() < b->id()
  Collider* b = nullptr;
  bool trigger = false;
  bool announced = false;  // its begin was delivered
  bool dead = false;       // one side left the simulation
  Vec3 point{0};
  Vec3 normal{0, 1, 0};  // from b towards a
  float impulse = 0;
  int points = 0;
  bool operator<(const Touch& o) const {
    if (a->id() != o.a->id()) return a->id() < o.a->id();
    if (b->id() != o.b->id()) return b->id() < o.b->id();
    return trigger < o.trigger;
  }
  bool SamePair(const Touch& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

struct PhysicsSystem::Event {
  enum Kind { Begin, Stay, End } kind = Begin;
  size_t index = 0;  // into touching_, for Begin and Stay
  Touch ended;       // for End
  bool dead = false;
};

namespace {
// Every live system, so the compound child filter (a global Bullet hook) can ask the right one.
std::vector<PhysicsSystem*>& Systems() {
  static std::vector<PhysicsSystem*> all;
  return all;
}
}  // namespace

bool PhysicsSystem::IgnoredByAny(const Collider& a, const Collider& b) {
  for (auto* s : Systems())
    if (s->Ignored(a, b)) return true;
  return false;
}

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  Systems().push_back(this);
  gCompoundChildShapePairCallback = &ChildPairFilter;
  gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
  BuildBullet();
  // Components enabled before the system was added enter now, in creation order.
  for (Component* c : world.allComponents()) {
    if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* b = dynamic_cast<Rigidbody*>(c)) {
      b->system_ = this;
      Add(*b);
    } else if (auto* col = dynamic_cast<Collider*>(c)) {
      col->system_ = this;
      Add(*col);
    } else if (auto* j = dynamic_cast<RagdollJoint*>(c)) {
      j->system_ = this;
      Add(*j);
    }
  }
}

PhysicsSystem::~PhysicsSystem() {
  Reset();
  for (auto* b : bodies_)
    if (b) b->system_ = nullptr, b->registered_ = false;
  for (auto* c : colliders_)
    if (c) c->system_ = nullptr, c->registered_ = false;
  for (auto* j : joints_)
    if (j) j->system_ = nullptr, j->registered_ = false;
  bt_.reset();
  auto& all = Systems();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

PhysicsSystem* PhysicsSystem::Of(World& world) {
  return world.GetSystem<PhysicsSystem>();
}

void PhysicsSystem::BuildBullet() {
  bt_ = std::make_unique<Bullet>();
  bt_->filter.system = this;
  bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
  bt_->world.setGravity(ToBt(gravity_));
  bt_->world.getSolverInfo().m_numIterations = solverIterations_;
  // Only awake objects have their bounds recomputed each step; code that moves a sleeping or
  // static one updates its bounds as it syncs the move.
  bt_->world.setForceUpdateAllAabbs(false);
  lowestStatic_ = std::numeric_limits<float>::infinity();
}

btDiscreteDynamicsWorld& PhysicsSystem::bulletWorld() {
  return bt_->world;
}

void PhysicsSystem::SetGravity(const Vec3& g) {
  gravity_ = g;
  bt_->world.setGravity(ToBt(g));
  for (auto* b : bodies_)
    if (b && b->body_ && b->useGravity_) b->body_->setGravity(ToBt(g));
}

void PhysicsSystem::SetSolverIterations(int n) {
  solverIterations_ = std::max(1, n);
  bt_->world.getSolverInfo().m_numIterations = solverIterations_;
}

void PhysicsSystem::Reset() {
  // Drop every Bullet object first, then the world that held them.
  for (auto* j : joints_)
    if (j && j->constraint_) {
      if (j->acting_) bt_->world.removeConstraint(j->constraint_.get());
      j->acting_ = false;
      j->constraint_.reset();
      j->bodyA_ = j->bodyB_ = nullptr;
      j->pending_ = false;
    }
  for (auto* c : colliders_)
    if (c && c->object_) bt_->world.removeCollisionObject(c->object_.get());
  for (auto* b : bodies_)
    if (b && b->inWorld_) {
      bt_->world.removeRigidBody(b->body_.get());
      b->inWorld_ = false;
    }
  for (auto* b : bodies_)
    if (b) {
      b->body_.reset();
      b->motion_.reset();
      b->compound_.reset();
      b->colliders_.clear();
      b->joints_.clear();
      b->pending_ = b->shapeDirty_ = false;
    }
  for (auto* c : colliders_)
    if (c) {
      c->object_.reset();
      c->shape_.reset();
      c->body_ = nullptr;
      c->attached_ = c->pending_ = false;
    }
  pendingBodies_.clear();
  pendingColliders_.clear();
  pendingJoints_.clear();
  dirtyShapes_.clear();
  touching_.clear();
  scanned_.clear();
  for (auto& e : events_) e.dead = true;
  ignored_.clear();
  for (auto* b : bodies_)
    if (b) b->fallen_ = false;
  fallenEver_ = 0;
  bt_.reset();
  BuildBullet();
  rebuildAll_ = true;
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Add(Rigidbody& b) {
  if (b.registered_) return;
  b.registered_ = true;
  b.index_ = bodies_.size();
  bodies_.push_back(&b);
  b.pending_ = true;
  pendingBodies_.push_back(&b);
}

void PhysicsSystem::Add(Collider& c) {
  if (c.registered_) return;
  c.registered_ = true;
  c.index_ = colliders_.size();
  colliders_.push_back(&c);
  c.pending_ = true;
  pendingColliders_.push_back(&c);
}

void PhysicsSystem::Add(RagdollJoint& j) {
  if (j.registered_) return;
  j.registered_ = true;
  j.index_ = joints_.size();
  joints_.push_back(&j);
  j.pending_ = true;
  pendingJoints_.push_back(&j);
  ++bodyChanges_;
}

void PhysicsSystem::Remove(Rigidbody& b, Removal how) {
  if (!b.registered_) return;
  if (how != Removal::Silent) {
    std::vector<Collider*> parts = b.colliders_;
    for (auto* c : parts) EndPairsOf(*c, how);
  }
  RemoveFromWorld(b);
  b.body_.reset();
  b.motion_.reset();
  if (b.pending_) EraseOne(pendingBodies_, &b);
  dirtyShapes_.erase(std::remove(dirtyShapes_.begin(), dirtyShapes_.end(), &b), dirtyShapes_.end());
  b.pending_ = b.shapeDirty_ = false;
  bodies_[b.index_] = nullptr;
  ++nullBodies_;
  b.registered_ = false;
}

void PhysicsSystem::RemoveFromWorld(Rigidbody& b) {
  std::vector<RagdollJoint*> joints = b.joints_;
  for (auto* j : joints) DropJoint(*j);
  if (b.inWorld_) {
    bt_->world.removeRigidBody(b.body_.get());
    b.inWorld_ = false;
  }
  if (b.body_) b.body_->setCollisionShape(nullptr);
  b.compound_.reset();
  // Its colliders fall back to the next body up, or become static, at the next flush.
  for (auto* c : b.colliders_) {
    if (c->object_) bt_->world.removeCollisionObject(c->object_.get());
    c->object_.reset();
    c->shape_.reset();
    c->body_ = nullptr;
    c->attached_ = false;
    if (c->registered_ && !c->pending_) {
      c->pending_ = true;
      pendingColliders_.push_back(c);
    }
  }
  b.colliders_.clear();
}

void PhysicsSystem::Remove(Collider& c, Removal how) {
  if (!c.registered_) return;
  if (how != Removal::Silent) EndPairsOf(c, how);
  if (how == Removal::Silent && c.body_) {
    // Tearing down: no handlers and no rebuilding; the body leaves the world until its own
    // removal or the next flush.
    Rigidbody& b = *c.body_;
    if (b.inWorld_) {
      bt_->world.removeRigidBody(b.body_.get());
      b.inWorld_ = false;
    }
    EraseOne(b.colliders_, &c);
    c.body_ = nullptr;
    c.attached_ = false;
    if (!b.shapeDirty_) {
      b.shapeDirty_ = true;
      dirtyShapes_.push_back(&b);
    }
    if (c.object_) bt_->world.removeCollisionObject(c.object_.get());
    c.object_.reset();
    if (b.body_) b.body_->setCollisionShape(nullptr);
    b.compound_.reset();
    c.shape_.reset();
  } else {
    DetachCollider(c);
  }
  if (c.pending_) EraseOne(pendingColliders_, &c);
  c.pending_ = false;
  if (!ignored_.empty()) {
    for (auto it = ignored_.begin(); it != ignored_.end();) {
      uint64_t k = *it;
      if ((k >> 32) == c.id() || (k & 0xFFFFFFFFu) == c.id())
        it = ignored_.erase(it);
      else
        ++it;
    }
  }
  colliders_[c.index_] = nullptr;
  ++nullColliders_;
  c.registered_ = false;
}

void PhysicsSystem::Remove(RagdollJoint& j) {
  if (!j.registered_) return;
  j.registered_ = false;  // first, so dropping does not queue it again
  DropJoint(j);
  if (j.pending_) EraseOne(pendingJoints_, &j);
  j.pending_ = false;
  joints_[j.index_] = nullptr;
  ++nullJoints_;
}

void PhysicsSystem::ObjectDestroying(GameObject& object) {
  std::vector<Component*> comps = object.components();
  // Joints first (they hold bodies), then bodies (their colliders' pairs end with them).
  for (auto* c : comps)
    if (auto* j = dynamic_cast<RagdollJoint*>(c)) Remove(*j);
  for (auto* c : comps)
    if (auto* b = dynamic_cast<Rigidbody*>(c)) Remove(*b, Removal::Dying);
  for (auto* c : comps)
    if (auto* col = dynamic_cast<Collider*>(c)) Remove(*col, Removal::Dying);
}

// ---------------------------------------------------------------- building

void PhysicsSystem::Flush() {
  if (flushing_) return;
  if (!rebuildAll_ && pendingBodies_.empty() && pendingColliders_.empty() && dirtyShapes_.empty() &&
      (pendingJoints_.empty() || jointsTriedAt_ == bodyChanges_))
    return;
  flushing_ = true;
  auto compact = [](auto& list, size_t& nulls) {
    if (nulls < 64 || nulls * 2 < list.size()) return;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (size_t i = 0; i < list.size(); ++i) list[i]->index_ = i;
    nulls = 0;
  };
  compact(bodies_, nullBodies_);
  compact(colliders_, nullColliders_);
  compact(joints_, nullJoints_);
  if (rebuildAll_) {
    rebuildAll_ = false;
    for (auto* b : bodies_)
      if (b && !b->body_ && !b->pending_) b->pending_ = true, pendingBodies_.push_back(b);
    for (auto* c : colliders_)
      if (c && !c->attached_ && !c->pending_) c->pending_ = true, pendingColliders_.push_back(c);
    for (auto* j : joints_)
      if (j && !j->constraint_ && !j->pending_) j->pending_ = true, pendingJoints_.push_back(j);
  }
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    Rigidbody* b = pendingBodies_[i];
    b->pending_ = false;
    BuildBody(*b);
  }
  pendingBodies_.clear();
  for (size_t i = 0; i < pendingColliders_.size(); ++i) {
    Collider* c = pendingColliders_[i];
    c->pending_ = false;
    AttachCollider(*c);
  }
  pendingColliders_.clear();
  for (size_t i = 0; i < dirtyShapes_.size(); ++i) {
    Rigidbody* b = dirtyShapes_[i];
    if (b->shapeDirty_ && b->registered_ && b->body_) RebuildBody(*b);
  }
  dirtyShapes_.clear();
  // Joints wait until both their bodies are in; they are tried again only once bodies came or
  // went, so a joint waiting for a body that never comes costs queries nothing.
  if (pendingJoints_.empty() || jointsTriedAt_ == bodyChanges_) {
    flushing_ = false;
    return;
  }
  jointsTriedAt_ = bodyChanges_;
  std::vector<RagdollJoint*> waiting;
  for (auto* j : pendingJoints_) {
    if (BuildJoint(*j))
      j->pending_ = false;
    else
      waiting.push_back(j);
  }
  pendingJoints_.swap(waiting);
  flushing_ = false;
}

Rigidbody* PhysicsSystem::NearestBody(Collider& c) const {
  for (GameObject* o = &c.gameObject(); o; o = o->parent())
    if (auto* r = o->GetComponent<Rigidbody>(); r && r->registered_ && r->system_ == this) return r;
  return nullptr;
}

void PhysicsSystem::BuildBody(Rigidbody& b) {
  if (b.body_) return;
  b.tf_ = &b.transform();
  btTransform pose = ObjectPose(b.transform());
  b.motion_ = std::make_unique<btDefaultMotionState>(pose);
  b.compound_ = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo ci(std::max(b.mass_, 1e-4f), b.motion_.get(),
                                              b.compound_.get(), btVector3(1, 1, 1));
  b.body_ = std::make_unique<btRigidBody>(ci);
  b.info_ = ProxyInfo{&b, nullptr, Motion::Dynamic, false, false, true};
  b.body_->setUserPointer(&b.info_);
  // Colliders below it that belonged to a body higher up (or were static) move to it.
  for (auto* c : b.gameObject().GetComponentsInChildren<Collider>(true)) {
    if (!c->registered_ || c->system_ != this || c->body_ == &b || c->pending_) continue;
    if (NearestBody(*c) != &b) continue;
    if (c->attached_) DetachCollider(*c);
    c->pending_ = true;
    pendingColliders_.push_back(c);
  }
  b.shapeDirty_ = true;
  dirtyShapes_.push_back(&b);
}

void PhysicsSystem::AttachCollider(Collider& c) {
  if (c.attached_ || !c.registered_) return;
  Rigidbody* b = NearestBody(c);
  if (b && !b->body_) BuildBody(*b);
  c.attached_ = true;
  c.seenVersion_ = c.transform().version();
  if (b) {
    auto pos = std::lower_bound(b->colliders_.begin(), b->colliders_.end(), &c,
                                [](Collider* x, Collider* y) { return x->id() < y->id(); });
    b->colliders_.insert(pos, &c);
  }
  c.body_ = b;
  if (b && !c.isTrigger_) {
    // A solid part of the body: the shape is built with the body.
    if (!b->shapeDirty_) {
      b->shapeDirty_ = true;
      dirtyShapes_.push_back(b);
    }
    return;
  }
  // An object of its own: a static collider, or a trigger (moving with its body, if any).
  c.shape_ = c.MakeShape(ShapeScale(c), false);
  c.shape_->setUserPointer(&c);
  c.object_ = std::make_unique<btCollisionObject>();
  c.object_->setCollisionShape(c.shape_.get());
  c.object_->setWorldTransform(ColliderPose(c));
  c.object_->setFriction(c.friction_);
  c.object_->setRestitution(c.bounciness_);
  Motion m = b ? b->info_.motion : Motion::Static;
  int flags = m == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT
                                  : btCollisionObject::CF_KINEMATIC_OBJECT;
  if (c.isTrigger_) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Triggers stay awake so sleeping bodies inside them still report.
    c.object_->forceActivationState(DISABLE_DEACTIVATION);
  }
  c.object_->setCollisionFlags(flags);
  JudgeListeners(c);
  c.info_ = ProxyInfo{b, &c, m, c.isTrigger_, c.hearsTriggers_, false};
  c.object_->setUserPointer(&c.info_);
  if (m == Motion::Static && !c.isTrigger_) {
    // Static scenery sleeps: Bullet neither moves it nor recomputes its bounds, and bodies
    // that touch it still collide with it.
    c.object_->forceActivationState(ISLAND_SLEEPING);
    btVector3 mn, mx;
    c.object_->getCollisionShape()->getAabb(c.object_->getWorldTransform(), mn, mx);
    lowestStatic_ = std::min(lowestStatic_, float(mn.y()));
  }
  bt_->world.addCollisionObject(c.object_.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
}

void PhysicsSystem::JudgeListeners(Collider& c) {
  Rigidbody* b = c.body_;
  c.hearsTriggers_ =
      ObjectHears(c.gameObject(), true) || (b && ObjectHears(b->gameObject(), true));
  c.hearsContacts_ =
      ObjectHears(c.gameObject(), false) || (b && ObjectHears(b->gameObject(), false));
}

void PhysicsSystem::JudgeListeners(Rigidbody& b) {
  bool hears = ObjectHears(b.gameObject(), true);
  for (auto* c : b.colliders_) {
    JudgeListeners(*c);
    if (!c->isTrigger_) hears |= c->hearsTriggers_;
  }
  b.info_.hearsTriggers = hears;
}

void PhysicsSystem::RefreshListeners() {
  // Who could hear a trigger changed somewhere: proxies whose flag changed are judged afresh.
  seenListeners_ = world_.listenerChanges();
  for (auto* b : bodies_) {
    if (!b || !b->inWorld_) continue;
    bool before = b->info_.hearsTriggers;
    JudgeListeners(*b);
    if (b->info_.hearsTriggers != before) Rejudge(*b->body_);
  }
  for (auto* c : colliders_) {
    if (!c || !c->object_) continue;
    if (!c->body_) JudgeListeners(*c);
    if (c->info_.hearsTriggers != c->hearsTriggers_) {
      c->info_.hearsTriggers = c->hearsTriggers_;
      Rejudge(*c->object_);
    }
  }
}

void PhysicsSystem::Rejudge(btCollisionObject& o) {
  // Leaving and re-entering the broadphase drops the object's pairs and asks the pairing rule
  // for each overlap again; the object keeps its state otherwise.
  if (!o.getBroadphaseHandle()) return;
  int group = o.getBroadphaseHandle()->m_collisionFilterGroup;
  int mask = o.getBroadphaseHandle()->m_collisionFilterMask;
  if (auto* rb = btRigidBody::upcast(&o)) {
    bt_->world.removeRigidBody(rb);
    bt_->world.addRigidBody(rb, group, mask);
  } else {
    bt_->world.removeCollisionObject(&o);
    bt_->world.addCollisionObject(&o, group, mask);
  }
}

void PhysicsSystem::DetachCollider(Collider& c) {
  if (!c.attached_) return;
  // Judged by how it is attached, not by its flags: a setter may have changed them already.
  bool solidPart = !c.object_ && c.body_;
  if (c.object_) {
    bt_->world.removeCollisionObject(c.object_.get());
    c.object_.reset();
  }
  Rigidbody* b = c.body_;
  c.body_ = nullptr;
  c.attached_ = false;
  if (b) {
    EraseOne(b->colliders_, &c);
    // The body's shape still points at this collider's: rebuild it before the shape goes.
    if (solidPart && b->body_) {
      if (b->inWorld_) {
        bt_->world.removeRigidBody(b->body_.get());
        b->inWorld_ = false;
      }
      b->body_->setCollisionShape(nullptr);
      b->compound_.reset();
      c.shape_.reset();
      if (!b->shapeDirty_) {
        b->shapeDirty_ = true;
        dirtyShapes_.push_back(b);
      }
      if (!flushing_) RebuildBody(*b);
      return;
    }
  }
  c.shape_.reset();
}

void PhysicsSystem::Reattach(Collider& c) {
  if (!c.registered_) return;
  Flush();
  DetachCollider(c);
  if (!c.pending_) {
    c.pending_ = true;
    pendingColliders_.push_back(&c);
  }
  Flush();
}

void PhysicsSystem::RebuildBody(Rigidbody& b) {
  b.shapeDirty_ = false;
  if (!b.body_) return;
  btRigidBody& rb = *b.body_;
  if (b.inWorld_) {
    bt_->world.removeRigidBody(&rb);
    b.inWorld_ = false;
  }
  rb.setCollisionShape(nullptr);
  b.compound_.reset();
  bool dynamic = !b.isKinematic_;
  btTransform bodyPose = ObjectPose(b.transform());
  btTransform toBody = bodyPose.inverse();
  std::vector<Collider*> solid;
  std::vector<btTransform> rel;
  for (auto* c : b.colliders_)
    if (!c->isTrigger_) {
      c->shape_.reset();
      c->shape_ = c->MakeShape(ShapeScale(*c), dynamic);
      c->shape_->setUserPointer(c);
      c->seenVersion_ = c->transform().version();
      solid.push_back(c);
      rel.push_back(toBody * ColliderPose(*c));
    }
  b.movableParts_ = false;
  for (auto* c : solid)
    if (&c->gameObject() != &b.gameObject()) b.movableParts_ = true;
  btCollisionShape* shape = nullptr;
  btVector3 com(0, 0, 0);
  if (solid.size() == 1 && rel[0].getRotation().getAngle() < 1e-4f && !b.movableParts_) {
    // One collider on the body's own object: its shape is the body's, centred on it.
    com = rel[0].getOrigin();
    shape = solid[0]->shape_.get();
    b.info_.collider = solid[0];
  } else {
    b.info_.collider = nullptr;
    // Several parts: a compound about the volume-weighted centre of the parts.
    float total = 0;
    for (size_t i = 0; i < solid.size(); ++i) {
      btVector3 mn, mx;
      solid[i]->shape_->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 e = mx - mn;
      float v = std::max(1e-6f, e.x() * e.y() * e.z());
      com += rel[i].getOrigin() * v;
      total += v;
    }
    if (total > 0) com /= total;
    auto compound = std::make_unique<btCompoundShape>(solid.size() > 8);
    btTransform shift(btQuaternion::getIdentity(), -com);
    for (size_t i = 0; i < solid.size(); ++i)
      compound->addChildShape(shift * rel[i], solid[i]->shape_.get());
    b.compound_ = std::move(compound);
    shape = b.compound_.get();
  }
  b.comOffset_ = ToVec3(com);
  b.info_.empty = solid.empty();
  JudgeListeners(b);
  rb.setCollisionShape(shape);
  if (!solid.empty()) {
    rb.setFriction(solid[0]->friction_);
    rb.setRestitution(solid[0]->bounciness_);
  }
  ApplyMotion(b);
  btTransform w = bodyPose * btTransform(btQuaternion::getIdentity(), com);
  rb.setWorldTransform(w);
  rb.setInterpolationWorldTransform(w);
  b.motion_->setWorldTransform(w);
  if (!b.everBuilt_) {
    b.everBuilt_ = true;
    rb.setLinearVelocity(ToBt(b.velocity_));
    rb.setAngularVelocity(ToBt(b.angularVelocity_));
  }
  bt_->world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inWorld_ = true;
  ++bodyChanges_;
  b.seenVersion_ = b.transform().version();
}

void PhysicsSystem::ApplyMotion(Rigidbody& b) {
  if (!b.body_) return;
  btRigidBody& rb = *b.body_;
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  bool hasSolid = false;
  for (auto* c : b.colliders_) hasSolid |= !c->isTrigger_;
  if (b.isKinematic_) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, btVector3(0, 0, 0));
    // A kinematic body of no solid parts (a held bone: its collider is a trigger riding on
    // it) touches nothing: it sleeps, and the sync places it where its transform is.
    rb.forceActivationState(hasSolid ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    b.info_.motion = Motion::Kinematic;
  } else {
    float m = std::max(b.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (hasSolid && rb.getCollisionShape())
      rb.getCollisionShape()->calculateLocalInertia(m, inertia);
    else
      inertia = btVector3(0.1f, 0.1f, 0.1f) * m;  // a body of no solid parts: a small ball's
    rb.setCollisionFlags(flags);
    rb.setMassProps(m, inertia);
    if (rb.getActivationState() == DISABLE_DEACTIVATION || !rb.isActive())
      rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
    b.info_.motion = Motion::Dynamic;
  }
  rb.updateInertiaTensor();
  rb.setDamping(std::clamp(b.drag_, 0.0f, 1.0f), std::clamp(b.angularDrag_, 0.0f, 1.0f));
  if (b.useGravity_) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(gravity_));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  auto c = b.constraints_;
  using RC = RigidbodyConstraints;
  rb.setLinearFactor(btVector3(Has(c, RC::FreezePositionX) ? 0 : 1,
                               Has(c, RC::FreezePositionY) ? 0 : 1,
                               Has(c, RC::FreezePositionZ) ? 0 : 1));
  bool all = b.freezeRotation_;
  rb.setAngularFactor(btVector3(all || Has(c, RC::FreezeRotationX) ? 0 : 1,
                                all || Has(c, RC::FreezeRotationY) ? 0 : 1,
                                all || Has(c, RC::FreezeRotationZ) ? 0 : 1));
  for (auto* j : b.joints_) UpdateJoint(*j);
  // Triggers riding on the body move the way it does.
  for (auto* col : b.colliders_)
    if (col->object_) {
      col->info_.motion = b.info_.motion;
      int f = col->object_->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT);
      col->object_->setCollisionFlags(f | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
}

void PhysicsSystem::RefreshBody(Rigidbody& b) {
  // Leaving and re-entering the world makes the broadphase ask the pairing rule again.
  if (!b.body_ || !b.inWorld_) return;
  // A triangle mesh turns into its hull when the body turns dynamic (and back): new shapes.
  for (auto* c : b.colliders_)
    if (auto* m = dynamic_cast<MeshCollider*>(c); m && !m->convex() && !m->isTrigger()) {
      RebuildBody(b);
      for (auto* t : b.colliders_)
        if (t->object_) RefreshCollider(*t);
      return;
    }
  bt_->world.removeRigidBody(b.body_.get());
  ApplyMotion(b);
  btTransform w =
      ObjectPose(b.transform()) * btTransform(btQuaternion::getIdentity(), ToBt(b.comOffset_));
  if (b.transform().version() != b.seenVersion_) {
    b.body_->setWorldTransform(w);
    b.body_->setInterpolationWorldTransform(w);
    b.motion_->setWorldTransform(w);
    b.seenVersion_ = b.transform().version();
  }
  bt_->world.addRigidBody(b.body_.get(), btBroadphaseProxy::DefaultFilter,
                          btBroadphaseProxy::AllFilter);
  for (auto* c : b.colliders_)
    if (c->object_) RefreshCollider(*c);
}

void PhysicsSystem::RefreshCollider(Collider& c) {
  if (!c.object_) return;
  bt_->world.removeCollisionObject(c.object_.get());
  bt_->world.addCollisionObject(c.object_.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
}

bool PhysicsSystem::BuildJoint(RagdollJoint& j) {
  if (j.constraint_) return true;
  Rigidbody* a = nullptr;
  for (auto* r : j.gameObject().GetComponents<Rigidbody>())
    if (r->registered_ && r->system_ == this) a = r;
  Rigidbody* b = j.connectedBody_.get();
  if (!a || !a->inWorld_) return false;
  if (b && (!b->registered_ || b->system_ != this || !b->inWorld_)) return false;
  if (b == a) return false;
  Vec3 x = glm::normalize(glm::length(j.axis_) > 1e-6f ? j.axis_ : Vec3(1, 0, 0));
  Vec3 y = j.swingAxis_ - x * glm::dot(j.swingAxis_, x);
  if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  y = glm::normalize(y - x * glm::dot(y, x));
  Vec3 z = glm::cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btTransform local(basis, ToBt(j.anchor_ * j.transform().lossyScale()));
  btTransform frame = ObjectPose(j.transform()) * local;
  btTransform frameA = a->body_->getWorldTransform().inverse() * frame;
  std::unique_ptr<btConeTwistConstraint> c;
  if (b) {
    btTransform frameB = b->body_->getWorldTransform().inverse() * frame;
    c = std::make_unique<btConeTwistConstraint>(*a->body_, *b->body_, frameA, frameB);
  } else {
    c = std::make_unique<btConeTwistConstraint>(*a->body_, frameA);
  }
  auto rad = [](float deg) { return std::max(1.0f, deg) * math::kDeg2Rad; };
  c->setLimit(rad(j.swing1Limit_), rad(j.swing2Limit_), rad(j.twistLimit_));
  j.constraint_ = std::move(c);
  j.bodyA_ = a;
  j.bodyB_ = b;
  a->joints_.push_back(&j);
  if (b) b->joints_.push_back(&j);
  UpdateJoint(j);
  // Pairs between bones the joint brings near each other go.
  Rejudge(*a->body_);
  if (b) Rejudge(*b->body_);
  return true;
}

void PhysicsSystem::UpdateJoint(RagdollJoint& j) {
  // Between held (kinematic) bones a joint has nothing to do, and Bullet's solver pays for
  // every constraint in every island: it joins the world only while one of its bodies moves
  // freely.
  if (!j.constraint_) return;
  bool acting = (j.bodyA_ && !j.bodyA_->isKinematic_) || (j.bodyB_ && !j.bodyB_->isKinematic_);
  if (acting == j.acting_) return;
  if (acting)
    bt_->world.addConstraint(j.constraint_.get(), !j.enableCollision_);
  else
    bt_->world.removeConstraint(j.constraint_.get());
  j.acting_ = acting;
}

void PhysicsSystem::DropJoint(RagdollJoint& j) {
  if (j.constraint_) {
    if (j.acting_) bt_->world.removeConstraint(j.constraint_.get());
    j.acting_ = false;
    j.constraint_.reset();
  }
  if (j.bodyA_) EraseOne(j.bodyA_->joints_, &j);
  if (j.bodyB_) EraseOne(j.bodyB_->joints_, &j);
  j.bodyA_ = j.bodyB_ = nullptr;
  if (j.registered_ && !j.pending_) {
    j.pending_ = true;
    pendingJoints_.push_back(&j);
  }
}

// ---------------------------------------------------------------- pairing

bool PhysicsSystem::ShouldPair(const ProxyInfo& a, const ProxyInfo& b) const {
  if (a.empty || b.empty) return false;          // a body of triggers only: they pair instead
  if (a.body && a.body == b.body) return false;  // parts of one body
  if (a.trigger && b.trigger) return false;
  if (a.trigger || b.trigger) {
    if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    return a.hearsTriggers || b.hearsTriggers;  // nobody would hear the pair otherwise
  }
  if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) return false;
  if (a.body && b.body && Jointed(*a.body, *b.body)) return false;
  if (!ignored_.empty() && a.collider && b.collider && Ignored(*a.collider, *b.collider))
    return false;
  return true;
}

bool PhysicsSystem::Jointed(const Rigidbody& a, const Rigidbody& b) {
  // Bones within two joints of each other overlap at their ends by design; letting them
  // collide makes a ragdoll tremble forever instead of coming to rest.
  auto across = [](const RagdollJoint* j, const Rigidbody* from) -> const Rigidbody* {
    if (j->enableCollision_) return nullptr;
    return j->bodyA_ == from ? j->bodyB_ : j->bodyA_;
  };
  for (const RagdollJoint* j : a.joints_) {
    const Rigidbody* n = across(j, &a);
    if (!n) continue;
    if (n == &b) return true;
    for (const RagdollJoint* k : n->joints_)
      if (across(k, n) == &b) return true;
  }
  return false;
}

bool PhysicsSystem::Ignored(const Collider& a, const Collider& b) const {
  return !ignored_.empty() && ignored_.count(PairKey(a, b));
}

void PhysicsSystem::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  uint64_t key = PairKey(a, b);
  bool changed = ignore ? ignored_.insert(key).second : ignored_.erase(key) > 0;
  if (!changed) return;
  Flush();
  // Their objects re-enter the world so the pair is judged afresh.
  for (Collider* c : {&a, &b}) {
    if (c->system_ != this || !c->attached_) continue;
    if (c->object_)
      RefreshCollider(*c);
    else if (c->body_)
      RefreshBody(*c->body_);
  }
}

bool PhysicsSystem::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return Ignored(a, b);
}

// ---------------------------------------------------------------- stepping

void PhysicsSystem::PhysicsStep(float step) {
  Flush();
  if (world_.listenerChanges() != seenListeners_) RefreshListeners();
  SyncIn();
  bt_->world.stepSimulation(step, 0, step);
  ++steps_;
  SyncOut();
  ScanPairs();
  Deliver();
}

void PhysicsSystem::SyncIn() {
  // Game code moved these transforms since the last step: the bodies follow.
  std::vector<Collider*>& moveOut = moveOut_;
  moveOut.clear();
  for (auto* b : bodies_) {
    if (!b || !b->inWorld_) continue;
    auto v = b->tf_->version();
    if (v != b->seenVersion_) {
      b->seenVersion_ = v;
      btTransform pose = ObjectPose(*b->tf_);
      // Kept for the triggers riding on its object, which moved with it.
      b->syncedPosition_ = ToVec3(pose.getOrigin());
      b->syncedRotation_ = ToQuat(pose.getRotation());
      b->syncedAt_ = steps_;
      btTransform w = pose * btTransform(btQuaternion::getIdentity(), ToBt(b->comOffset_));
      btRigidBody& rb = *b->body_;
      if (b->isKinematic_) {
        b->motion_->setWorldTransform(w);  // Bullet derives the push speed from the move
        if (!rb.isActive()) {
          rb.setWorldTransform(w);
          rb.setInterpolationWorldTransform(w);
        }
      } else {
        rb.setWorldTransform(w);
        rb.setInterpolationWorldTransform(w);
        b->motion_->setWorldTransform(w);
        if (b->fallen_) {
          // Brought back from below the level: it takes part again.
          b->fallen_ = false;
          rb.forceActivationState(ACTIVE_TAG);
        }
        rb.activate(true);
        bt_->world.updateSingleAabb(&rb);
      }
    }
    if (b->movableParts_ && b->compound_) {
      bool moved = false;
      for (auto* c : b->colliders_)
        if (!c->isTrigger_ && c->transform().version() != c->seenVersion_) moved = true;
      if (moved)
        for (auto* c : b->colliders_)
          if (!c->isTrigger_ && NearestBody(*c) != b) moved = false, moveOut.push_back(c);
      if (moved) {
        btTransform toBody =
            (ObjectPose(*b->tf_) * btTransform(btQuaternion::getIdentity(), ToBt(b->comOffset_)))
                .inverse();
        auto* compound = static_cast<btCompoundShape*>(b->compound_.get());
        int i = 0;
        for (auto* c : b->colliders_) {
          if (c->isTrigger_) continue;
          c->seenVersion_ = c->transform().version();
          compound->updateChildTransform(i++, toBody * ColliderPose(*c), false);
        }
        compound->recalculateLocalAabb();
      }
    }
  }
  for (auto* c : colliders_) {
    if (!c || !c->object_) continue;
    auto v = c->transform().version();
    if (v == c->seenVersion_) continue;
    c->seenVersion_ = v;
    // A rider on its body's own object cannot change bodies; others are checked as they move.
    bool onBodyObject = c->body_ && &c->body_->gameObject() == &c->gameObject();
    if (!onBodyObject && NearestBody(*c) != c->body_) {
      moveOut.push_back(c);
      continue;
    }
    if (onBodyObject && c->body_->syncedAt_ == steps_ && c->body_->seenVersion_ == v)
      c->object_->setWorldTransform(
          ColliderPose(*c, ToBt(c->body_->syncedPosition_, c->body_->syncedRotation_)));
    else
      c->object_->setWorldTransform(ColliderPose(*c));
    // Awake objects have their bounds recomputed by the step itself.
    if (!c->object_->isActive()) bt_->world.updateSingleAabb(c->object_.get());
  }
  // Colliders moved under another body (or out from under theirs) change bodies.
  for (size_t i = 0; i < moveOut.size(); ++i) Reattach(*moveOut[i]);
  moveOut.clear();
}

void PhysicsSystem::WritePose(Rigidbody& b) {
  btTransform w =
      b.body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -ToBt(b.comOffset_));
  b.tf_->SetPositionAndRotation(ToVec3(w.getOrigin()), ToQuat(w.getRotation()));
  b.seenVersion_ = b.tf_->version();
  if (b.movableParts_)
    for (auto* c : b.colliders_) c->seenVersion_ = c->transform().version();
}

void PhysicsSystem::SyncOut() {
  // Awake dynamic bodies write their pose back. A write moves the children of the object
  // too, so a body whose transform changed under it (a bone below a written bone) is written
  // again until none changed.
  // With nothing static in the world there is no level to fall out of.
  float floor = std::isfinite(lowestStatic_) ? lowestStatic_ - kFallDepth
                                             : -std::numeric_limits<float>::infinity();
  for (auto* b : bodies_) {
    if (!b || !b->inWorld_ || b->isKinematic_) continue;
    if (!b->body_->isActive() && b->tf_->version() == b->seenVersion_) continue;
    if (b->body_->isActive() && b->body_->getWorldTransform().getOrigin().y() < floor) Fall(*b);
    WritePose(*b);
  }
  for (int pass = 0; pass < 16; ++pass) {
    bool again = false;
    for (auto* b : bodies_) {
      if (!b || !b->inWorld_ || b->isKinematic_) continue;
      if (b->tf_->version() != b->seenVersion_) {
        WritePose(*b);
        again = true;
      }
    }
    if (!again) break;
  }
}

void PhysicsSystem::Fall(Rigidbody& b) {
  // Far below everything static it can only fall on forever: it leaves the simulation where
  // it is (game code that moves it back brings it in again).
  btRigidBody& rb = *b.body_;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.forceActivationState(DISABLE_SIMULATION);
  b.fallen_ = true;
  ++fallenEver_;
}

size_t PhysicsSystem::dynamicBodies() const {
  size_t n = 0;
  for (auto* b : bodies_) n += b && b->inWorld_ && !b->isKinematic_;
  return n;
}

size_t PhysicsSystem::awakeBodies() const {
  size_t n = 0;
  for (auto* b : bodies_) n += b && b->inWorld_ && !b->isKinematic_ && b->body_->isActive();
  return n;
}

size_t PhysicsSystem::fallenBodies() const {
  size_t n = 0;
  for (auto* b : bodies_)
    n += b && b->fallen_ && b->inWorld_ && b->body_->getActivationState() == DISABLE_SIMULATION;
  return n;
}

void PhysicsSystem::ScanPairs() {
  scanned_.clear();
  btDispatcher& d = bt_->dispatcher;
  int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;  // boxes overlap, shapes do not
    const btManifoldPoint& p0 = m->getContactPoint(0);
    Collider* c0 = ColliderOf(m->getBody0(), p0.m_index0);
    Collider* c1 = ColliderOf(m->getBody1(), p0.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    Touch t;
    int deepest = 0;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      t.impulse += p.getAppliedImpulse();
      if (p.getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
    }
    const btManifoldPoint& p = m->getContactPoint(deepest);
    t.point = ToVec3(p.getPositionWorldOnB());
    Vec3 normal = ToVec3(p.m_normalWorldOnB);  // from body 1 towards body 0
    if (c0->id() < c1->id()) {
      t.a = c0, t.b = c1, t.normal = normal;
    } else {
      t.a = c1, t.b = c0, t.normal = -normal;
    }
    t.trigger = c0->isTrigger_ || c1->isTrigger_;
    t.points = np;
    scanned_.push_back(t);
  }
  std::sort(scanned_.begin(), scanned_.end());
  // Compound pairs may give one pair several manifolds: merge them.
  size_t w = 0;
  for (size_t r = 0; r < scanned_.size(); ++r) {
    if (w > 0 && scanned_[w - 1].SamePair(scanned_[r])) {
      scanned_[w - 1].impulse += scanned_[r].impulse;
      scanned_[w - 1].points += scanned_[r].points;
    } else {
      scanned_[w++] = scanned_[r];
    }
  }
  scanned_.resize(w);

  // Diff with the last step: ends first, then begins and stays in pair order.
  events_.clear();
  std::vector<Event>& later = later_;
  later.clear();
  size_t i = 0, j = 0;
  std::vector<Touch>& next = next_;
  next.clear();
  auto end = [&](const Touch& old) {
    if (old.dead || !old.announced) return;
    Event e;
    e.kind = Event::End;
    e.ended = old;
    events_.push_back(e);
  };
  while (i < touching_.size() || j < scanned_.size()) {
    if (i < touching_.size() && touching_[i].dead) {
      ++i;
      continue;
    }
    if (j >= scanned_.size() || (i < touching_.size() && touching_[i] < scanned_[j])) {
      end(touching_[i++]);
    } else if (i >= touching_.size() || scanned_[j] < touching_[i]) {
      next.push_back(scanned_[j++]);
      later.push_back({Event::Begin, next.size() - 1, {}, false});
    } else {
      Touch t = scanned_[j++];
      t.announced = touching_[i++].announced;
      next.push_back(t);
      later.push_back({t.announced ? Event::Stay : Event::Begin, next.size() - 1, {}, false});
    }
  }
  touching_.swap(next);
  events_.insert(events_.end(), later.begin(), later.end());
  later.clear();
}

void PhysicsSystem::Deliver() {
  for (deliveryCursor_ = 0; deliveryCursor_ < events_.size(); ++deliveryCursor_) {
    Event& e = events_[deliveryCursor_];
    if (e.dead) continue;
    size_t cursor = deliveryCursor_;
    if (e.kind == Event::End) {
      Touch t = e.ended;
      auto gone = [&] { return cursor >= events_.size() || events_[cursor].dead; };
      DeliverTouch(t, Event::End, gone, nullptr);
    } else {
      size_t idx = e.index;
      if (idx >= touching_.size() || touching_[idx].dead) continue;
      if (e.kind == Event::Begin) touching_[idx].announced = true;
      Touch t = touching_[idx];
      auto gone = [&] {
        return cursor >= events_.size() || events_[cursor].dead || idx >= touching_.size() ||
               touching_[idx].dead;
      };
      DeliverTouch(t, e.kind, gone, nullptr);
    }
  }
  events_.clear();
  deliveryCursor_ = 0;
}

template <class Gone>
void PhysicsSystem::DeliverTouch(const Touch& t, int kind, const Gone& gone,
                                 const Collider* skipSide) {
  static const char* const kContactNames[] = {"OnContactBegin", "OnContactStay", "OnContactEnd"};
  static const char* const kTriggerNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  auto velocityOf = [](const Collider* c) {
    Rigidbody* r = c->body_;
    return r && r->body_ ? ToVec3(r->body_->getLinearVelocity()) : Vec3(0);
  };
  for (int side = 0; side < 2; ++side) {
    if (gone()) return;
    Collider* self = side == 0 ? t.a : t.b;
    Collider* other = side == 0 ? t.b : t.a;
    if (self == skipSide) continue;
    Contact contact;
    contact.collider = other;
    contact.gameObject = &other->gameObject();
    contact.rigidbody = other->body_;
    contact.thisCollider = self;
    contact.point = t.point;
    contact.normal = side == 0 ? t.normal : -t.normal;
    contact.relativeVelocity = velocityOf(self) - velocityOf(other);
    contact.impulse = t.impulse;
    contact.pointCount = t.points;
    GameObject* targets[2] = {&self->gameObject(), nullptr};
    if (self->body_ && &self->body_->gameObject() != targets[0])
      targets[1] = &self->body_->gameObject();
    bool judged = world_.listenerChanges() == seenListeners_;
    if (judged && !(t.trigger ? self->hearsTriggers_ : self->hearsContacts_)) continue;
    for (GameObject* o : targets) {
      if (!o || gone()) continue;
      Ref<GameObject> alive(o);
      // Handlers may add or remove components: walk a copy, kept on a stack of scratch lists
      // since a handler may end pairs (and deliver) in turn.
      size_t from = hearers_.size();
      for (Component* c : o->components())
        if (Hears(*c, t.trigger)) hearers_.push_back(c);
      size_t to = hearers_.size();
      for (size_t k = from; k < to; ++k) {
        Component* c = hearers_[k];
        if (!alive || gone()) break;
        if (!Hears(*c, t.trigger) || c->destroyed() || !c->isActiveAndEnabled()) continue;
        const char* what = t.trigger ? kTriggerNames[kind] : kContactNames[kind];
        world_.Guard(what, c, [&] {
          if (t.trigger) {
            if (kind == Event::Begin)
              c->OnTriggerEnter(*other);
            else if (kind == Event::Stay)
              c->OnTriggerStay(*other);
            else
              c->OnTriggerExit(*other);
          } else {
            if (kind == Event::Begin)
              c->OnContactBegin(contact);
            else if (kind == Event::Stay)
              c->OnContactStay(contact);
            else
              c->OnContactEnd(contact);
          }
        });
      }
      hearers_.resize(from);
    }
  }
}

void PhysicsSystem::EndPairsOf(Collider& c, Removal how) {
  // Ends are delivered here, while both colliders still exist; the pair is then forgotten.
  const Collider* skip = how == Removal::Dying ? &c : nullptr;
  for (size_t i = 0; i < touching_.size(); ++i) {
    Touch& t = touching_[i];
    if (t.dead || (t.a != &c && t.b != &c)) continue;
    t.dead = true;
    if (!t.announced || how == Removal::Silent) continue;
    Touch copy = t;
    auto gone = [] { return false; };
    DeliverTouch(copy, Event::End, gone, skip);
  }
  for (size_t i = deliveryCursor_; i < events_.size(); ++i) {
    Event& e = events_[i];
    if (e.dead || e.kind != Event::End || (e.ended.a != &c && e.ended.b != &c)) continue;
    e.dead = true;
    if (how == Removal::Silent) continue;
    Touch copy = e.ended;
    auto gone = [] { return false; };
    DeliverTouch(copy, Event::End, gone, skip);
  }
}

size_t PhysicsSystem::touchingPairs() const {
  size_t n = 0;
  for (auto& t : touching_) n += !t.dead;
  return n;
}

// ---------------------------------------------------------------- queries

namespace {

struct LayerRay final : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  bool triggers;
  Collider* best = nullptr;
  btVector3 normal{0, 1, 0};
  LayerRay(uint32_t m, bool t) : mask(m), triggers(t) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* info = o ? static_cast<const ProxyInfo*>(o->getUserPointer()) : nullptr;
    if (!info) return false;
    if (info->trigger && !triggers) return false;
    if (info->collider) return LayerIn(*info->collider, mask);
    return true;  // a compound body: its parts are judged one by one
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    auto* info = static_cast<const ProxyInfo*>(r.m_collisionObject->getUserPointer());
    Collider* c = info ? info->collider : nullptr;
    if (!c) {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      c = ColliderOf(r.m_collisionObject, child);
      if (!c || !LayerIn(*c, mask)) return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = c;
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct BoxQuery final : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*> found;
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                            float maxDistance, uint32_t layerMask) {
  float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
  Flush();
  float reach = std::min(maxDistance, kMaxRayLength);
  Vec3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  LayerRay cb(layerMask, queriesHitTriggers);
  bt_->world.rayTest(from, to, cb);
  if (!cb.best) return false;
  hit = RaycastHit{};
  hit.collider = cb.best;
  hit.gameObject = &cb.best->gameObject();
  hit.rigidbody = cb.best->body_;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &cb.best->transform();
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(ToVec3(cb.normal));
  return true;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius,
                                                    uint32_t layerMask) {
  std::vector<Collider*> out;
  if (!(radius >= 0)) return out;
  Flush();
  btVector3 c = ToBt(center), r(radius, radius, radius);
  BoxQuery q;
  bt_->broadphase.aabbTest(c - r, c + r, q);
  auto consider = [&](Collider* col, const btCollisionShape& shape, const btTransform& pose) {
    if (!col || !LayerIn(*col, layerMask)) return;
    if (col->isTrigger_ && !queriesHitTriggers) return;
    if (DistanceToShape(shape, pose, c) <= radius) out.push_back(col);
  };
  for (auto* o : q.found) {
    auto* info = static_cast<const ProxyInfo*>(o->getUserPointer());
    if (!info) continue;
    if (info->collider) {
      consider(info->collider, *o->getCollisionShape(), o->getWorldTransform());
    } else if (o->getCollisionShape() && o->getCollisionShape()->isCompound()) {
      auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        auto* child = compound->getChildShape(i);
        consider(static_cast<Collider*>(child->getUserPointer()), *child,
                 o->getWorldTransform() * compound->getChildTransform(i));
      }
    }
  }
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace fw
