// A box collider: walls, doors, props, hats, trigger volumes along the path.
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class BoxCollider final : public Collider {
 public:
  static constexpr const char* TypeName = "BoxCollider";
  static void Describe(TypeBuilder<BoxCollider>& t);

  /// Full edge lengths in the object's local space (scaled by the transform).
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale, bool onDynamicBody) const override;

 private:
  Vec3 size_{1};
};

}  // namespace fw
