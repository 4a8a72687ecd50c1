// Mesh identity and bounds.
#include "engine/render/Mesh.h"

namespace fw {

// Numbers meshes from one rising counter that starts at 1, and computes their bounds.
static uint64_t NextMeshId() {
  static uint64_t next = 1;
  return next++;
}

Mesh::Mesh() : id_(NextMeshId()) {}

void Mesh::Touch() {
  id_ = NextMeshId();
}

void Mesh::RecalculateBounds() {
  // With no vertices there is no vertices[0] to start from.
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vec3 mn = vertices[0].position, mx = mn;
  for (auto& v : vertices) {
    mn = glm::min(mn, v.position);
    mx = glm::max(mx, v.position);
  }
  bounds = Bounds::FromMinMax(mn, mx);
}

}  // namespace fw
