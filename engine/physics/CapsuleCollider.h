// A capsule collider: enemies' bodies and limbs, cups.
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class CapsuleCollider final : public Collider {
 public:
  static constexpr const char* TypeName = "CapsuleCollider";
  static void Describe(TypeBuilder<CapsuleCollider>& t);

  float radius() const { return radius_; }
  void SetRadius(float r);
  /// Total length along the axis, caps included (never less than twice the radius).
  float height() const { return height_; }
  void SetHeight(float h);
  /// The local axis the capsule runs along: 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale, bool onDynamicBody) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace fw
