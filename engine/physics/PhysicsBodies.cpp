// The physics system's bodies and colliders: registration as components are enabled, and the
// Bullet bodies, shapes, collision objects and joints built from them.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsPairs.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

using namespace physics_detail;

namespace {

// Keeps the Bullet world in step with the enabled bodies, colliders and joints. Add only registers
// and queues; Flush builds in a fixed order, bodies, colliders, dirty body shapes and then joints,
// since each stage relies on the ones before it. A solid collider under a body becomes part of
// that body's shape, while a static collider or a trigger gets a collision object of its own.
// Remove works at once and queues again whatever leaned on the thing removed. The registered_ flag
// makes repeated Add and Remove calls harmless, and pending_ marks what still waits in a queue.
template <class T>
void EraseOne(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

}  // namespace

// Nothing reaches Bullet until the next Flush. index_ records the body's slot in bodies_, so that
// Remove can clear it without a search.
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
  // The joint may link two bodies that are in already, with no body change to come. Raising the
  // count makes it differ from jointsTriedAt_, so the next Flush tries the joint.
  ++bodyChanges_;
}

void PhysicsSystem::Remove(Rigidbody& b, Removal how) {
  if (!b.registered_) return;
  LeaveRestGroup(b);
  if (frozenBodies_ && b.body_ && b.inWorld_) ThawTouching(b.body_.get());
  if (how != Removal::Silent) {
    std::vector<Collider*> parts = b.colliders_;
    for (auto* c : parts) EndPairsOf(*c, how);
  }
  RemoveFromWorld(b);
  ForgetRejudge(b);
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
  Pay(b);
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
  if (frozenBodies_) {
    // Frozen bodies lying on it take part again.
    if (c.object_)
      ThawTouching(c.object_.get());
    else if (c.body_ && c.body_->inWorld_)
      ThawTouching(c.body_->body_.get());
  }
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
  ForgetRejudge(c);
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

// Takes an object's parts out while all its components still exist. A later Remove for the same
// component finds registered_ false and returns.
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
  // Building reads and writes bodies' poses: every owed pose is taken first.
  PayAll();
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

// Starts at the collider's own object. A body that is disabled or was removed is no longer
// registered, so the search passes over it to the next one up.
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
  // Bullet takes a mass of zero to mean static, so the mass has a small floor.
  btRigidBody::btRigidBodyConstructionInfo ci(std::max(b.mass_, 1e-4f), b.motion_.get(),
                                              b.compound_.get(), btVector3(1, 1, 1));
  b.body_ = std::make_unique<btRigidBody>(ci);
  b.info_ = ProxyInfo{&b, nullptr, Motion::Dynamic, false, false, true};
  b.body_->setUserPointer(&b.info_);
  // Colliders below it that belonged to a body higher up (or were static) move to it.
  for (auto* c : b.gameObject().GetComponentsInChildren<Collider>(true)) {
    // A collider already waiting is skipped, since it will look up its nearest body when its turn
    // comes.
    if (!c->registered_ || c->system_ != this || c->body_ == &b || c->pending_) continue;
    // A body closer to the collider keeps it, even though the collider is also below this one.
    if (NearestBody(*c) != &b) continue;
    if (c->attached_) DetachCollider(*c);
    c->pending_ = true;
    pendingColliders_.push_back(c);
  }
  b.shapeDirty_ = true;
  dirtyShapes_.push_back(&b);
}

void PhysicsSystem::AttachCollider(Collider& c) {
  // A collider may be queued a second time by BuildBody while it is being attached; the second
  // turn ends here.
  if (c.attached_ || !c.registered_) return;
  Rigidbody* b = NearestBody(c);
  if (b && !b->body_) BuildBody(*b);
  c.attached_ = true;
  c.seenVersion_ = c.transform().version();
  if (b) {
    // Keeps the list in creation order: id 6 goes between 4 and 9. The first solid collider, whose
    // friction and bounciness the body takes, then does not depend on the order of enabling.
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
  // A body built in this same flush still carries its provisional motion here. ApplyMotion
  // corrects the trigger when the body is rebuilt.
  Motion m = b ? b->info_.motion : Motion::Static;
  // A trigger riding on a body is kinematic even when the body is dynamic: it has to follow, not
  // be pushed by the solver.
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
  // The flags and the info must be complete before the object enters the world, since the pairing
  // hook reads them through this pointer.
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
      // Within a flush the dirty list is worked through later. Outside one the body is rebuilt
      // now, so that it is not left out of the world without a shape.
      if (!flushing_) RebuildBody(*b);
      return;
    }
  }
  c.shape_.reset();
}

