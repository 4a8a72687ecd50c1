// The model library and its built-in shapes: named models are built once and shared, and the
// builder's bevelled box is closed and faces out.
#include <gtest/gtest.h>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Models.h"

namespace fw {
namespace {

TEST(Models, theBuiltInShapesBuildTrianglesWithUnitNormalsInsideTheirBounds) {
  for (const char* name : {"cube", "cube.bevel", "sphere", "cylinder", "shadow.blob"}) {
    MeshPtr m = models::Get(name);
    ASSERT_TRUE(m) << name;
    EXPECT_GT(m->triangleCount(), 0u) << name;
    for (auto i : m->indices) ASSERT_LT(i, m->vertices.size()) << name;
    Bounds grown{m->bounds.center, m->bounds.extents + Vec3(1e-4f)};
    for (auto& v : m->vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f) << name;
      EXPECT_TRUE(grown.Contains(v.position)) << name;
    }
  }
}

TEST(Models, theSameNameAndParametersShareOneMeshAndOthersGetTheirOwn) {
  ModelParams red;
  red.color = {1, 0, 0};
  EXPECT_EQ(models::Get("cube.bevel"), models::Get("cube.bevel"));
  EXPECT_NE(models::Get("cube.bevel"), models::Get("cube.bevel", red));
  EXPECT_EQ(models::Get("cube.bevel", red)->subMeshes[0].defaultMaterial.color, red.color);
  EXPECT_EQ(models::Get("no.such.model"), nullptr);
  EXPECT_FALSE(models::Has("no.such.model"));

  // A model added under a name replaces the one before, and what was built of it.
  MeshPtr before = models::Get("test.added");
  EXPECT_EQ(before, nullptr);
  models::Add("test.added", [](const ModelParams& p) {
    MeshBuilder b("test.added");
    b.Part(p.color);
    b.Box({0, 0, 0}, p.size);
    return b.Finish();
  });
  EXPECT_TRUE(models::Has("test.added"));
  EXPECT_NE(models::Get("test.added"), nullptr);
}

TEST(Models, aBevelledBoxIsClosedWithEveryFaceTurnedOutwards) {
  MeshBuilder b("box");
  b.Box({1, 2, 3}, {2, 1, 1.5f}, 0.2f);
  auto m = b.Finish();
  for (size_t t = 0; t < m->indices.size(); t += 3) {
    const Vertex& a = m->vertices[m->indices[t]];
    const Vertex& bb = m->vertices[m->indices[t + 1]];
    const Vertex& c = m->vertices[m->indices[t + 2]];
    Vec3 centroid = (a.position + bb.position + c.position) / 3.0f;
    EXPECT_GT(glm::dot(a.normal, centroid - Vec3(1, 2, 3)), 0);
    // The winding agrees with the normal (the renderer culls by winding).
    EXPECT_GT(glm::dot(glm::cross(bb.position - a.position, c.position - a.position), a.normal), 0);
  }
  EXPECT_NEAR(glm::distance(m->bounds.Size(), Vec3(2, 1, 1.5f)), 0, 1e-5f);
  // 6 faces, 12 edge strips of two triangles, 8 corners.
  EXPECT_EQ(m->triangleCount(), 6u * 2 + 12 * 2 + 8);
}

}  // namespace
}  // namespace fw
