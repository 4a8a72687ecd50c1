// Triangle meshes as the renderer draws them: flat-shaded, vertex-coloured, split into parts
// that each take one material of the renderer's list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace fw {

struct Vertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  /// Multiplied by the part's material colour; lets one part carry gentle shade variations.
  Color color = Color::White();
};

/// A run of triangles drawn with one material.
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  /// The look this part has when the renderer's list names none for it.
  Material defaultMaterial;
  /// The index in the renderer's material list that colours this part.
  int slot = 0;
};

/// Triangles in model space. Meshes are shared and treated as immutable once built; a
/// backend uploads one once and keys its copy by `id`.
class Mesh {
 public:
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;

  /// The model-space box around every vertex (kept up to date by RecalculateBounds).
  Bounds bounds;
  /// Unique for the life of the program; a mesh rebuilt in place should call Touch().
  uint64_t id() const { return id_; }
  /// Bumps the id so backends upload the new contents.
  void Touch();
  void RecalculateBounds();
  size_t triangleCount() const { return indices.size() / 3; }

  Mesh();

 private:
  uint64_t id_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace fw