void PhysicsSystem::Reattach(Collider& c) {
  if (!c.registered_) return;
  Flush();
  // Its body is built again once, by the flush below, not also as the part leaves it.
  flushing_ = true;
  DetachCollider(c);
  flushing_ = false;
  if (!c.pending_) {
    c.pending_ = true;
    pendingColliders_.push_back(&c);
  }
  Flush();
}

void PhysicsSystem::RebuildBody(Rigidbody& b) {
  Pay(b);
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
      // A part on the body's own object sits at its centre, unrotated, by construction; worked
      // out through the poses, rounding would leave it turned by a hair and make the body a
      // compound of one (which costs Bullet a compound's pairing at every contact).
      if (&c->gameObject() == &b.gameObject())
        rel.push_back(btTransform(btQuaternion::getIdentity(),
                                  ToBt(c->center() * c->transform().lossyScale())));
      else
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
  ForgetRejudge(b);  // entering the world judged its pairs
  ++bodyChanges_;
  b.seenVersion_ = b.transform().version();
}

void PhysicsSystem::ApplyMotion(Rigidbody& b) {
  if (!b.body_) return;
  Pay(b);                  // its pose first: Bullet reads an awake body's
  if (b.frozen_) Thaw(b);  // a body changed by code is no longer at rest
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
  // Its motion changes at once; leaving and re-entering the broadphase (before the next step)
  // makes it ask the pairing rule again.
  if (!b.body_ || !b.inWorld_) return;
  Pay(b);
  // A triangle mesh turns into its hull when the body turns dynamic (and back): new shapes.
  for (auto* c : b.colliders_)
    if (auto* m = dynamic_cast<MeshCollider*>(c); m && !m->convex() && !m->isTrigger()) {
      RebuildBody(b);
      for (auto* t : b.colliders_)
        if (t->object_) RefreshCollider(*t);
      return;
    }
  ApplyMotion(b);
  btTransform w = Shifted(ObjectPose(b.transform()), ToBt(b.comOffset_));
  if (b.transform().version() != b.seenVersion_) {
    b.body_->setWorldTransform(w);
    b.body_->setInterpolationWorldTransform(w);
    b.motion_->setWorldTransform(w);
    b.seenVersion_ = b.transform().version();
  }
  // Its pairs and its riding triggers' are judged afresh before the next step.
  RejudgeLater(b);
  for (auto* c : b.colliders_)
    if (c->object_) RejudgeLater(*c);
}

// Taking the object out and adding it again drops its pairs, so the pairing rule is asked afresh
// with the current info.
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
  Pay(*a);
  if (b) Pay(*b);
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
  // Pairs between bones the joint brings near each other go (before the next step).
  RejudgeLater(*a);
  if (b) RejudgeLater(*b);
  return true;
}

void PhysicsSystem::UpdateJoint(RagdollJoint& j) {
  // Between held (kinematic) or frozen bones a joint has nothing to do, and Bullet's solver pays
  // for every constraint in every island: it joins the world only while one of its bodies moves
  // freely.
  if (!j.constraint_) return;
  auto moves = [](const Rigidbody* b) { return b && !b->isKinematic_ && !b->frozen_; };
  bool acting = moves(j.bodyA_) || moves(j.bodyB_);
  if (acting == j.acting_) return;
  // The solver reads the poses of both bodies of a joint that acts.
  if (acting && j.bodyA_) Pay(*j.bodyA_);
  if (acting && j.bodyB_) Pay(*j.bodyB_);
  if (acting)
    bt_->world.addConstraint(j.constraint_.get(), !j.enableCollision_);
  else
    bt_->world.removeConstraint(j.constraint_.get());
  j.acting_ = acting;
}

// Frees the constraint and unlinks the joint from both bodies. A joint that is still registered
// goes back in the queue, to be rebuilt once its bodies are in again.
void PhysicsSystem::DropJoint(RagdollJoint& j) {
  if (j.constraint_) {
    // Only an acting joint is in the Bullet world, and it has to leave before it is freed.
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

}  // namespace fw
