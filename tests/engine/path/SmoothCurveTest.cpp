// The smooth curve: through every control point, measured by distance so equal steps along it
// are equal steps in space, and safe with too few or repeated points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/path/SmoothCurve.h"

namespace fw::test {
namespace {

std::vector<Vec3> QuarterCircle(float r, int n) {
  std::vector<Vec3> p;
  for (int i = 0; i <= n; ++i) {
    float a = math::kPi / 2 * float(i) / float(n);
    p.push_back({r - r * std::cos(a), 0, r * std::sin(a)});
  }
  return p;
}

TEST(SmoothCurve, PassesThroughEveryControlPoint) {
  std::vector<Vec3> pts{{0, 0, 0}, {0, 0, 4}, {3, 1, 6}, {3, 1, 6}, {8, 0, 6}, {9, 2, 12}};
  SmoothCurve c(pts);
  for (int i = 0; i < int(pts.size()); ++i) {
    Vec3 p = c.PositionAt(c.DistanceOfPoint(i));
    EXPECT_NEAR(glm::distance(p, pts[size_t(i)]), 0, 1e-3) << "point " << i;
  }
  EXPECT_EQ(c.DistanceOfPoint(2), c.DistanceOfPoint(3));  // a repeated point adds no length
}

TEST(SmoothCurve, AStraightLineIsMeasuredExactly) {
  SmoothCurve c({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
  EXPECT_NEAR(c.Length(), 10, 1e-3);
  EXPECT_NEAR(c.PositionAt(2.5f).z, 2.5f, 1e-3);
  EXPECT_NEAR(glm::distance(c.DirectionAt(7), math::kForward), 0, 1e-4);
}

TEST(SmoothCurve, EqualDistancesAlongABendAreEqualStepsInSpace) {
  SmoothCurve c(QuarterCircle(4, 6));
  EXPECT_NEAR(c.Length(), 2 * math::kPi, 0.02);  // a quarter of a circle of radius 4
  const int n = 40;
  float step = c.Length() / n;
  for (int i = 0; i < n; ++i) {
    float chord = glm::distance(c.PositionAt(step * float(i)), c.PositionAt(step * float(i + 1)));
    EXPECT_NEAR(chord, step, step * 0.01f) << "step " << i;
  }
  // Heading follows the bend: forward at the start, right (+X) at the end.
  EXPECT_NEAR(glm::dot(c.DirectionAt(0), math::kForward), 1, 1e-2);
  EXPECT_NEAR(glm::dot(c.DirectionAt(c.Length()), math::kRight), 1, 1e-2);
}

TEST(SmoothCurve, TooFewPointsGiveACurveWithoutLength) {
  struct Case {
    std::vector<Vec3> points;
    Vec3 at;
  } cases[] = {{{}, Vec3{0}}, {{{1, 2, 3}}, {1, 2, 3}}, {{{1, 2, 3}, {1, 2, 3}}, {1, 2, 3}}};
  for (auto& c : cases) {
    SmoothCurve curve(c.points);
    EXPECT_EQ(curve.Length(), 0);
    EXPECT_EQ(curve.PositionAt(5), c.at);
    EXPECT_EQ(curve.DirectionAt(1), math::kForward);
    EXPECT_EQ(curve.DistanceOfPoint(3), 0);
  }
}

TEST(SmoothCurve, PositionsBeyondTheEndsStayAtTheEnds) {
  SmoothCurve c({{0, 0, 0}, {0, 0, 4}, {2, 0, 6}});
  EXPECT_EQ(c.PositionAt(-3), c.PositionAt(0));
  EXPECT_NEAR(glm::distance(c.PositionAt(c.Length() + 3), Vec3{2, 0, 6}), 0, 1e-4);
  EXPECT_NEAR(c.NearestDistance({0.1f, 0, 2}), 2, 0.05);
}

}  // namespace
}  // namespace fw::test
