// The render system on tiny scenes, headless: what reaches the frame, what the frustum drops,
// how transparent parts are ordered, and skinned parts following their bones.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestScene.h"

namespace fw {
namespace {

// A world with a render system and one tagged camera. The camera keeps its default transform, so
// the tests place things relative to the origin, with +Z ahead of it.
struct Scene {
  World world;
  // Initialised from world, so it must stay declared after it: members are constructed in
  // declaration order.
  RenderSystem& render = world.AddSystem<RenderSystem>(world);
  Camera* camera = nullptr;

  Scene() {
    GameObject& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
  }
  // The object is named after its model, and the returned renderer belongs to the world, so tests
  // can change it between frames.
  MeshRenderer& Prop(const std::string& model, const Vec3& at) {
    GameObject& o = world.CreateObject(model);
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetModel(model);
    return r;
  }
  // Steps the world once, then hands out the render system's own frame by reference. Read what you
  // need before the next call, since that call renders again.
  const RenderFrame& Frame() {
    world.Frame(1.0f / 60);
    return render.frame();
  }
};

TEST(RenderSystem, onlyRenderersInsideTheFrustumReachTheFrame) {
  Scene s;
  MeshRenderer& ahead = s.Prop("cube", {0, 0, 5});
  s.Prop("cube", {0, 0, -5});
  // At 40 to the side and only 5 ahead, this cube lies about 83 degrees off the view axis. The one
  // before it is directly behind the camera. These are the two counted as culled.
  s.Prop("cube", {40, 0, 5});
  const RenderFrame& f = s.Frame();
  ASSERT_TRUE(f.hasCamera);
  ASSERT_EQ(f.opaque.size(), 1u);
  EXPECT_EQ(f.opaque[0].mesh, ahead.mesh);
  EXPECT_EQ(s.render.culledLastFrame(), 2);

  ahead.SetEnabled(false);
  EXPECT_TRUE(s.Frame().opaque.empty());
}

TEST(RenderSystem, aColourSetAtRunTimeIsTheColourDrawnAndTransparentPartsComeFarToNear) {
  Scene s;
  MeshRenderer& near = s.Prop("cube", {0, 0, 3});
  MeshRenderer& far = s.Prop("cube", {0, 0, 9});
  for (MeshRenderer* r : {&near, &far}) {
    r->material().transparent = true;
    r->material().color = {0.2f, 0.4f, 1.0f, 0.5f};
  }
  // Both cubes share one colour until here; the red of 0.9 marks the near one so that it can be
  // recognised in the sorted list.
  near.material().color.r = 0.9f;
  const RenderFrame& f = s.Frame();
  ASSERT_EQ(f.transparent.size(), 2u);
  // Depth grows with distance, so the cube at z 9 comes first and the one at z 3 second. Blending
  // needs that order: the nearer surface is laid over what is already drawn.
  EXPECT_GT(f.transparent[0].depth, f.transparent[1].depth);
  EXPECT_FLOAT_EQ(f.transparent[1].material.color.r, 0.9f);
  EXPECT_TRUE(f.opaque.empty());
}

TEST(RenderSystem, withoutACameraTheFrameHasOnlyItsEnvironment) {
  World world;
  auto& render = world.AddSystem<RenderSystem>(world);
  world.CreateObject("box").AddComponent<MeshRenderer>().SetModel("cube");
  world.Frame(1.0f / 60);
  EXPECT_FALSE(render.frame().hasCamera);
  EXPECT_TRUE(render.frame().opaque.empty());
}

TEST(RenderSystem, theMainCameraIsTheOneTaggedMainCamera) {
  World world;
  // Created before the tagged camera, so merely taking the first camera found would fail the test.
  world.CreateObject("spare").AddComponent<Camera>();
  GameObject& tagged = world.CreateObject("Camera");
  tagged.SetTag("MainCamera");
  Camera& main = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &main);
  main.SetEnabled(false);
  // Only the disabled camera is ruled out; whether the spare one or none is returned instead is
  // left open.
  EXPECT_NE(Camera::Main(world), &main) << "a disabled camera is nobody's main camera";
}

TEST(RenderSystem, skinnedPartsFollowTheirBonesAndShareOneMaterialList) {
  Scene s;
  HumanoidLook look;
  look.shirt = {0.2f, 0.8f, 0.3f};
  GameObject& body = BuildHumanoid(s.world, "UsuallyEnemy", look);
  body.transform().SetPosition({0, 0, 6});
  auto* skin = body.GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->bones.size(), size_t(kHumanBoneCount));
  for (auto& b : skin->bones) EXPECT_TRUE(b);
  EXPECT_EQ(skin->materials[int(HumanSlot::Shirt)].color, look.shirt);

