// The data fields of the collider shapes.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ColliderFields.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

// Binds the data fields of each collider shape by name to its members, the shared ones first
// through DescribeCommon.
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  DescribeCommon(t);
  t.Field("size", &BoxCollider::size_);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  DescribeCommon(t);
  t.Field("radius", &SphereCollider::radius_);
}

// The fields are member pointers, so a loaded value skips the setters: direction is not clamped
// here, and CapsuleCollider::MakeShape clamps it when it builds the shape.
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  DescribeCommon(t);
  t.Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
  DescribeCommon(t);
  t.Field("vertices", &MeshCollider::vertices_)
      .Field("triangles", &MeshCollider::triangles_)
      .Field("convex", &MeshCollider::convex_);
}

}  // namespace fw
