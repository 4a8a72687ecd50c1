// Floor shadows on tiny scenes, headless: where the disc lands, how it fades with height, what
// the ray passes through, and what it costs (rays only after a move, none out of view).
#include <gtest/gtest.h>

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/physics/PhysicsScene.h"
#include "tests/support/TestScene.h"

namespace fw {
namespace {

struct ShadowScene : test::PhysicsScene {
  RenderSystem& render = world.AddSystem<RenderSystem>(world);

  ShadowScene() {
    GameObject& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 1.6f, 0});
    cam.AddComponent<Camera>();
    Floor();
  }
  /// A cube prop of `size` standing with its middle at `at`, with a shadow; `mass` 0 is static.
  BlobShadow& Prop(const Vec3& at, const Vec3& size, float mass = 0) {
    GameObject& o = Box("prop", at, size, mass);
    o.AddComponent<MeshRenderer>().SetModel("cube", ModelParams{size});
    return o.AddComponent<BlobShadow>();
  }
  const RenderFrame& Frame() {
    world.Frame(kStep);
    return render.frame();
  }
  /// The height and darkness of each disc in the last frame.
  std::vector<std::pair<float, float>> Discs() {
    std::vector<std::pair<float, float>> out;
    const auto& v = render.frame().shadowVertices;
    for (size_t i = 0; i + 3 < v.size(); i += 4) out.push_back({v[i].position.y, v[i].color.a});
    return out;
  }
};

TEST(BlobShadow, aPropOnTheFloorGetsOneDiscJustAboveTheFloorThroughItsOwnCollider) {
  ShadowScene s;
  BlobShadow& shadow = s.Prop({0, 0.5f, 5}, {1, 1, 1});
  const RenderFrame& f = s.Frame();
  ASSERT_EQ(f.shadowVertices.size(), 4u);
  EXPECT_EQ(f.shadowIndices.size(), 6u);
  EXPECT_TRUE(shadow.hasFloor());
  EXPECT_NEAR(shadow.floorHeight(), 0.0f, 1e-3f);
  auto discs = s.Discs();
  EXPECT_GT(discs[0].first, 0.0f);
  EXPECT_LT(discs[0].first, 0.03f);
  EXPECT_NEAR(discs[0].second, shadow.opacity, 1e-3f);
  // The disc is centred under the prop and at least its radius wide.
  EXPECT_NEAR((f.shadowVertices[0].position.x + f.shadowVertices[2].position.x) * 0.5f, 0, 1e-3f);
  EXPECT_GE(f.shadowVertices[2].position.z - f.shadowVertices[0].position.z,
            2 * shadow.radius - 1e-4f);
}

