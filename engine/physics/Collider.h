// Colliders: the shapes that touch, block rays and fill trigger volumes, and the contact record
// handed to contact handlers.
//
// A collider belongs to the nearest enabled Rigidbody on its own object or an ancestor; without
// one it is static (it still follows its transform when game code moves it). Several colliders
// may make up one body. Size, radius, height, centre and the trigger flag take effect at once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/FiniteCheck.h"

class btCollisionShape;
class btCollisionObject;

namespace fw {

class PhysicsSystem;
class Rigidbody;
template <class T>
class TypeBuilder;
class Registry;

namespace physics_detail {
enum class Motion : uint8_t { Static, Kinematic, Dynamic };
/// What the physics system knows of one Bullet collision object (its user pointer).
struct ProxyInfo {
  Rigidbody* body = nullptr;     // the body this object is or moves with
  Collider* collider = nullptr;  // the one collider of the object; null for a compound body
  Motion motion = Motion::Static;
  bool trigger = false;
  /// Some component of this side overrides a trigger handler: trigger pairs need one side that
  /// does, since nothing else hears them.
  bool hearsTriggers = false;
  /// A body with no solid part (its colliders are all triggers riding on it): it pairs with
  /// nothing, its triggers do.
  bool empty = false;
};
}  // namespace physics_detail

/// One touching pair as a contact handler sees it. The pointers are valid during the handler.
struct Contact {
  /// The other party's collider and its object.
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  /// The other party's body, or null when it is static.
  Rigidbody* rigidbody = nullptr;
  /// The receiving side's collider in this contact (one of several on a compound body).
  Collider* thisCollider = nullptr;
  /// Where they touch (the deepest point), and the normal pointing from the other party
  /// towards the receiving side.
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  /// Linear velocity of the receiving side's body minus the other's.
  Vec3 relativeVelocity{0};
  /// Sum of the normal impulses the solver applied in the last step (N s).
  float impulse = 0;
  int pointCount = 0;
};

/// The base of every collider shape.
class Collider : public Component {
 public:
  ~Collider() override;

  /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never blocks anything.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool value);
  /// The shape's centre in the object's local space.
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  /// Coulomb friction (0 slides forever) and restitution (0 no bounce, 1 full bounce). For a
  /// body made of several colliders the first solid collider's values apply.
  float friction() const { return friction_; }
  float bounciness() const { return bounciness_; }
  void SetFriction(float f);
  void SetBounciness(float b);

  /// The body this collider is part of (or moves with, for a trigger), or null when static.
  Rigidbody* attachedRigidbody() const;
  /// The world-space box around the shape.
  Bounds bounds() const;
  /// In the physics world right now (enabled, active, and a physics system exists).
  bool simulated() const;
  /// Creation order of colliders: the stable order of overlaps and contact pairs.
  uint64_t id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider();
  /// The shape in the collider's frame (centre at the origin) with `scale` baked in.
  /// `onDynamicBody`: the shape must be convex (or a compound of convex parts).
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale,
                                                      bool onDynamicBody) const = 0;
  /// A size changed: rebuild the shape now.
  void ShapeChanged();
  /// The setters refuse numbers that are not finite (engine/physics/FiniteCheck.h).
  bool Finite(const char* call, std::initializer_list<float> values) {
    return physics_detail::CheckFinite(*this, call, values, warnedNotFinite_);
  }
  bool warnedNotFinite_ = false;
  /// Declares the fields every collider shares (isTrigger, center, friction, bounciness).
  template <class D>
  static void DescribeCommon(TypeBuilder<D>& t);

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;

  bool isTrigger_ = false;
  Vec3 center_{0};
  float friction_ = 0.6f;
  float bounciness_ = 0;

  // The live state, owned by the physics system's bookkeeping.
  PhysicsSystem* system_ = nullptr;
  Rigidbody* body_ = nullptr;                  // attached body, when attached
  std::unique_ptr<btCollisionShape> shape_;    // this collider's shape, when attached
  std::unique_ptr<btCollisionObject> object_;  // its own object (static colliders, triggers)
  physics_detail::ProxyInfo info_;             // of object_
  unsigned long long seenVersion_ = 0;         // transform version last synced
  uint64_t id_;
  size_t index_ = 0;            // in the system's collider list
  bool hearsTriggers_ = false;  // its object or its body's object has a trigger handler
  bool hearsContacts_ = false;  // ... a contact handler
  bool registered_ = false;
  bool pending_ = false;  // waiting to be attached
  bool attached_ = false;
  bool rejudge_ = false;  // its object's pairs are judged again before the next step
};

/// Registers Rigidbody, the colliders and RagdollJoint for the data loader.
void RegisterPhysicsTypes(Registry& registry);

}  // namespace fw
