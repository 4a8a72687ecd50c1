// A ragdoll joint: ties a bone's body to its parent bone's body with swing and twist limits.
//
// The joint sits on the bone's object next to its Rigidbody. Its frame is the anchor point with
// the twist axis along `axis`; the bone may swing inside a cone around it and twist about it.
// Built on Bullet's cone-twist constraint once both bodies are in the simulation.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"  // Ref<Rigidbody> needs the complete type

class btTypedConstraint;

namespace fw {

class PhysicsSystem;
template <class T>
class TypeBuilder;

class RagdollJoint final : public Component {
 public:
  static constexpr const char* TypeName = "RagdollJoint";
  /// Data fields: connectedBody (a reference to the parent bone's object), anchor, axis,
  /// swingAxis, twistLimit, swing1Limit, swing2Limit (degrees), enableCollision.
  static void Describe(TypeBuilder<RagdollJoint>& t);
  RagdollJoint();
  ~RagdollJoint() override;

  /// The parent bone's body; null ties the bone to a fixed point in the world.
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  /// The joint's point and axes in the bone's local space.
  const Vec3& anchor() const { return anchor_; }
  const Vec3& axis() const { return axis_; }
  const Vec3& swingAxis() const { return swingAxis_; }
  /// Moves the joint's frame: the point, the twist axis and the axis the first swing is about.
  void SetFrame(const Vec3& anchor, const Vec3& axis, const Vec3& swingAxis);
  /// Twist either way about the axis, and the cone's half angles, in degrees.
  float twistLimit() const { return twistLimit_; }
  float swing1Limit() const { return swing1Limit_; }
  float swing2Limit() const { return swing2Limit_; }
  void SetLimits(float twist, float swing1, float swing2);
  /// The joint acts in the simulation right now.
  bool connected() const { return constraint_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  void Rebuild();

  Ref<Rigidbody> connectedBody_;
  Vec3 anchor_{0};
  Vec3 axis_{1, 0, 0};
  Vec3 swingAxis_{0, 1, 0};
  float twistLimit_ = 20;
  float swing1Limit_ = 40;
  float swing2Limit_ = 40;
  bool enableCollision_ = false;

  PhysicsSystem* system_ = nullptr;
  std::unique_ptr<btTypedConstraint> constraint_;
  Rigidbody* bodyA_ = nullptr;  // the bodies the built constraint ties
  Rigidbody* bodyB_ = nullptr;
  size_t index_ = 0;
  bool registered_ = false;
  bool pending_ = false;
  bool acting_ = false;  // the constraint is in the Bullet world (a body of it moves freely)
};

}  // namespace fw