TEST(BlobShadow, fadesWithHeightAndIsGoneAboveItsFadeHeight) {
  struct Case {
    float bottom;  // height of the thing's lowest point over the floor
    bool drawn;
  };
  float last = 2;
  for (Case c : {Case{0, true}, Case{0.6f, true}, Case{1.6f, true}, Case{2.6f, false}}) {
    SCOPED_TRACE(c.bottom);
    ShadowScene s;
    BlobShadow& shadow = s.Prop({0, c.bottom + 0.25f, 5}, {0.5f, 0.5f, 0.5f});
    shadow.fadeHeight = 2.5f;
    s.Frame();
    auto discs = s.Discs();
    ASSERT_EQ(discs.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    EXPECT_LT(discs[0].second, last);
    last = discs[0].second;
  }
}

TEST(BlobShadow, findsTheNearestFloorBelowPassingLooseBodiesButNotAFloorAbove) {
  ShadowScene s;
  s.Box("upper floor", {0, 2.9f, 5}, {4, 0.2f, 4});  // a ceiling over the prop
  s.Box("mezzanine", {0, 0.9f, 5}, {4, 0.2f, 4});    // the floor it stands on
  s.Box("crate below", {0, 0.2f, 5}, {0.4f, 0.4f, 0.4f}, 1);
  BlobShadow& shadow = s.Prop({0, 1.5f, 5}, {0.5f, 0.5f, 0.5f});
  s.Frame();
  EXPECT_NEAR(shadow.floorHeight(), 1.0f, 1e-3f);

  // On a loose body lying on the floor, the disc goes through to the floor.
  ShadowScene t;
  t.Box("body lying", {0, 0.15f, 5}, {1.6f, 0.3f, 0.5f}, 2);
  BlobShadow& over = t.Prop({0, 0.8f, 5}, {0.5f, 0.5f, 0.5f}, 1);
  t.world.time.timeScale = 0;  // both stay where they were put
  t.Frame();
  EXPECT_NEAR(over.floorHeight(), 0.0f, 1e-3f);
}

TEST(BlobShadow, castsItsRayOnceForAStandingThingAgainWhenItMovesAndNeverOutOfView) {
  ShadowScene s;
  BlobShadow& standing = s.Prop({0, 0.5f, 5}, {1, 1, 1});
  BlobShadow& behind = s.Prop({0, 0.5f, -5}, {1, 1, 1});
  for (int i = 0; i < 10; ++i) s.Frame();
  EXPECT_EQ(standing.raysCast(), 1);
  EXPECT_EQ(behind.raysCast(), 0);
  EXPECT_EQ(s.Discs().size(), 1u);

  standing.transform().SetPosition({1, 0.5f, 5});
  s.Step(2);  // the physics queries see the collider where it now stands
  EXPECT_GE(standing.raysCast(), 2);
  EXPECT_EQ(s.Discs().size(), 1u);

  // Thrown high, it casts no ray while it stays above its fade height, wherever it flies.
  int before = standing.raysCast();
  s.world.time.timeScale = 0;
  for (int i = 0; i < 10; ++i) {
    standing.transform().SetPosition({1, 3.5f, 5.0f + 0.5f * float(i)});
    s.Frame();
  }
  EXPECT_EQ(standing.raysCast(), before);
  EXPECT_TRUE(s.Discs().empty());
  standing.transform().SetPosition({1, 1.0f, 10.5f});
  s.Frame();
  EXPECT_EQ(standing.raysCast(), before + 1);
  EXPECT_EQ(s.Discs().size(), 1u);
}

TEST(BlobShadow, aBodyLyingDownStretchesItsDiscAlongItsLength) {
  struct Case {
    const char* pose;
    Quat rotation;
    bool longAlongX, longAlongZ;
  };
  for (Case c : {Case{"standing", Quat(1, 0, 0, 0), false, false},
                 Case{"lying along x", math::Euler(Vec3{0, 0, 90}), true, false},
                 Case{"lying along z", math::Euler(Vec3{90, 0, 0}), false, true}}) {
    SCOPED_TRACE(c.pose);
    ShadowScene s;
    GameObject& body = BuildHumanoid(s.world, "body");
    // Lying, the body's pivot (its feet) is lifted by half its thickness to rest on the floor.
    body.transform().SetPosition({0, c.rotation == Quat(1, 0, 0, 0) ? 0.0f : 0.45f, 5});
    body.transform().SetRotation(c.rotation);
    BlobShadow& shadow = body.AddComponent<BlobShadow>();
    const RenderFrame& f = s.Frame();
    ASSERT_EQ(f.shadowVertices.size(), 4u);
    EXPECT_NEAR(shadow.floorHeight(), 0.0f, 1e-3f);
    float wx = f.shadowVertices[2].position.x - f.shadowVertices[0].position.x;
    float wz = f.shadowVertices[2].position.z - f.shadowVertices[0].position.z;
    EXPECT_EQ(wx > 1.5f * wz, c.longAlongX) << wx << " x " << wz;
    EXPECT_EQ(wz > 1.5f * wx, c.longAlongZ) << wx << " x " << wz;
    EXPECT_GE(std::min(wx, wz), 2 * shadow.radius - 1e-4f);
  }
}

TEST(BlobShadow, aDisabledOrDestroyedShadowLeavesTheFrame) {
  ShadowScene s;
  BlobShadow& a = s.Prop({-1, 0.5f, 5}, {1, 1, 1});
  BlobShadow& b = s.Prop({1, 0.5f, 5}, {1, 1, 1});
  s.Frame();
  EXPECT_EQ(s.Discs().size(), 2u);
  EXPECT_EQ(s.render.shadowCount(), 2u);
  a.SetEnabled(false);
  s.Frame();
  EXPECT_EQ(s.Discs().size(), 1u);
  s.world.Destroy(b.gameObject());
  s.Frame();
  s.Frame();
  EXPECT_TRUE(s.Discs().empty());
  EXPECT_EQ(s.render.shadowCount(), 0u);
  a.SetEnabled(true);
  s.Frame();
  EXPECT_EQ(s.Discs().size(), 1u);
}

}  // namespace
}  // namespace fw
