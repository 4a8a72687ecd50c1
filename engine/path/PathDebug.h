// Debug lines of a path for the desktop program's overlay: the curve, its control points and
// its triggers. The renderer draws them; building them costs one curve evaluation per segment.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace fw {

class Path;
class PathFollower;

struct DebugLine {
  Vec3 from{0}, to{0};
  Color color;
};

/// The curve as segments about `spacing` world units long (green), a small cross at each
/// control point (white), and at each trigger an upright post (orange) with a tick pointing
/// along the path.
std::vector<DebugLine> PathDebugLines(Path& path, float spacing = 0.5f);
/// A short arrow at the follower's place, pointing along the path (cyan).
std::vector<DebugLine> FollowerDebugLines(const PathFollower& follower);

}  // namespace fw
