// The render system's debug drawing, headless: path and follower lines only while switched on,
// lines asked for last one frame, and the overlay text shows on its plate in the top left.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/path/Path.h"
#include "engine/path/PathDebug.h"
#include "engine/path/PathFollower.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace fw {
namespace {

// Sets up a world with a render system, a tagged camera, a three-point path and a follower on it,
// then runs it a frame at a time and reads what the render system has collected. Frame advances
// the world and returns a reference to the render system's own result, so the tests finish reading
// one frame before they run the next. Between frames they flip switches, disable components or ask
// for lines and text.
struct Scene {
  World world;
  // Built from world, so world has to be declared above it: members are initialised in the order
  // of their declaration.
  RenderSystem& render = world.AddSystem<RenderSystem>(world);
  Path* path = nullptr;
  PathFollower* follower = nullptr;

  Scene() {
    world.screenSize = {540, 960};
    GameObject& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    GameObject& route = world.CreateObject("Route");
    path = &route.AddComponent<Path>();
    path->points = {{0, 0, 2}, {1, 0, 5}, {0, 0, 8}};
    GameObject& rider = world.CreateObject("Rider");
    follower = &rider.AddComponent<PathFollower>();
    follower->path = Ref<Path>(path);
  }
  const RenderFrame& Frame() {
    world.Frame(1.0f / 60);
    return render.frame();
  }
};

// Compares colours exactly, which works as long as a line's colour reaches its vertices unchanged.
size_t Count(const std::vector<LineVertex>& lines, const Color& c) {
  size_t n = 0;
  for (auto& v : lines) n += v.color == c;
  return n;
}

TEST(DebugLines, pathAndFollowerLinesReachTheFrameOnlyWhileSwitchedOn) {
  Scene s;
  EXPECT_TRUE(s.Frame().lines.empty()) << "off by default";

  s.render.showPathLines = true;
  const RenderFrame& f = s.Frame();
  size_t expected = PathDebugLines(*s.path).size() + FollowerDebugLines(*s.follower).size();
  // Each DebugLine has two ends and no vertex is shared between segments, so the count is twice
  // the number of lines.
  ASSERT_EQ(f.lines.size(), 2 * expected) << "two vertices a segment";
  // The curve's segments join end to end from the path's start to its end.
  std::vector<DebugLine> own = PathDebugLines(*s.path);
  // The first vertices being the path's own also shows that path lines come ahead of the
  // follower's.
  EXPECT_EQ(f.lines.front().position, own.front().from);
  EXPECT_EQ(f.lines[1].position, own.front().to);
  EXPECT_EQ(f.lines[1].color, own.front().color);
  EXPECT_GT(Count(f.lines, Color{0.2f, 0.9f, 1}), 0u) << "the follower's arrow";

  // The switch is still on here, so the empty frame is due to the disabled components alone.
  s.path->SetEnabled(false);
  s.follower->SetEnabled(false);
  EXPECT_TRUE(s.Frame().lines.empty()) << "disabled paths and followers draw nothing";
  s.path->SetEnabled(true);
  // The path is enabled again before the switch goes off, so this time the switch alone must keep
  // the frame empty.
  s.render.showPathLines = false;
  EXPECT_TRUE(s.Frame().lines.empty());
}

TEST(DebugLines, aLineAskedForLastsOneFrameAndNeedsACamera) {
  Scene s;
  const Color red{1, 0, 0};
  s.render.DrawLine({0, 1, 3}, {1, 1, 3}, red);
  const RenderFrame& f = s.Frame();
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0].position, Vec3(0, 1, 3));
  EXPECT_EQ(f.lines[1].position, Vec3(1, 1, 3));
  EXPECT_EQ(Count(f.lines, red), 2u);
  // No new request was made, so the line from the frame before must be gone.
  EXPECT_TRUE(s.Frame().lines.empty());

  GameObject* cam = s.world.FindWithTag("MainCamera");
  cam->SetActive(false);
  s.render.showPathLines = true;
  // Asked for while the only camera is inactive. The frame stays empty even with path lines
  // switched on.
  s.render.DrawLine({0, 1, 3}, {1, 1, 3}, red);
  EXPECT_TRUE(s.Frame().lines.empty());
  cam->SetActive(true);
  // Counts red vertices instead of expecting an empty frame, because path lines are still switched
  // on and return with the camera.
  EXPECT_EQ(Count(s.Frame().lines, red), 0u) << "a line asked for without a camera is dropped";
}

TEST(DebugLines, theOverlayTextSitsOnAPlateInTheTopLeftCorner) {
  Scene s;
  EXPECT_TRUE(s.Frame().overlay.items.empty());
  s.render.SetOverlayText("60 fps");
  const DrawList& o = s.Frame().overlay;
  ASSERT_FALSE(o.items.empty());
  // The plate comes first in the list and the glyphs, if there are any, second. On the 540 x 960
  // screen, 270 is the middle across and 800 leaves a band of 160 at the top.
  const DrawItem& plate = o.items[0];
  EXPECT_EQ(plate.shape, DrawShape::RoundedRect);
  EXPECT_GT(plate.rect.min.x, 0);
  EXPECT_LT(plate.rect.max.x, 270) << "in the left half";
  EXPECT_GT(plate.rect.min.y, 800) << "at the top (origin bottom left)";
  EXPECT_LT(plate.rect.max.y, 960);
  if (o.items.size() > 1) {  // a font was found: the glyphs lie on the plate
    ASSERT_EQ(o.items[1].shape, DrawShape::Glyphs);
    // The text has six characters and one of them is a space, which may or may not get a quad, so
    // five and six are both accepted.
    EXPECT_GE(o.items[1].glyphs.size(), 5u) << "a quad for each character drawn";
    EXPECT_LE(o.items[1].glyphs.size(), 6u);
    for (auto& g : o.items[1].glyphs) {
      EXPECT_GE(g.screen.min.x, plate.rect.min.x);
      EXPECT_LE(g.screen.max.y, plate.rect.max.y);
    }
    // Checked only when there are glyphs, as a plate alone needs no font texture.
    EXPECT_NE(o.atlas, nullptr);
  }
  EXPECT_TRUE(s.Frame().interface.items.empty()) << "the overlay is not the interface";
  s.render.SetOverlayText("");
  EXPECT_TRUE(s.Frame().overlay.items.empty());
}

}  // namespace
}  // namespace fw
