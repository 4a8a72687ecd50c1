// Keeps knocked-out bodies out of the player's face: ragdoll bones that come within reach of
// the camera are eased away, so a corpse never comes to rest inside the view or over the fists.
// It adds no collider, so the game's rays and triggers meet exactly what they met before.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Math.h"

namespace fw {
class Rigidbody;
}

namespace fw::game {

class BodyClearance final : public Component {
 public:
  static constexpr const char* TypeName = "BodyClearance";

  /// Metres around the camera kept free of dead bodies' bones.
  float radius = 0.6f;
  /// Speed (m/s, away from the camera) a bone at the camera itself is given; bones further
  /// out get less, down to none at `radius`. High values kick bodies about, low ones let a
  /// body the player walks into sink into the view before it gives way.
  float clearSpeed = 3;

  static void Describe(TypeBuilder<BodyClearance>& t);

  /// One small sphere query a step, around the camera; bones of dead bodies found in it are
  /// pushed. Costs a broadphase lookup of the sphere's box.
  void OnPhysicsStep() override;

  /// Whether `bone` is a let-go bone of a knocked-out enemy (one this component pushes).
  static bool DeadBone(const Rigidbody& bone);

 private:
  void Ease(Rigidbody& bone, const Vec3& eye, const Vec3& side) const;
};

}  // namespace fw::game
