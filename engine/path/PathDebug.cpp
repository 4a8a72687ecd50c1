// Line lists of paths and followers.
#include "engine/path/PathDebug.h"

#include <algorithm>
#include <cmath>

#include "engine/path/PathFollower.h"

namespace fw {

// Samples paths and followers into coloured world-space line segments. Both functions only build
// lists from the path's own position and direction queries, so the lines show the same curve and
// clamped trigger places that the follower uses.
std::vector<DebugLine> PathDebugLines(Path& path, float spacing) {
  std::vector<DebugLine> out;
  const Color curveColor{0.2f, 1, 0.3f}, pointColor{1, 1, 1}, triggerColor{1, 0.6f, 0.1f};
  float length = path.Length();
  spacing = std::max(spacing, 0.01f);
  // A length of 10 at spacing 0.5 gives 20 equal segments; the upper bound limits the list on very
  // long paths.
  int n = std::clamp(int(std::ceil(length / spacing)), 1, 100000);
  Vec3 prev = path.PositionAt(0);
  // A path without length gets no curve lines, but its points and triggers are still drawn.
  for (int i = 1; i <= n && length > 0; ++i) {
    Vec3 p = path.PositionAt(length * float(i) / float(n));
    out.push_back({prev, p, curveColor});
    prev = p;
  }
  const float c = 0.15f;
  for (const Vec3& local : path.points) {
    Vec3 p = path.transform().TransformPoint(local);
    out.push_back({p - Vec3{c, 0, 0}, p + Vec3{c, 0, 0}, pointColor});
    out.push_back({p - Vec3{0, c, 0}, p + Vec3{0, c, 0}, pointColor});
    out.push_back({p - Vec3{0, 0, c}, p + Vec3{0, 0, c}, pointColor});
  }
  for (auto& t : path.TriggerOrder()) {
    Vec3 p = path.PositionAt(t.distance);
    Vec3 top = p + Vec3{0, 1.5f, 0};
    out.push_back({p, top, triggerColor});
    out.push_back({top, top + path.DirectionAt(t.distance) * 0.4f, triggerColor});
  }
  return out;
}

std::vector<DebugLine> FollowerDebugLines(const PathFollower& follower) {
  std::vector<DebugLine> out;
  Path* path = follower.ResolvePath();
  if (!path) return out;
  const Color color{0.2f, 0.9f, 1};
  Vec3 p = path->PositionAt(follower.position());
  Vec3 d = path->DirectionAt(follower.position());
  // The tiny offset keeps the cross product from being zero when the path runs straight up, where
  // normalising would give NaN.
  Vec3 side = glm::normalize(glm::cross(math::kUp, d) + Vec3{1e-6f, 0, 0}) * 0.2f;
  Vec3 tip = p + d * 0.8f;
  out.push_back({p, tip, color});
  out.push_back({tip, tip - d * 0.25f + side, color});
  out.push_back({tip, tip - d * 0.25f - side, color});
  return out;
}

}  // namespace fw
