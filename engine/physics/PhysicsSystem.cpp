// The physics system's world and stepping: one Bullet world per level, the sync of poses in
// and out around each step, and bodies that fall out of the level.
#include "engine/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/FiniteCheck.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsPairs.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

using namespace physics_detail;

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  InstallChildPairFilter();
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
}

PhysicsSystem* PhysicsSystem::Of(World& world) {
  return world.GetSystem<PhysicsSystem>();
}

void PhysicsSystem::BuildBullet() {
  bt_ = std::make_unique<Bullet>();
  bt_->filter.system = this;
  bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
  bt_->dispatcher.setNearCallback(&ExactBoundsNearCallback);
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
  for (auto* b : rejudgeBodies_)
    if (b) b->rejudge_ = false;
  for (auto* c : rejudgeColliders_)
    if (c) c->rejudge_ = false;
  rejudgeBodies_.clear();
  rejudgeColliders_.clear();
  touching_.clear();
  scanned_.clear();
  for (auto& e : events_) e.dead = true;
  ignored_.clear();
  for (auto* b : bodies_)
    if (b) b->fallen_ = b->frozen_ = false, b->restGroup_ = -1;
  restGroups_.clear();
  thawing_.clear();
  frozenBodies_ = 0;
  fallenEver_ = 0;
  for (auto& entry : bt_->owed)
    if (entry.first) entry.first->owed_ = -1;
  bt_.reset();
  BuildBullet();
  rebuildAll_ = true;
}

void PhysicsSystem::PhysicsStep(float step) {
  Flush();
  if (world_.listenerChanges() != seenListeners_) RefreshListeners();
  SyncIn();
  if (!rejudgeBodies_.empty() || !rejudgeColliders_.empty()) RejudgeNow();
  bt_->world.stepSimulation(step, 0, step);
  ++steps_;
  SyncOut();
  if (!restGroups_.empty()) Settle(step);
  ScanPairs();
  Deliver();
}

bool PhysicsSystem::FinitePose(const Component& who, const btTransform& pose, bool& warned) {
  return FinitePose(who, pose.getOrigin(), pose.getRotation(), warned);
}

bool PhysicsSystem::FinitePose(const Component& who, const btVector3& o, const btQuaternion& q,
                               bool& warned) {
  // Checked here first: every held bone passes through at every step, and the check that logs
  // is out of line.
  // A sum of every number times zero is zero when they all are finite, and not a number
  // otherwise.
  btScalar zero = o.x() * 0 + o.y() * 0 + o.z() * 0 + q.x() * 0 + q.y() * 0 + q.z() * 0 + q.w() * 0;
  if (zero == 0) return true;
  return physics_detail::CheckFinite(who, "a move of its object",
                                     {float(o.x()), float(o.y()), float(o.z()), float(q.x()),
                                      float(q.y()), float(q.z()), float(q.w())},
                                     warned);
}

bool PhysicsSystem::MayOwe(const Rigidbody& b) {
  if (!b.isKinematic_ || b.body_->isActive()) return false;
  for (const RagdollJoint* j : b.joints_)
    if (j->acting_) return false;
  return true;
}

void PhysicsSystem::Owe(const Rigidbody& b, const btTransform& pose) {
  if (b.owed_ >= 0) {
    bt_->owed[size_t(b.owed_)].second = pose;
    return;
  }
  b.owed_ = int(bt_->owed.size());
  bt_->owed.emplace_back(&b, pose);
}

void PhysicsSystem::Pay(const Rigidbody& b) {
  if (b.owed_ < 0) return;
  auto& entry = bt_->owed[size_t(b.owed_)];
  entry.first = nullptr;
  ++bt_->owedHoles;
  b.owed_ = -1;
  if (!b.body_ || !b.motion_) return;
  // What the sync would have written at once.
  btTransform w = Shifted(entry.second, ToBt(b.comOffset_));
  b.motion_->setWorldTransform(w);
  b.body_->setWorldTransform(w);
  b.body_->setInterpolationWorldTransform(w);
}

