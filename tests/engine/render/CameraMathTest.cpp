// Camera maths against points whose screen positions are known by hand: a 60 degree portrait
// camera on a 540 x 960 screen, and the frustum test at its edges.
#include <gtest/gtest.h>

#include "engine/render/CameraMath.h"

namespace fw {
namespace {

// Checks the projection of world points to pixels and back, the rays cast through pixels, the
// culling planes and the bounds of a transformed box. Portrait supplies the camera for all but the
// last of these, and each test changes only its position and rotation. An unrotated camera looks
// along +Z, and pixels count from the bottom left. Expected values come from the view's
// half-height at a given depth, depth * tan(30), and its half-width, 540 / 960 = 0.5625 of that.
CameraView Portrait(const Vec3& pos = Vec3(0), const Vec3& euler = Vec3(0)) {
  CameraView c;
  c.position = pos;
  c.rotation = math::Euler(euler);
  c.fieldOfView = 60;
  c.nearClip = 0.1f;
  c.farClip = 100;
  c.screenSize = {540, 960};
  return c;
}

// Half of the 60 degree vertical field of view. At depth 10 the view reaches 5.77 up and 3.25 to
// the side.
const float kTan30 = std::tan(30 * math::kDeg2Rad);

TEST(CameraMath, knownWorldPointsLandOnKnownPixels) {
  struct Case {
    const char* what;
    Vec3 euler;
    Vec3 world;
    // x and y are pixels, while z is the distance along the view axis in world units, not a 0 to 1
    // depth value.
    Vec3 screen;
  } cases[] = {
      {"straight ahead is the middle", {0, 0, 0}, {0, 0, 10}, {270, 480, 10}},
      {"+X is to the right", {0, 0, 0}, {10 * kTan30 * 0.5625f, 0, 10}, {540, 480, 10}},
      {"up is the top edge", {0, 0, 0}, {0, 10 * kTan30, 10}, {270, 960, 10}},
      {"down-left corner", {0, 0, 0}, {-5 * kTan30 * 0.5625f, -5 * kTan30, 5}, {0, 0, 5}},
      {"turned right 90 degrees looks along +X", {0, 90, 0}, {7, 0, 0}, {270, 480, 7}},
      {"pitched up 90 degrees looks along +Y", {-90, 0, 0}, {0, 4, 0}, {270, 480, 4}},
      {"behind the camera has negative depth", {0, 0, 0}, {0, 0, -3}, {270, 480, -3}},
  };
  for (auto& c : cases) {
    Vec3 s = Portrait(Vec3(0), c.euler).WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05f) << c.what;
    EXPECT_NEAR(s.y, c.screen.y, 0.05f) << c.what;
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f) << c.what;
  }
}

TEST(CameraMath, aViewBelowAStripIsTheSamePictureCentredInItsPart) {
  // An ad strip takes the top 75 pixels: the view keeps to the 885 below it. The picture keeps
  // its scale (each point the same pixels away from the view's middle as a whole-screen view
  // puts it from the screen's middle); the middle is now the middle of the part, so the axis
  // (where the punches go) lands there, and the projection has the part's shape.
  CameraView whole = Portrait({1, 1.6f, -2}, {-8, 20, 0});
  CameraView part = whole;
  part.viewMax = {1, 885.0f / 960};
  EXPECT_NEAR(part.viewCentre().y, 442.5f, 1e-3f);
  EXPECT_NEAR(part.aspect(), 540.0f / 885, 1e-5f);
  Vec3 ahead = whole.position + whole.rotation * Vec3(0, 0, 6);
  Vec3 s = part.WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 270, 0.05f);
  EXPECT_NEAR(s.y, 442.5f, 0.05f);
  Ray axis = part.ScreenPointToRay(Vec3(part.viewCentre(), 0));
  EXPECT_GT(glm::dot(axis.direction, whole.rotation * Vec3(0, 0, 1)), 0.99999f);
  for (Vec3 p : {Vec3(3, 1, 8), Vec3(-2, 3.5f, 3), Vec3(1.2f, 0.4f, 2.5f)}) {
    Vec3 a = whole.WorldToScreenPoint(p), b = part.WorldToScreenPoint(p);
    EXPECT_NEAR(b.x - part.viewCentre().x, a.x - whole.viewCentre().x, 0.05f);
    EXPECT_NEAR(b.y - part.viewCentre().y, a.y - whole.viewCentre().y, 0.05f);
    Vec3 back = part.ScreenToWorldPoint(b);
    EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
    Ray r = part.ScreenPointToRay(b);
    EXPECT_NEAR(glm::length(glm::cross(r.direction, glm::normalize(p - r.origin))), 0, 1e-4f);
  }
  // What falls in the part is what the frustum keeps: its top plane runs along the part's edge.
  auto planes = CalculateFrustumPlanes(part.ViewProjection());
  Vec3 top = part.ScreenToWorldPoint({270, 884, 5}), above = part.ScreenToWorldPoint({270, 900, 5});
  EXPECT_GE(planes[3].SignedDistance(top), 0);
  EXPECT_LT(planes[3].SignedDistance(above), 0);
}

