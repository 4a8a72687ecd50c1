// Centripetal Catmull-Rom through the control points and its arc-length table.
#include "engine/path/SmoothCurve.h"

#include <algorithm>
#include <cmath>

namespace fw {

// Builds a curve through the points and a table that maps travelled distance to a segment and its
// parameter. Queries by distance search the table, interpolate the parameter and evaluate the
// curve there, so equal distances give nearly equal steps. Near-identical neighbours are merged
// first, while a separate list keeps a distance for each point as given, so callers can go on
// using their own indices.
void SmoothCurve::SetPoints(std::vector<Vec3> points) {
  points_.clear();
  std::vector<size_t> kept(points.size(), 0);  // data index -> index among the points kept
  for (size_t i = 0; i < points.size(); ++i) {
    if (points_.empty() || glm::distance(points_.back(), points[i]) > 1e-5f)
      points_.push_back(points[i]);
    kept[i] = points_.size() - 1;
  }
  table_.clear();
  pointDistance_.assign(points.size(), 0.0f);
  if (points_.size() < 2) {
    // A single point still gets one sample, giving length 0.
    if (!points_.empty()) table_.push_back({0, 0, 0});
    return;
  }
  std::vector<float> keptDistance(points_.size(), 0.0f);
  float total = 0;
  for (int s = 0; s + 1 < int(points_.size()); ++s) {
    float chord = glm::distance(points_[size_t(s)], points_[size_t(s) + 1]);
    // One step per 0.1 units of chord, within bounds: a chord of 2 gets 32 steps, one of 100 gets
    // 512.
    int n = std::clamp(int(std::ceil(chord / 0.1f)), 32, 512);
    Vec3 prev = Evaluate(s, 0);
    // Each segment opens with its own sample at the previous one's end distance, so a lookup need
    // not blend parameters across two segments.
    table_.push_back({total, s, 0});
    for (int i = 1; i <= n; ++i) {
      float u = float(i) / float(n);
      Vec3 p = Evaluate(s, u);
      total += glm::distance(prev, p);
      prev = p;
      table_.push_back({total, s, u});
    }
    keptDistance[size_t(s) + 1] = total;
  }
  for (size_t i = 0; i < points.size(); ++i) pointDistance_[i] = keptDistance[kept[i]];
}

// Needs a point after `segment`, so callers handle curves of fewer than two points themselves.
Vec3 SmoothCurve::Evaluate(int segment, float u) const {
  const size_t n = points_.size();
  const size_t i = size_t(segment);
  const Vec3 p1 = points_[i], p2 = points_[i + 1];
  // The ends continue straight, mirrored through the end points.
  const Vec3 p0 = i > 0 ? points_[i - 1] : p1 * 2.0f - p2;
  const Vec3 p3 = i + 2 < n ? points_[i + 2] : p2 * 2.0f - p1;
  auto knot = [](const Vec3& a, const Vec3& b) {
    // The square root of the chord makes the spacing centripetal: a chord of 4 spans 2. The floor
    // keeps the divisors below from being zero.
    return std::max(std::sqrt(glm::distance(a, b)), 1e-4f);
  };
  const float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  const float t = t1 + (t2 - t1) * u;
  // Barry and Goldman's pyramid: three linear blends, then two, then one.
  const Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  const Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  const Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  const Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  const Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

Vec3 SmoothCurve::PositionAt(float distance) const {
  if (points_.empty()) return Vec3{0};
  if (points_.size() == 1) return points_.front();
  distance = std::clamp(distance, 0.0f, Length());
  // Finds the first sample at or beyond the distance; the clamp guarantees there is one.
  auto it = std::lower_bound(table_.begin(), table_.end(), distance,
                             [](const Sample& s, float d) { return s.distance < d; });
  if (it == table_.begin()) return Evaluate(0, 0);
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  float span = b.distance - a.distance;
  if (a.segment != b.segment || span <= 0) return Evaluate(b.segment, b.u);
  float f = (distance - a.distance) / span;
  // Halfway between samples with parameters 0.25 and 0.5, this evaluates at 0.375.
  return Evaluate(a.segment, a.u + (b.u - a.u) * f);
}

Vec3 SmoothCurve::DirectionAt(float distance) const {
  float len = Length();
  if (len <= 0) return math::kForward;
  const float h = std::min(0.05f, len * 0.5f);
  // The window slides inward at the ends and keeps its width: on a length of 10, distance 0
  // compares the points at 0 and 0.1.
  float lo = std::clamp(distance - h, 0.0f, len - 2 * h);
  Vec3 d = PositionAt(lo + 2 * h) - PositionAt(lo);
  float l = glm::length(d);
  return l > 1e-6f ? d / l : math::kForward;
}

float SmoothCurve::DistanceOfPoint(int index) const {
  if (pointDistance_.empty()) return 0;
  return pointDistance_[size_t(std::clamp(index, 0, int(pointDistance_.size()) - 1))];
}

float SmoothCurve::NearestDistance(const Vec3& p) const {
  float best = 0, bestD2 = INFINITY;
  for (const Sample& s : table_) {
    // A single point has a sample but no segment to evaluate, so the answer stays 0.
    if (points_.size() < 2) break;
    Vec3 q = Evaluate(s.segment, s.u);
    float d2 = glm::dot(q - p, q - p);
    // Strict, so of equally near samples the earliest along the curve wins.
    if (d2 < bestD2) {
      bestD2 = d2;
      best = s.distance;
    }
  }
  return best;
}

}  // namespace fw
