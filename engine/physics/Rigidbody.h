// A rigid body: enemies' bones and main bodies, hats, cups, debris.
//
// Dynamic bodies move under gravity, forces and contacts and write their pose back to their
// transform after every physics step; code that moves a dynamic body's transform teleports the
// body (keeping its velocity). Kinematic bodies follow their transform and push dynamic bodies
// aside with the speed they were moved at. The body's colliders sit on its own object and on
// children without bodies of their own.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

class btRigidBody;
class btCollisionShape;
struct btDefaultMotionState;

namespace fw {

class RagdollJoint;

/// How AddForce changes the velocity.
enum class ForceMode {
  /// A force in newtons, acting over the next physics step (mass matters).
  Force,
  /// An acceleration in m/s^2 over the next step (mass ignored).
  Acceleration,
  /// An impulse in N s, applied at once: velocity changes by impulse / mass.
  Impulse,
  /// A change of velocity in m/s, applied at once (mass ignored).
  VelocityChange,
};

/// Axes a body may not move along or turn about, in world space; combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
  FreezePosition = 7,
  FreezeRotation = 56,
  FreezeAll = 63,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(int(a) | int(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints bit) {
  return (int(set) & int(bit)) == int(bit);
}

class Rigidbody final : public Component {
 public:
  static constexpr const char* TypeName = "Rigidbody";
  /// Data fields: mass, drag, angularDrag, useGravity, isKinematic, freezeRotation,
  /// constraints (the RigidbodyConstraints bits as a number), velocity, angularVelocity
  /// (the starting velocities). All are read when the body enters the simulation.
  static void Describe(TypeBuilder<Rigidbody>& t);
  Rigidbody();
  ~Rigidbody() override;

  // ---- Properties: setters take effect at once ----
  /// Kilograms. Raised to 0.0001 at least.
  float mass() const { return mass_; }
  void SetMass(float m);
  /// Linear and angular damping, 0..1 of the velocity lost per second (Bullet's damping).
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  /// A kinematic body follows its transform and is moved by nothing else.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool value);
  /// Freezes all rotation (on top of the constraints).
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  /// World-space velocity of the centre of mass, m/s.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  /// World-space angular velocity, radians per second.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  /// The body's pose as the simulation has it (its object's pose).
  Vec3 position() const;
  Quat rotation() const;
  /// The centre of mass in world space.
  Vec3 worldCenterOfMass() const;

  // ---- Pushes (ignored by kinematic bodies) ----
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position,
                          ForceMode mode = ForceMode::Force);
  /// A push away from `center`: `force` at the centre falling off linearly to zero at `radius`
  /// (radius 0: no fall-off). The direction is taken from a point `upwardsModifier` below the
  /// centre, which tips the push upwards. Bodies beyond the radius are not touched.
  void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // ---- Sleep ----
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  /// In the physics world right now.
  bool simulated() const;
  /// The colliders that make up this body (triggers included), in creation order.
  const std::vector<Collider*>& attachedColliders() const { return colliders_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend class RagdollJoint;
  friend class Collider;
  btRigidBody* Live() const;  // the Bullet body after pending work, or null
  // The Bullet body if already built; a body still waiting reads its fields when it is.
  btRigidBody* Built() const { return inWorld_ ? body_.get() : nullptr; }

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};

  PhysicsSystem* system_ = nullptr;
  std::unique_ptr<btDefaultMotionState> motion_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCollisionShape> compound_;  // when made of several colliders (or none)
  physics_detail::ProxyInfo info_;
  std::vector<Collider*> colliders_;
  std::vector<RagdollJoint*> joints_;
  Vec3 comOffset_{0};          // centre of mass in the object's frame
  bool movableParts_ = false;  // some colliders sit on child objects
  unsigned long long seenVersion_ = 0;
  Transform* tf_ = nullptr;  // its object's transform, read every step
  size_t index_ = 0;
  bool registered_ = false;
  bool pending_ = false;
  bool inWorld_ = false;
  bool shapeDirty_ = false;
  bool everBuilt_ = false;
  bool fallen_ = false;      // left the simulation far below the level
  int restGroup_ = -1;       // the bodies it comes to rest with (PhysicsSystem::RestTogether)
  bool frozen_ = false;      // at rest with its group, out of the solver
  bool rejudge_ = false;     // its pairs are judged again before the next step
  long long drivenAt_ = -1;  // the last step code set it moving (a speed or a turn)
  /// Whether a push of `size` (a force, impulse, acceleration or speed change as `mode` says)
  /// acts: always unless frozen; a frozen body thaws for a strong one and ignores a weak one.
  bool TakesPush(float size, ForceMode mode);
  /// The entries refuse numbers that are not finite (engine/physics/FiniteCheck.h).
  bool Finite(const char* call, std::initializer_list<float> values) {
    return physics_detail::CheckFinite(*this, call, values, warnedNotFinite_);
  }
  bool warnedNotFinite_ = false;
  // Its object's pose as the last sync read it, and the step that read it.
  Vec3 syncedPosition_{0};
  Quat syncedRotation_{1, 0, 0, 0};
  long long syncedAt_ = -1;
  // Where its pose waits in the system's list of poses owed to Bullet (a held bone moved since
  // anyone last read its Bullet body), or -1.
  mutable int owed_ = -1;
};

}  // namespace fw