TEST(CameraMath, screenPointsGoBackToTheWorldPointsTheyCameFrom) {
  CameraView cam = Portrait({1, 1.6f, -2}, {-12, 37, 5});
  for (Vec3 p : {Vec3(3, 1, 8), Vec3(-2, 4, 3), Vec3(1.2f, 1.5f, 0.5f)}) {
    Vec3 s = cam.WorldToScreenPoint(p);
    // The ray check below needs a point in front of the camera, since the ray runs forward only.
    ASSERT_GT(s.z, 0);
    Vec3 back = cam.ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
    // The ray through that pixel passes through the point.
    Ray r = cam.ScreenPointToRay(s);
    Vec3 toP = p - r.origin;
    // The cross product of two unit vectors has the sine of their angle as its length. It is also
    // zero for opposite directions, so the dot product below rules those out.
    EXPECT_NEAR(glm::length(glm::cross(r.direction, glm::normalize(toP))), 0, 1e-4f);
    EXPECT_GT(glm::dot(r.direction, toP), 0);
  }
}

TEST(CameraMath, theMiddleRayStartsOnTheNearPlaneAlongTheViewAxis) {
  CameraView cam = Portrait({0, 1.6f, 0}, {0, 90, 0});
  Ray r = cam.ScreenPointToRay({270, 480, 0});
  EXPECT_NEAR(glm::distance(r.direction, Vec3(1, 0, 0)), 0, 1e-5f);
  // The near plane is 0.1 away and the camera is turned to face +X, so the ray starts 0.1 along X
  // from the camera.
  EXPECT_NEAR(glm::distance(r.origin, Vec3(0.1f, 1.6f, 0)), 0, 1e-4f);
}

TEST(CameraMath, frustumPlanesKeepBoxesThatTouchTheViewAndDropOnesWhollyOutside) {
  auto planes = CalculateFrustumPlanes(Portrait().ViewProjection());
  float edgeX = 10 * kTan30 * 0.5625f;  // the right edge at depth 10
  struct Case {
    const char* what;
    // Centre, then half-sizes. The box just beyond the right edge is kept thin in depth because
    // the view widens: its left side is at 3.35, and the edge, 3.25 at depth 10, is at 3.41 by
    // depth 10.5, so a half-depth of 0.5 would reach into view.
    Bounds box;
    bool visible;
  } cases[] = {
      {"in the middle", {{0, 0, 10}, Vec3(0.5f)}, true},
      {"just inside the right edge", {{edgeX - 0.1f, 0, 10}, Vec3(0.05f)}, true},
      {"straddling the right edge", {{edgeX + 0.3f, 0, 10}, Vec3(0.5f)}, true},
      {"just beyond the right edge", {{edgeX + 0.6f, 0, 10}, {0.5f, 0.5f, 0.05f}}, false},
      {"above the top", {{0, 10 * kTan30 + 1, 10}, Vec3(0.5f)}, false},
      {"behind the camera", {{0, 0, -2}, Vec3(0.5f)}, false},
      {"across the near plane", {{0, 0, 0.1f}, Vec3(0.2f)}, true},
      {"beyond the far plane", {{0, 0, 102}, Vec3(1)}, false},
      {"reaching over the far plane", {{0, 0, 100.5f}, Vec3(1)}, true},
  };
  for (auto& c : cases) EXPECT_EQ(TestPlanesAABB(planes, c.box), c.visible) << c.what;
  for (auto& p : planes) EXPECT_NEAR(glm::length(p.normal), 1, 1e-5f);
}

TEST(CameraMath, aBoxMovedAndTurnedIsBoundedByItsCorners) {
  Bounds local{{0, 1, 0}, {1, 1, 0.5f}};
  Mat4 m = math::Compose({5, 0, 0}, math::Euler(0, 90, 0), Vec3(2));
  Bounds w = TransformBounds(local, m);
  // Scaling by 2 gives centre (0, 2, 0) and half-sizes (2, 2, 1). The quarter turn about Y swaps
  // the X and Z half-sizes to (1, 2, 2), and the move adds 5 to X.
  EXPECT_NEAR(glm::distance(w.center, Vec3(5, 2, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(w.extents, Vec3(1, 2, 2)), 0, 1e-5f);
}

}  // namespace
}  // namespace fw
