// The hazards a knock-out line meets.
#include "game/hazards/HazardLines.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/hazards/Hazard.h"

namespace fw::game::hazards {

namespace {
// A body flies up and falls as it goes: the line is thick, and taller than it is wide.
constexpr Vec3 kLineThickness{0.5f, 1.4f, 0.5f};

// Whether the segment from `a` to `b` passes through the box.
bool SegmentHitsBox(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi) {
  // `t0` to `t1` is the share of the segment inside the slabs tested so far; starting at 0 and 1
  // keeps hits off the line's extensions out.
  float t0 = 0, t1 = 1;
  Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to this slab would divide by about zero, so it only has to start within
    // it. Knock-out lines are level, so their y axis takes this way.
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    // A run in x from 0 to 9 against a box from 3 to 4.5 gives 1/3 and 1/2. Travel towards
    // negative x swaps the two, hence the ordering below.
    float u = (lo[i] - a[i]) / d[i], v = (hi[i] - a[i]) / d[i];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

bool KnockOutLineMeetsHazard(World& world, const Vec3& from, const Vec3& direction) {
  Vec3 flat(direction.x, 0, direction.z);
  if (glm::length(flat) < 1e-5f) return false;
  Vec3 to = from + glm::normalize(flat) * kKnockOutReach;
  for (Hazard* h : world.FindComponents<Hazard>()) {
    if (h->gameObject().destroying() || !h->Armed()) continue;
    Collider* c = h->Reach();
    if (!c) continue;
    Bounds box = c->bounds();
    if (SegmentHitsBox(from, to, box.Min() - kLineThickness, box.Max() + kLineThickness))
      return true;
  }
  return false;
}

}  // namespace fw::game::hazards
