// The game's looks: every named model builds a sound mesh, and the humanoid's skeleton is the
// rig the clips and ragdolls use, standing on the floor.
#include <gtest/gtest.h>

#include "engine/anim/HumanoidRig.h"
#include "engine/render/Models.h"
#include "game/looks/GameModels.h"

namespace fw {
namespace {

// Checks the meshes registered under the game's model names and the table of humanoid bones that
// refers to them. One test sweeps every registered name for mesh soundness, two check how
// parameters select and size a mesh, and the last matches the bones to the animation rig and
// stacks their models to measure the whole body. The models are added again before each test, so
// adding them must bear repetition within one process.
struct GameModels : ::testing::Test {
  void SetUp() override { game::AddGameModels(); }
};

TEST_F(GameModels, everyNamedModelBuildsTrianglesWithUnitNormalsInsideItsBounds) {
  auto names = models::Names();
  ASSERT_GT(names.size(), 30u);
  for (auto& name : names) {
    MeshPtr m = models::Get(name);
    ASSERT_TRUE(m) << name;
    EXPECT_GT(m->triangleCount(), 0u) << name;
    EXPECT_EQ(m->indices.size() % 3, 0u) << name;
    // Running end of the parts seen so far. Parts of 6 and 12 indices must start at 0 and 6 and
    // end at 18; a gap, an overlap or an uncovered tail fails.
    uint32_t covered = 0;
    for (auto& part : m->subMeshes) {
      EXPECT_EQ(part.firstIndex, covered) << name << ": parts must tile the indices";
      covered += part.indexCount;
      EXPECT_GE(part.slot, 0) << name;
    }
    EXPECT_EQ(covered, m->indices.size()) << name;
    for (auto i : m->indices) ASSERT_LT(i, m->vertices.size()) << name;
    // Vertices may lie exactly on the faces of the box, so a small margin absorbs float rounding.
    Bounds grown{m->bounds.center, m->bounds.extents + Vec3(1e-4f)};
    for (auto& v : m->vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f) << name;
      EXPECT_TRUE(grown.Contains(v.position)) << name;
    }
  }
}

TEST_F(GameModels, theSameNameAndParametersShareOneMeshAndOthersGetTheirOwn) {
  ModelParams red;
  red.color = {1, 0, 0};
  // Compares the pointers, not the contents: equal means the very same mesh is shared.
  EXPECT_EQ(models::Get("hat.cap"), models::Get("hat.cap"));
  EXPECT_NE(models::Get("hat.cap"), models::Get("hat.cap", red));
  EXPECT_EQ(models::Get("hat.cap", red)->subMeshes[0].defaultMaterial.color, red.color);
  EXPECT_EQ(models::Get("no.such.model"), nullptr);
  EXPECT_FALSE(models::Has("no.such.model"));
}

TEST_F(GameModels, roomPiecesTakeTheirSizeFromTheParameters) {
  ModelParams p;
  p.size = {4, 3, 0.2f};
  MeshPtr wall = models::Get("room.wall", p);
  // The skirting reaches 3 cm into the floor and the cornice 3 cm into the ceiling, so neither
  // bevel meets them in sight; a lintel (variant 1) has no skirting to hang in the air.
  EXPECT_NEAR(wall->bounds.Min().y, -0.03f, 1e-4f);
  EXPECT_NEAR(wall->bounds.Max().y, 3.03f, 1e-4f);
  EXPECT_NEAR(wall->bounds.Size().x, 4, 1e-4f);
  p.variant = 1;
  EXPECT_NEAR(models::Get("room.wall", p)->bounds.Min().y, 0, 1e-4f);
  p.variant = 0;
  p.size = {3, 0.2f, 5};
  MeshPtr floor = models::Get("room.floor", p);
  EXPECT_NEAR(floor->bounds.Max().y, 0, 1e-4f);
  EXPECT_NEAR(floor->bounds.Size().z, 5, 1e-4f);
  // Checker tiles: two colours of tile on top of the slab.
  EXPECT_EQ(floor->subMeshes.size(), 3u);
}

TEST_F(GameModels, theHumanoidSkeletonIsTheAnimationRigAndStandsOnTheFloor) {
  auto& bones = HumanoidSkeleton();
  ASSERT_EQ(bones.size(), rig::kHumanoidBones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    EXPECT_EQ(bones[i].name, rig::kHumanoidBones[i].name);
    std::string_view parent = bones[i].parent < 0 ? "" : bones[size_t(bones[i].parent)].name;
    EXPECT_EQ(parent, rig::kHumanoidBones[i].parent) << bones[i].name;
    // The measuring loop below relies on this order: it reads the parent's position in a single
    // pass. The root passes with its negative parent.
    EXPECT_LT(bones[i].parent, int(i)) << "parents come first";
    EXPECT_EQ(std::string_view(bones[i].name).find('.'), std::string_view::npos);
    EXPECT_TRUE(models::Has(bones[i].model)) << bones[i].model;
  }
  EXPECT_EQ(HumanBoneIndex("pelvis"), 0);
  EXPECT_EQ(HumanBoneIndex("lowerLegR"), int(HumanBone::LowerLegR));
  EXPECT_EQ(HumanBoneIndex("tail"), -1);

  // Put every part at its rest pose and measure the whole body.
  std::vector<Vec3> at(bones.size());
  Bounds body{};
  bool first = true;
  for (size_t i = 0; i < bones.size(); ++i) {
    // Rest positions are offsets from the parent, so they add up down the chain: a parent at
    // height 1.0 and an offset of -0.4 put the bone at 0.6.
    at[i] = bones[i].restPosition + (bones[i].parent < 0 ? Vec3(0) : at[size_t(bones[i].parent)]);
    MeshPtr m = models::Get(bones[i].model);
    Bounds b{m->bounds.center + at[i], m->bounds.extents};
    // The first part replaces the initial box, which belongs to no bone and would otherwise count
    // towards the body's size.
    if (first)
      body = b;
    else
      body.Encapsulate(b);
    first = false;
  }
  EXPECT_NEAR(body.Min().y, 0, 0.03f) << "the soles touch the floor";
  EXPECT_GT(body.Max().y, 1.6f);
  EXPECT_LT(body.Max().y, 2.1f);
}

}  // namespace
}  // namespace fw