void PhysicsSystem::PayAll() {
  for (auto& entry : bt_->owed)
    if (entry.first) Pay(*entry.first);
  bt_->owed.clear();
  bt_->owedHoles = 0;
}

void PhysicsSystem::SyncIn() {
  // Game code moved these transforms since the last step: the bodies follow.
  std::vector<Collider*>& moveOut = moveOut_;
  moveOut.clear();
  if (bt_->owedHoles > 64 && bt_->owedHoles * 2 > bt_->owed.size()) {
    auto& owed = bt_->owed;
    owed.erase(std::remove_if(owed.begin(), owed.end(), [](auto& e) { return !e.first; }),
               owed.end());
    for (size_t i = 0; i < owed.size(); ++i) owed[i].first->owed_ = int(i);
    bt_->owedHoles = 0;
  }
  for (auto* b : bodies_) {
    if (!b || !b->inWorld_) continue;
    auto v = b->tf_->version();
    if (v != b->seenVersion_) {
      b->seenVersion_ = v;
      btTransform pose = ObjectPose(*b->tf_);
      // The rotation read back from the pose once, for the check and for the riders.
      btQuaternion turn = pose.getRotation();
      // A move to a place that is not a number leaves the body where it last was.
      if (!FinitePose(*b, pose.getOrigin(), turn, b->warnedNotFinite_)) continue;
      // Kept for the triggers riding on its object, which moved with it.
      b->syncedPosition_ = ToVec3(pose.getOrigin());
      b->syncedRotation_ = ToQuat(turn);
      b->syncedAt_ = steps_;
      btRigidBody& rb = *b->body_;
      if (MayOwe(*b)) {
        // A held bone: its Bullet body takes the pose when something reads it.
        Owe(*b, pose);
      } else if (b->isKinematic_) {
        btTransform w = Shifted(pose, ToBt(b->comOffset_));
        b->motion_->setWorldTransform(w);  // Bullet derives the push speed from the move
        if (!rb.isActive()) {
          rb.setWorldTransform(w);
          rb.setInterpolationWorldTransform(w);
        }
      } else {
        btTransform w = Shifted(pose, ToBt(b->comOffset_));
        if (b->frozen_) Thaw(*b);  // moved by code: it takes part again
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
      // The triggers riding on its own object move with it now, while its pose is at hand (the
      // loop over the colliders below finds them up to date).
      for (auto* c : b->colliders_) {
        if (!c->object_ || c->seenVersion_ == v || &c->gameObject() != &b->gameObject()) continue;
        c->seenVersion_ = v;
        c->object_->setWorldTransform(
            ColliderPose(*c, ToBt(b->syncedPosition_, b->syncedRotation_)));
        if (!c->object_->isActive()) bt_->world.updateSingleAabb(c->object_.get());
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
        btTransform toBody = Shifted(ObjectPose(*b->tf_), ToBt(b->comOffset_)).inverse();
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
    if (onBodyObject && c->body_->syncedAt_ == steps_ && c->body_->seenVersion_ == v) {
      c->object_->setWorldTransform(
          ColliderPose(*c, ToBt(c->body_->syncedPosition_, c->body_->syncedRotation_)));
    } else {
      btTransform pose = ColliderPose(*c);
      if (!FinitePose(*c, pose, c->warnedNotFinite_)) continue;
      c->object_->setWorldTransform(pose);
    }
    // Awake objects have their bounds recomputed by the step itself.
    if (!c->object_->isActive()) bt_->world.updateSingleAabb(c->object_.get());
    // What lay frozen on a static collider moved by code falls or rides again.
    if (!c->body_ && frozenBodies_) ThawTouching(c->object_.get());
  }
  // Colliders moved under another body (or out from under theirs) change bodies.
  for (size_t i = 0; i < moveOut.size(); ++i) Reattach(*moveOut[i]);
  moveOut.clear();
}

void PhysicsSystem::WritePose(Rigidbody& b) {
  btTransform w = Shifted(b.body_->getWorldTransform(), -ToBt(b.comOffset_));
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

}  // namespace fw
