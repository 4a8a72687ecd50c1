// Bodies that come to rest together: a knocked-out ragdoll lying still is frozen in place,
// apart from the pile it lies in, and thawed when something hits it hard.
//
// Bullet sleeps a whole touching island at once, so one trembling body keeps a pile of bodies
// awake. A frozen body is a sleeping body of no mass to Bullet (as a held bone is): it joins no
// island, leaves the solver, and its joints leave the world. To the layer it stays dynamic, so
// the pairing rule, contacts and triggers go on as before (a frozen body's contacts stay as
// they were when it froze).
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RagdollJoint.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

using namespace physics_detail;

namespace {

Rigidbody* BodyOf(const btCollisionObject* o) {
  auto* info = o ? static_cast<const ProxyInfo*>(o->getUserPointer()) : nullptr;
  return info ? info->body : nullptr;
}

}  // namespace

void PhysicsSystem::RestTogether(const std::vector<Rigidbody*>& bodies) {
  int g = -1;
  for (size_t i = 0; i < restGroups_.size(); ++i)
    if (restGroups_[i].bodies.empty()) {
      g = int(i);
      break;
    }
  if (g < 0) {
    g = int(restGroups_.size());
    restGroups_.emplace_back();
  }
  for (Rigidbody* b : bodies) {
    if (!b || b->system_ != this || !b->registered_) continue;
    LeaveRestGroup(*b);
    b->restGroup_ = g;
    restGroups_[size_t(g)].bodies.push_back(b);
  }
  RestGroup& r = restGroups_[size_t(g)];
  r.slowFor = r.settledFor = 0;
  r.landedFor = -1;
  r.frozen = false;
  // Its bodies no longer pair with each other: pairs found before they joined go now.
  btOverlappingPairCache* pairs = bt_->world.getPairCache();
  for (size_t i = 0; i < r.bodies.size(); ++i) {
    Rigidbody* a = r.bodies[i];
    if (!a->inWorld_ || !a->body_->getBroadphaseHandle()) continue;
    for (size_t k = i + 1; k < r.bodies.size(); ++k) {
      Rigidbody* b = r.bodies[k];
      if (!b->inWorld_ || !b->body_->getBroadphaseHandle()) continue;
      pairs->removeOverlappingPair(a->body_->getBroadphaseHandle(), b->body_->getBroadphaseHandle(),
                                   &bt_->dispatcher);
    }
  }
}

void PhysicsSystem::LeaveRestGroup(Rigidbody& b) {
  if (b.restGroup_ < 0) return;
  ThawGroup(b.restGroup_);
  auto& list = restGroups_[size_t(b.restGroup_)].bodies;
  list.erase(std::remove(list.begin(), list.end(), &b), list.end());
  b.restGroup_ = -1;
}

bool PhysicsSystem::frozen(const Rigidbody& b) const {
  return b.frozen_;
}

void PhysicsSystem::Settle(float step) {
  // Run after the poses are written: a body freezes where its last step left it.
  const float speed2 = kRestSpeed * kRestSpeed, spin2 = kRestSpin * kRestSpin;
  const float settle2 = kSettleSpeed * kSettleSpeed, settleSpin2 = kSettleSpin * kSettleSpin;
  for (RestGroup& r : restGroups_) {
    if (r.frozen || r.bodies.empty()) continue;
    if (r.landedFor >= 0) r.landedFor += step;
    if (r.landedFor >= kLandedRest) {
      // Nothing else stops a capsule rolling in place (a limb twisting about its own length
      // rocked for two seconds on a floor): a landed group turns against a heavier drag. A thaw
      // puts the bodies' own drag back until the next step here.
      for (Rigidbody* b : r.bodies)
        if (b->body_ && b->body_->getAngularDamping() < kLandedSpinDrag)
          b->body_->setDamping(b->body_->getLinearDamping(), kLandedSpinDrag);
    }
    bool free = r.heldUpAt < steps_ - 1;
    bool slow = free, settled = free;
    for (Rigidbody* b : r.bodies) {
      if (!settled) break;
      if (!b->inWorld_ || b->isKinematic_) {
        slow = settled = false;  // held or out of the world: not a body lying anywhere
        break;
      }
      const btRigidBody& rb = *b->body_;
      if (!rb.isActive()) continue;  // asleep or fallen out: at rest already
      float v2 = rb.getLinearVelocity().length2();
      if (v2 > speed2 || rb.getAngularVelocity().length2() > spin2) slow = false;
      if (v2 > settle2 || rb.getAngularVelocity().length2() > settleSpin2) settled = false;
      if (b->drivenAt_ >= steps_ - 1) settled = false;  // code keeps it going
    }
    r.slowFor = slow ? r.slowFor + step : 0;
    r.settledFor = settled ? r.settledFor + step : 0;
    if (r.slowFor >= kRestDelay || (r.landedFor >= kLandedRest && r.settledFor >= kSettleDelay))
      Freeze(r);
  }
}

void PhysicsSystem::Freeze(RestGroup& r) {
  r.frozen = true;
  for (Rigidbody* b : r.bodies) {
    if (b->fallen_) continue;
    btRigidBody& rb = *b->body_;
    b->frozen_ = true;
    ++frozenBodies_;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    // No mass to the solver and no island of its own: it holds still under what lands on it.
    rb.setMassProps(0, btVector3(0, 0, 0));
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.updateInertiaTensor();
    rb.forceActivationState(ISLAND_SLEEPING);
  }
  for (Rigidbody* b : r.bodies)
    for (auto* j : b->joints_) UpdateJoint(*j);
}

