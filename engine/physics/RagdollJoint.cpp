// Ragdoll joints: registration and limits; the constraint is built by the physics system.
#include "engine/physics/RagdollJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace fw {

// Holds a joint's settings and keeps the joint registered with its world's physics system, which
// builds the actual constraint. Enabling adds the joint and disabling removes it. The setters only
// store their fields and then go through one shared rebuild step, which swaps a constraint that
// already exists and leaves a waiting joint alone.
void RagdollJoint::Describe(TypeBuilder<RagdollJoint>& t) {
  t.Field("connectedBody", &RagdollJoint::connectedBody_, "The body this one hangs from")
      .Field("anchor", &RagdollJoint::anchor_,
             "The joint's point and axes in the bone's local space")
      .Field("axis", &RagdollJoint::axis_, "The twist axis, in the object's space")
      .Field("swingAxis", &RagdollJoint::swingAxis_,
             "The axis of the first swing, in the object's space")
      .Field("twistLimit", &RagdollJoint::twistLimit_,
             "Twist either way about the axis, and the cone's half angles, in degrees")
      .Field("swing1Limit", &RagdollJoint::swing1Limit_, "Degrees it may swing about `swingAxis`")
      .Field("swing2Limit", &RagdollJoint::swing2Limit_,
             "Degrees it may swing about the third axis")
      .Field("enableCollision", &RagdollJoint::enableCollision_,
             "The two bodies it joins collide with each other");
}

RagdollJoint::RagdollJoint() = default;

// Covers a joint destroyed while the system still lists it. The registered_ test skips the removal
// for a joint that is not listed.
RagdollJoint::~RagdollJoint() {
  if (system_ && registered_) system_->Remove(*this);
}

void RagdollJoint::OnEnable() {
  system_ = PhysicsSystem::Of(world());
  if (system_) system_->Add(*this);
}

void RagdollJoint::OnDisable() {
  if (system_) system_->Remove(*this);
}

void RagdollJoint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = Ref<Rigidbody>(body);
  Rebuild();
}

void RagdollJoint::Rebuild() {
  // A joint still waiting for its bodies reads its fields when it is built.
  if (system_ && registered_ && constraint_) {
    // New settings reach an existing constraint only by building it again, so the joint leaves and
    // re-enters the system. Flush then does the pending building now instead of at the next step
    // or query.
    system_->Remove(*this);
    system_->Add(*this);
    system_->Flush();
  }
}

// All three values are stored before the single Rebuild, so no constraint is built from a mix of
// old and new axes.
void RagdollJoint::SetFrame(const Vec3& anchor, const Vec3& axis, const Vec3& swingAxis) {
  anchor_ = anchor;
  axis_ = axis;
  swingAxis_ = swingAxis;
  Rebuild();
}

void RagdollJoint::SetLimits(float twist, float swing1, float swing2) {
  twistLimit_ = twist;
  swing1Limit_ = swing1;
  swing2Limit_ = swing2;
  Rebuild();
}

}  // namespace fw
