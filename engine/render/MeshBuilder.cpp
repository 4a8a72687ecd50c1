// Flat-shaded solids. Every triangle gets its own vertices and face normal, and its winding is
// chosen from a point known to be inside, so callers never think about winding.
#include "engine/render/MeshBuilder.h"

namespace fw {

// Turns solids into triangles appended to one mesh. The shape methods compute points in the
// solid's own space and pass them, with a point known to lie inside, through Triangle, Quad or
// Polygon to Emit, which poses them, settles the winding and grows the last part. Pose and part
// are therefore state: At and Part affect the solids added after them, and Finish hands the mesh
// over and starts afresh.
MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) {
  mesh_->name = std::move(name);
}

MeshBuilder& MeshBuilder::Part(const Material& look, int slot) {
  auto& parts = mesh_->subMeshes;
  // A part that got no triangles is dropped before the default slot is taken, so two Part calls in
  // a row at the start both give slot 0.
  if (!parts.empty() && parts.back().indexCount == 0) parts.pop_back();
  if (slot < 0) slot = int(parts.size());
  parts.push_back({uint32_t(mesh_->indices.size()), 0, look, slot});
  return *this;
}

void MeshBuilder::EnsurePart() {
  if (mesh_->subMeshes.empty()) Part(Material{});
}

MeshBuilder& MeshBuilder::At(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  return At(math::Compose(position, rotation, scale));
}

// Replaces the pose instead of combining it with the last one; solids already added stay put,
// since their points were posed on entry.
MeshBuilder& MeshBuilder::At(const Mat4& m) {
  pose_ = m;
  return *this;
}

void MeshBuilder::Emit(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside,
                       const Color& tint) {
  EnsurePart();
  // Posing comes before the cross product, so the normal is right under uneven scale and the
  // winding check also holds for a mirroring pose.
  Vec3 wa = Vec3(pose_ * Vec4(a, 1)), wb = Vec3(pose_ * Vec4(b, 1)), wc = Vec3(pose_ * Vec4(c, 1));
  Vec3 wi = Vec3(pose_ * Vec4(inside, 1));
  Vec3 n = glm::cross(wb - wa, wc - wa);
  float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate: a cone's tip, a zero-size box side
  n /= len;
  // Outward normals with cross(b-a, c-a): the backend culls with clockwise fronts.
  if (glm::dot(n, (wa + wb + wc) / 3.0f - wi) < 0) {
    std::swap(wb, wc);
    n = -n;
  }
  auto base = uint32_t(mesh_->vertices.size());
  mesh_->vertices.push_back({wa, n, tint});
  mesh_->vertices.push_back({wb, n, tint});
  mesh_->vertices.push_back({wc, n, tint});
  mesh_->indices.insert(mesh_->indices.end(), {base, base + 1, base + 2});
  mesh_->subMeshes.back().indexCount += 3;
}

MeshBuilder& MeshBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside,
                                   const Color& tint) {
  Emit(a, b, c, inside, tint);
  return *this;
}

MeshBuilder& MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                               const Vec3& inside, const Color& tint) {
  Emit(a, b, c, inside, tint);
  Emit(a, c, d, inside, tint);
  return *this;
}

MeshBuilder& MeshBuilder::Polygon(const std::vector<Vec3>& points, const Vec3& outward,
                                  const Color& tint) {
  if (points.size() < 3) return *this;
  Vec3 centre(0);
  for (auto& p : points) centre += p;
  centre /= float(points.size());
  // One outward step back from the centre lies behind the plane, which tells Emit which side is
  // out whatever the order of the points.
  Vec3 inside = centre - outward;
  for (size_t i = 1; i + 1 < points.size(); ++i)
    Emit(points[0], points[i], points[i + 1], inside, tint);
  return *this;
}