void PhysicsSystem::ThawGroup(int g) {
  if (g < 0 || size_t(g) >= restGroups_.size()) return;
  RestGroup& r = restGroups_[size_t(g)];
  r.slowFor = r.settledFor = 0;
  if (!r.frozen) return;
  r.frozen = false;
  r.thawedAt = steps_;
  for (Rigidbody* b : r.bodies) {
    if (!b->frozen_) continue;
    b->frozen_ = false;
    --frozenBodies_;
    ApplyMotion(*b);  // its mass, flags and joints as its fields say
    if (b->body_) b->body_->activate(true);
  }
}

void PhysicsSystem::Thaw(Rigidbody& b) {
  if (!b.frozen_) return;
  thawing_.push_back(b.restGroup_);
  ThawSpreading();
}

void PhysicsSystem::ThawTouching(const btCollisionObject* o) {
  // Something a frozen body may lie on moves or goes: what touches it takes part again.
  if (!o || frozenBodies_ == 0) return;
  btDispatcher& d = bt_->dispatcher;
  for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* other = m->getBody0() == o   ? m->getBody1()
                                     : m->getBody1() == o ? m->getBody0()
                                                          : nullptr;
    if (Rigidbody* b = BodyOf(other); b && b->frozen_) thawing_.push_back(b->restGroup_);
  }
  ThawSpreading();
}

void PhysicsSystem::ThawSpreading() {
  // A thawed body may carry frozen ones lying on it: those that touch it thaw too, and so on
  // through the pile.
  while (!thawing_.empty()) {
    for (int g : thawing_) ThawGroup(g);
    thawing_.clear();
    if (frozenBodies_ == 0) break;
    btDispatcher& d = bt_->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
      btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      Rigidbody* b0 = BodyOf(m->getBody0());
      Rigidbody* b1 = BodyOf(m->getBody1());
      if (!b0 || !b1 || b0->frozen_ == b1->frozen_) continue;
      Rigidbody* thawed = b0->frozen_ ? b1 : b0;
      Rigidbody* still = b0->frozen_ ? b0 : b1;
      if (thawed->restGroup_ >= 0 && restGroups_[size_t(thawed->restGroup_)].thawedAt == steps_)
        thawing_.push_back(still->restGroup_);
    }
  }
}

void PhysicsSystem::RestContact(const btPersistentManifold& m) {
  Rigidbody* b0 = BodyOf(m.getBody0());
  Rigidbody* b1 = BodyOf(m.getBody1());
  if (!b0 || !b1) {
    // Lying on static scenery (a floor, a wall): the group has landed.
    Rigidbody* b = b0 ? b0 : b1;
    if (b && b->restGroup_ >= 0 && !b->frozen_)
      if (RestGroup& r = restGroups_[size_t(b->restGroup_)]; r.landedFor < 0) r.landedFor = 0;
    return;
  }
  // A group touching a free dynamic body (one of no rest group: a standing enemy, a crate) is
  // not lying at rest: frozen on it, it would hold that body down and could press it through
  // the floor.
  for (auto [own, other] : {std::pair{b0, b1}, std::pair{b1, b0}})
    if (own->restGroup_ >= 0 && !own->frozen_ && other->restGroup_ < 0 && !other->isKinematic_)
      restGroups_[size_t(own->restGroup_)].heldUpAt = steps_;
  if (b0->frozen_ == b1->frozen_) return;
  // A frozen body struck by a body of another rest group moving faster than kWakeSpeed (a
  // thrown body) takes part again, while slow neighbours in a pile rest against it. Any other
  // body (a walking enemy, a swung door, a crate) moving faster than kRestSpeed or moved by
  // code wakes it, so it is shoved aside as before instead of standing in the way.
  Rigidbody* mover = b0->frozen_ ? b1 : b0;
  Rigidbody* still = b0->frozen_ ? b0 : b1;
  const btRigidBody& rb = *mover->body_;
  float wake = mover->restGroup_ >= 0 ? kWakeSpeed : kRestSpeed;
  // A body code moved before this step (an enemy walked by its transform) pushes whatever speed
  // Bullet gives it.
  bool moved = mover->syncedAt_ == steps_ - 1;
  if (!moved && (!rb.isActive() || rb.getLinearVelocity().length2() < wake * wake)) return;
  thawing_.push_back(still->restGroup_);
}

bool Rigidbody::TakesPush(float size, ForceMode mode) {
  // A frozen body lies at rest: a push too weak to wake it is dropped (a nudge a body lying
  // among others takes all the time), a stronger one thaws it and its group first.
  if (!frozen_) return true;
  float m = std::max(mass_, 1e-4f);
  bool strong = false;
  switch (mode) {
    case ForceMode::Force:
      strong = size / m >= PhysicsSystem::kWakeAcceleration;
      break;
    case ForceMode::Acceleration:
      strong = size >= PhysicsSystem::kWakeAcceleration;
      break;
    case ForceMode::Impulse:
      strong = size / m >= PhysicsSystem::kWakeSpeed;
      break;
    case ForceMode::VelocityChange:
      strong = size >= PhysicsSystem::kWakeSpeed;
      break;
  }
  if (!strong) return false;
  system_->Thaw(*this);
  return true;
}

}  // namespace fw