  Transform* head = body.transform().Find("pelvis/spine/head");
  ASSERT_TRUE(head);
  // The position is in world space: the body stands at z 6, yet the head's draw matrix is expected
  // at exactly these coordinates, not offset by the body.
  head->SetPosition({3, 1.7f, 6});
  const RenderFrame& f = s.Frame();
  MeshPtr headMesh = skin->meshes()[size_t(HumanBone::Head)];
  int seen = 0;
  for (auto& d : f.opaque)
    if (d.mesh == headMesh) {
      // Column 3 of a glm matrix holds the translation.
      EXPECT_NEAR(glm::distance(Vec3(d.model[3]), Vec3(3, 1.7f, 6)), 0, 1e-5f);
      // Counted because the loop would pass without checking anything if no item used the head
      // mesh.
      ++seen;
    }
  EXPECT_GT(seen, 0);
  // The knocked-out tint reaches every shirt part.
  skin->materials[int(HumanSlot::Shirt)].color = {0.5f, 0.5f, 0.5f, 1};
  // Each draw item finds its material through its submesh's slot, so changing the one Shirt entry
  // must show on every part that uses that slot.
  for (auto& d : s.Frame().opaque) {
    if (d.mesh->subMeshes[size_t(d.subMesh)].slot == int(HumanSlot::Shirt)) {
      EXPECT_EQ(d.material.color, Color(0.5f, 0.5f, 0.5f, 1));
    }
  }
  EXPECT_TRUE(body.transform().Find("pelvis/spine/head/crossEyes"));
}

TEST(RenderSystem, theSkyIsSwitchedWithOneCallAndAnEmptyOneKeepsTheLast) {
  Scene s;
  auto dusk = std::make_shared<SkyMaterial>();
  dusk->top = {0.3f, 0.2f, 0.5f};
  dusk->horizon = {1.0f, 0.6f, 0.4f};
  RenderSettings::Of(s.world).SetSkybox(dusk);
  // A null sky is ignored, so dusk must still be in force when the frame is rendered.
  RenderSettings::Of(s.world).SetSkybox(nullptr);
  const RenderFrame& f = s.Frame();
  EXPECT_EQ(f.environment.sky.top, dusk->top);
  EXPECT_EQ(f.environment.fogColor, dusk->horizon) << "far walls fade into the sky";
  Scene other;
  EXPECT_NE(other.Frame().environment.sky.top, dusk->top) << "another world keeps its own sky";
}

TEST(RenderSystem, emittersPutTheirParticlesIntoTheFrame) {
  Scene s;
  GameObject& o = s.world.CreateObject("sparks");
  o.transform().SetPosition({0, 0, 4});
  auto& e = o.AddComponent<ParticleEmitter>();
  ParticleSettings sparks;
  sparks.burst = 12;
  particles::AddLook("test.sparks", sparks);
  // The look must be registered before OnCreate, which turns the name into settings; Restart then
  // plays those settings, so the burst is out when the frame is built.
  e.look = "test.sparks";
  e.OnCreate();
  e.Restart();
  const RenderFrame& f = s.Frame();
  EXPECT_FALSE(f.particleIndices.empty());
  // The indices form a triangle list, so their number must be a multiple of three.
  EXPECT_EQ(f.particleIndices.size() % 3, 0u);
}

}  // namespace
}  // namespace fw