MeshBuilder& MeshBuilder::Box(const Vec3& c, const Vec3& size, float bevel, const Color& tint) {
  Vec3 h = size * 0.5f;
  // Staying below half the shortest side keeps the inset faces from shrinking to nothing: a 2 x 2
  // x 0.2 box with bevel 0.5 gets 0.095. A zero side gives 0 and so the sharp box.
  float r = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
  if (r <= 0) {
    Vec3 p[8];
    // Bits 0, 1 and 2 of i pick the +x, +y and +z side, so p[5] is at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
      p[i] = c + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    Quad(p[0], p[2], p[6], p[4], c, tint);  // -x
    Quad(p[1], p[3], p[7], p[5], c, tint);  // +x
    Quad(p[0], p[1], p[5], p[4], c, tint);  // -y
    Quad(p[2], p[3], p[7], p[6], c, tint);  // +y
    Quad(p[0], p[1], p[3], p[2], c, tint);  // -z
    Quad(p[4], p[5], p[7], p[6], c, tint);  // +z
    return *this;
  }
  // Each corner contributes one point on each of its three faces; faces, edge strips and
  // corner triangles join them.
  Vec3 in = h - Vec3(r);
  // A point at full reach on `axis` and pulled in by r on the other two: for size 2 and bevel
  // 0.25, P(0, 1, 1, 1) is c + (1, 0.75, 0.75).
  auto P = [&](int axis, float sx, float sy, float sz) {
    Vec3 q(sx * in.x, sy * in.y, sz * in.z);
    q[axis] = (axis == 0 ? sx : axis == 1 ? sy : sz) * h[axis];
    return c + q;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
      Vec3 pts[4];
      // Goes round the face, as Quad splits along its first and third points; a zigzag order would
      // fold it.
      float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int k = 0; k < 4; ++k) {
        float sv[3];
        sv[axis] = s;
        sv[a1] = signs[k][0];
        sv[a2] = signs[k][1];
        pts[k] = P(axis, sv[0], sv[1], sv[2]);
      }
      Quad(pts[0], pts[1], pts[2], pts[3], c, tint);
    }
  // Edge strips: for each pair of axes (a, b), the edge runs along the third.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      int run = 3 - a - b;
      for (float sa : {-1.0f, 1.0f})
        for (float sb : {-1.0f, 1.0f}) {
          float s0[3], s1[3];
          s0[a] = s1[a] = sa;
          s0[b] = s1[b] = sb;
          s0[run] = -1;
          s1[run] = 1;
          Quad(P(a, s0[0], s0[1], s0[2]), P(a, s1[0], s1[1], s1[2]), P(b, s1[0], s1[1], s1[2]),
               P(b, s0[0], s0[1], s0[2]), c, tint);
        }
    }
  for (int i = 0; i < 8; ++i) {
    float sx = (i & 1) ? 1.f : -1.f, sy = (i & 2) ? 1.f : -1.f, sz = (i & 4) ? 1.f : -1.f;
    Triangle(P(0, sx, sy, sz), P(1, sx, sy, sz), P(2, sx, sy, sz), c, tint);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float rb, float rt, float height, int segments,
                                   const Color& tint, bool caps) {
  segments = std::max(segments, 3);
  Vec3 inside(0, height * 0.5f, 0);
  auto ring = [&](float r, float y, int i) {
    float a = 2 * math::kPi * float(i) / float(segments);
    return Vec3(std::sin(a) * r, y, std::cos(a) * r);
  };
  std::vector<Vec3> bottom, top;
  for (int i = 0; i < segments; ++i) {
    Vec3 b0 = ring(rb, 0, i), b1 = ring(rb, 0, i + 1);
    Vec3 t0 = ring(rt, height, i), t1 = ring(rt, height, i + 1);
    // At a zero radius the ring shrinks to a point, so each side needs one triangle rather than a
    // quad with a degenerate half.
    if (rt <= 0)
      Triangle(b0, b1, t0, inside, tint);
    else if (rb <= 0)
      Triangle(b0, t0, t1, inside, tint);
    else
      Quad(b0, b1, t1, t0, inside, tint);
    bottom.push_back(b0);
    top.push_back(t0);
  }
  if (caps) {
    if (rb > 0) Polygon(bottom, Vec3(0, -1, 0), tint);
    if (rt > 0) Polygon(top, Vec3(0, 1, 0), tint);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Sphere(const Vec3& center, const Vec3& radii, int segments, int rings,
                                 const Color& tint) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto point = [&](int ring, int seg) {
    float v = math::kPi * float(ring) / float(rings);
    float u = 2 * math::kPi * float(seg) / float(segments);
    return center + radii * Vec3(std::sin(v) * std::sin(u), std::cos(v), std::sin(v) * std::cos(u));
  };
  // The points of a ring coincide at a pole, so the first and last bands take one triangle per
  // segment: 8 segments and 5 rings give 8 + 3 * 16 + 8 = 64.
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      if (r == 0)
        Triangle(a, c, d, center, tint);
      else if (r == rings - 1)
        Triangle(a, b, d, center, tint);
      else
        Quad(a, b, c, d, center, tint);
    }
  return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Finish() {
  auto& parts = mesh_->subMeshes;
  // Only the last part can be empty here, as Part drops earlier ones; a sole empty part stays.
  if (parts.size() > 1 && parts.back().indexCount == 0) parts.pop_back();
  mesh_->RecalculateBounds();
  auto out = std::move(mesh_);
  mesh_ = std::make_shared<Mesh>();
  pose_ = Mat4(1);
  return out;
}

}  // namespace fw
