// Keeps knocked-out bodies and loose debris out of the player's face: ragdoll bones and broken
// pieces that come within reach of the camera, or of the column of air under it that the run
// carries through piles, are eased aside, so a corpse never comes to rest inside the view or
// over the fists and the camera never walks into a heap. Whatever is still at the eye after
// that (a pile pinned against a wall) is not drawn until the camera has passed.
// It adds no collider, so the game's rays and triggers meet exactly what they met before.
#pragma once

#include <vector>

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

  /// Metres around the camera, and around the column under it, kept free of dead bodies'
  /// bones and loose pieces.
  float radius = 0.6f;
  /// Speed (m/s, away from the camera) a bone at the camera itself is given; bones further
  /// out get less, down to none at `radius`. High values kick bodies about, low ones let a
  /// body the player walks into sink into the view before it gives way.
  float clearSpeed = 3;
  /// How far under the eye the cleared column reaches (a pile's top, a body propped up
  /// against a wall), and how far ahead of the eye it leans, along the view's heading.
  float columnDepth = 1.1f;
  float columnLead = 0.6f;
  /// The column ends this far above the floor under the player's feet (its lowest sphere
  /// still reaches the bodies lying on that floor).
  static constexpr float kColumnAboveFloor = 0.3f;
  /// What still lies within this distance of the eye is not drawn (it would fill the screen
  /// or show the inside of a body); it shows again once it is further.
  float hideRadius = 0.5f;

  static void Describe(TypeBuilder<BodyClearance>& t);

  /// A few small sphere queries a step, along the column; what they find of dead bodies and
  /// loose pieces is pushed, and what is at the eye hidden. Costs a broadphase lookup a sphere.
  void OnPhysicsStep() override;
  void OnDisable() override;

  /// Whether `bone` is a let-go bone of a knocked-out enemy (one this component pushes).
  static bool DeadBone(const Rigidbody& bone);
  /// Whether `body` is a loose piece of something broken (a shard, a bit of a crate), on loan
  /// from the destruction kit's pool.
  static bool LoosePiece(const Rigidbody& body);
  /// Renderers hidden now for being at the eye.
  int Hidden() const { return int(hidden_.size()); }

 private:
  /// Pushes `body` away from the nearest point of the column (`top` down to `bottom`), or
  /// along `side` times `sideSign` when it lies ahead, under the column or on the other side.
  void Ease(Rigidbody& body, const Vec3& top, const Vec3& bottom, const Vec3& ahead,
            const Vec3& side, float sideSign) const;
  /// Hides what is at the eye, shows again what no longer is.
  void HideAtTheEye(const Vec3& eye);

  std::vector<Ref<Component>> hidden_;
};

}  // namespace fw::game
