// Rigid bodies: properties, velocities and pushes over a Bullet body.
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSystem.h"

namespace fw {

using namespace physics_detail;

// Gives game code a body's properties, velocities and pushes on top of a Bullet body that the
// physics system owns the timing of. Property setters store the field and touch Bullet only if the
// body is already built, since a waiting body reads its fields later. Velocity, pose, push and
// sleep calls first force pending work through, and the readers among them fall back to stored
// fields or the transform when there is no simulated body. Calls that set a body moving also thaw
// one frozen at rest before they change it.
void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_, "Kilograms")
      .Field("drag", &Rigidbody::drag_,
             "Linear and angular damping, 0..1 of the velocity lost per second (Bullet's damping)")
      .Field("angularDrag", &Rigidbody::angularDrag_, "Slows its turning, per second")
      .Field("useGravity", &Rigidbody::useGravity_, "Gravity pulls it")
      .Field("isKinematic", &Rigidbody::isKinematic_,
             "A kinematic body follows its transform and is moved by nothing else")
      .Field("freezeRotation", &Rigidbody::freezeRotation_,
             "Freezes all rotation (on top of the constraints)")
      .Field("constraints", &Rigidbody::constraints_, "Movements and turns it is locked against")
      .Field("velocity", &Rigidbody::velocity_, "Its starting velocity, units a second")
      .Field("angularVelocity", &Rigidbody::angularVelocity_,
             "Its starting turn, radians a second");
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (system_ && registered_) system_->Remove(*this, PhysicsSystem::Removal::Silent);
}

void Rigidbody::OnEnable() {
  system_ = PhysicsSystem::Of(world());
  if (system_) system_->Add(*this);
}

void Rigidbody::OnDisable() {
  if (system_) system_->Remove(*this, PhysicsSystem::Removal::Disable);
}

// Flush comes first because it may build this very body. A pose still owed to Bullet is then paid,
// so callers never read a stale transform. Null means unregistered or not in the world, and every
// caller must check for it.
btRigidBody* Rigidbody::Live() const {
  if (!system_ || !registered_) return nullptr;
  system_->Flush();
  if (owed_ >= 0) system_->Pay(*this);
  return inWorld_ ? body_.get() : nullptr;
}

bool Rigidbody::simulated() const {
  return Live() != nullptr;
}

void Rigidbody::SetMass(float m) {
  if (!Finite("SetMass", {m})) return;
  // Zero and negative masses become 0.0001, so a division by mass stays finite.
  mass_ = std::max(m, 1e-4f);
  if (Built()) system_->ApplyMotion(*this);
}

void Rigidbody::SetDrag(float d) {
  if (!Finite("SetDrag", {d})) return;
  drag_ = d;
  if (Built()) system_->ApplyMotion(*this);
}

void Rigidbody::SetAngularDrag(float d) {
  if (!Finite("SetAngularDrag", {d})) return;
  angularDrag_ = d;
  if (Built()) system_->ApplyMotion(*this);
}

void Rigidbody::SetUseGravity(bool value) {
  useGravity_ = value;
  if (Built()) system_->ApplyMotion(*this);
}

void Rigidbody::SetKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  if (Built()) system_->RefreshBody(*this);
}

