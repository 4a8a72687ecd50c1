// A smooth curve through control points, walked by distance: centripetal Catmull-Rom segments
// with an arc-length table, so a follower moving at a set speed in units per second keeps that
// speed through bends. Centripetal knots keep the curve from looping or overshooting where
// control points bunch up.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace fw {

class SmoothCurve {
 public:
  SmoothCurve() = default;
  explicit SmoothCurve(std::vector<Vec3> points) { SetPoints(std::move(points)); }

  /// Rebuilds the curve; repeated neighbouring points are dropped. Costs about 32 evaluations
  /// per segment (more on long ones).
  void SetPoints(std::vector<Vec3> points);
  const std::vector<Vec3>& points() const { return points_; }

  /// Length along the curve.
  float Length() const { return table_.empty() ? 0.0f : table_.back().distance; }
  /// The point `distance` along the curve (clamped to its ends). A binary search in the table.
  Vec3 PositionAt(float distance) const;
  /// The unit direction of travel at `distance` (+Z for a curve without length).
  Vec3 DirectionAt(float distance) const;
  /// Distance along the curve of control point `index` as given to SetPoints (clamped to them).
  float DistanceOfPoint(int index) const;
  /// Distance along the curve of the point of it nearest to `p` (to the table's resolution).
  float NearestDistance(const Vec3& p) const;

 private:
  struct Sample {
    float distance;
    int segment;
    float u;
  };
  Vec3 Evaluate(int segment, float u) const;

  std::vector<Vec3> points_;
  std::vector<Sample> table_;
  std::vector<float> pointDistance_;  // by the index given to SetPoints
};

}  // namespace fw
