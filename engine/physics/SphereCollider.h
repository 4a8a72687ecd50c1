// A sphere collider: heads, balls, round props.
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class SphereCollider final : public Collider {
 public:
  static constexpr const char* TypeName = "SphereCollider";
  static void Describe(TypeBuilder<SphereCollider>& t);

  /// In local units; the largest axis of the transform's scale applies.
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale, bool onDynamicBody) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace fw