void Rigidbody::SetFreezeRotation(bool value) {
  freezeRotation_ = value;
  if (Built()) system_->ApplyMotion(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (auto* rb = Built()) {
    // ApplyMotion must run before the factors are read below. With Y frozen the linear factor is
    // (1, 0, 1), so a velocity of (3, -2, 1) becomes (3, 0, 1).
    system_->ApplyMotion(*this);
    // A frozen axis stops moving at once, not only from the next push.
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
  }
}

Vec3 Rigidbody::velocity() const {
  if (auto* rb = Live()) return ToVec3(rb->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!Finite("SetVelocity", {v.x, v.y, v.z})) return;
  // Stored even without a simulated body, where it serves as the starting velocity and as what
  // velocity() returns.
  velocity_ = v;
  if (auto* rb = Live()) {
    // A body frozen at rest stays so when it is stopped again; a speed thaws it.
    if (frozen_ && glm::length(v) <= PhysicsSystem::kRestSpeed) return;
    if (frozen_) system_->Thaw(*this);
    // Only speeds above kRestSpeed (0.3) count as driving. Setting 0.2 on an unfrozen body still
    // applies but leaves drivenAt_ as it was.
    if (glm::length(v) > PhysicsSystem::kRestSpeed) drivenAt_ = system_->stepCount();
    rb->setLinearVelocity(ToBt(v) * rb->getLinearFactor());  // frozen axes stay still
    // Setting a velocity does not wake a sleeping Bullet body, so it is activated explicitly.
    if (!isKinematic_) rb->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (auto* rb = Live()) return ToVec3(rb->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!Finite("SetAngularVelocity", {w.x, w.y, w.z})) return;
  angularVelocity_ = w;
  if (auto* rb = Live()) {
    // The same rule as for SetVelocity, measured against kRestSpin: a slow turn leaves a frozen
    // body frozen.
    if (frozen_ && glm::length(w) <= PhysicsSystem::kRestSpin) return;
    if (frozen_) system_->Thaw(*this);
    if (glm::length(w) > PhysicsSystem::kRestSpin) drivenAt_ = system_->stepCount();
    rb->setAngularVelocity(ToBt(w) * rb->getAngularFactor());
    if (!isKinematic_) rb->activate(true);
  }
}

Vec3 Rigidbody::position() const {
  // Bullet places the body's origin at its centre of mass, so the object's origin lies at minus
  // comOffset_ in body space. With an offset of (0, 0.5, 0) and an unrotated body at (2, 3, 0),
  // the result is (2, 2.5, 0).
  if (auto* rb = Live()) return ToVec3(rb->getWorldTransform() * (-ToBt(comOffset_)));
  return transform().position();
}

Quat Rigidbody::rotation() const {
  if (auto* rb = Live()) return ToQuat(rb->getWorldTransform().getRotation());
  return transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (auto* rb = Live()) return ToVec3(rb->getWorldTransform().getOrigin());
  // TransformPoint applies the scale, so it is divided out first: an offset of 1 at scale 2 goes
  // in as 0.5 and comes out as 1. The lower bound avoids dividing by zero.
  return transform().TransformPoint(comOffset_ / glm::max(transform().lossyScale(), Vec3(1e-6f)));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!Finite("AddForce", {force.x, force.y, force.z})) return;
  auto* rb = Live();
  if (!rb || isKinematic_) return;
  // Must precede the push: it thaws a frozen body for a strong push and returns false for a weak
  // one.
  if (!TakesPush(glm::length(force), mode)) return;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides forces by mass, so multiplying first cancels it: 3 m/s^2 on 4 kg is applied
      // as 12 N.
      rb->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor());
      break;
  }
  rb->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!Finite("AddTorque", {torque.x, torque.y, torque.z})) return;
  auto* rb = Live();
  if (!rb || isKinematic_) return;
  if (!TakesPush(glm::length(torque), mode)) return;
  btVector3 t = ToBt(torque);
  float dt = world().time.fixedDeltaTime;
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // Applied at once as one step's worth of turning, which needs no inertia tensor. At a step
      // of 0.02 s, 10 rad/s^2 adds 0.2 rad/s.
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor() * dt);
      break;
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
  rb->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  if (!Finite("AddForceAtPosition",
              {force.x, force.y, force.z, position.x, position.y, position.z}))
    return;
  auto* rb = Live();
  if (!rb || isKinematic_) return;
  if (!TakesPush(glm::length(force), mode)) return;
  btVector3 f = ToBt(force);
  // Bullet wants the lever arm from the centre of mass, in world axes. A push through that centre
  // gives no spin.
  btVector3 rel = ToBt(position) - rb->getWorldTransform().getOrigin();
  switch (mode) {
    case ForceMode::Force:
      rb->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      rb->applyForce(f * mass_, rel);
      break;
    case ForceMode::Impulse:
      rb->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      // The centre of mass changes speed by exactly the given amount on free axes; the spin added
      // depends on the arm.
      rb->applyImpulse(f * mass_, rel);
      break;
  }
  rb->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (!Finite("AddExplosionForce", {force, center.x, center.y, center.z, radius, upwardsModifier}))
    return;
  auto* rb = Live();
  if (!rb || isKinematic_) return;
  Vec3 at = ToVec3(rb->getWorldTransform().getOrigin());
  float dist = glm::length(at - center);
  if (radius > 0 && dist >= radius) return;
  // Distance is measured from the real centre, not the lowered point. A force of 100 with radius 4
  // at distance 1 gives 75.
  float falloff = radius > 0 ? 1 - dist / radius : 1;
  Vec3 from = center - Vec3(0, upwardsModifier, 0);
  Vec3 dir = at - from;
  // A body level with the centre and 1 m away, with a modifier of 1, is pushed 45 degrees upwards.
  // One sitting on the lowered point goes straight up, as a zero vector cannot be normalized.
  dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0, 1, 0);
  // AddForce decides about thawing and wakes the body. The push acts on the centre of mass, so it
  // adds no spin.
  AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
  auto* rb = Live();
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  auto* rb = Live();
  if (!rb || isKinematic_) return;
  // Thawing comes before activation, since a frozen body is out of the solver.
  if (frozen_) system_->Thaw(*this);
  rb->activate(true);
}

void Rigidbody::Sleep() {
  auto* rb = Live();
  if (!rb || isKinematic_) return;
  // Speeds are cleared first; otherwise the body would carry on with them when woken.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setActivationState(ISLAND_SLEEPING);
}

}  // namespace fw
