// A mesh collider: room geometry (a static triangle mesh) or a convex hull of points.
//
// A non-convex mesh suits static and kinematic objects only; on a dynamic body the hull of its
// vertices is used instead, since Bullet does not collide moving triangle soups reliably.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

class btTriangleMesh;

namespace fw {

class MeshCollider final : public Collider {
 public:
  static constexpr const char* TypeName = "MeshCollider";
  static void Describe(TypeBuilder<MeshCollider>& t);
  MeshCollider();
  ~MeshCollider() override;

  /// Vertices in local space and three indices per triangle. Rebuilds the shape at once.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  bool convex() const { return convex_; }
  void SetConvex(bool value);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale, bool onDynamicBody) const override;

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  bool convex_ = false;
  mutable std::unique_ptr<btTriangleMesh> mesh_;  // the triangles the current shape points into
};

}  // namespace fw
