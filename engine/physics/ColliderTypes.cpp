// The data fields of the collider shapes.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ColliderFields.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace fw {

// Describes each collider shape's data fields, first the shared ones through DescribeCommon, then
// its own. The builder receives pointers to the members themselves, not the setters, so the checks
// in the setters play no part here and MakeShape has to cope with odd values.
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  DescribeCommon(t);
  t.Field("size", &BoxCollider::size_,
          "Full edge lengths in the object's local space (scaled by the transform)");
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  DescribeCommon(t);
  t.Field("radius", &SphereCollider::radius_, "In local units");
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  DescribeCommon(t);
  t.Field("radius", &CapsuleCollider::radius_, "Radius of the capsule, in the object's units")
      .Field("height", &CapsuleCollider::height_,
             "Total length along the axis, caps included (never less than twice the radius)")
      .Field("direction", &CapsuleCollider::direction_,
             "The local axis the capsule runs along: 0 = x, 1 = y, 2 = z");
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
  DescribeCommon(t);
  t.Field("vertices", &MeshCollider::vertices_, "The mesh's corners, in the object's space")
      .Field("triangles", &MeshCollider::triangles_, "Three corner indexes a triangle")
      .Field("convex", &MeshCollider::convex_,
             "Collides as the mesh's convex hull (needed on moving bodies)");
}

}  // namespace fw
