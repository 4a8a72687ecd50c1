// Rotation helpers in the game's left-handed, Y-up frame.
#include "engine/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace fw {

// Works out boxes, rotations and matrix composition for the frame set in the header. Euler()
// builds its result from three AngleAxis() turns and EulerAngles() reads the same order back out
// of a matrix, so a change of order in one must be made in both. RotateTowards() combines Angle()
// and Slerp(). Inputs too short to give a direction get a fixed result instead of a division by
// nearly zero.
bool Bounds::Contains(const Vec3& p) const {
  Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Grows from the current box, so a default one (a point at the origin) keeps the origin inside:
// adding (2, 0, 0) gives centre (1, 0, 0) and half extents (1, 0, 0).
void Bounds::Encapsulate(const Vec3& p) {
  *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p));
}

void Bounds::Encapsulate(const Bounds& b) {
  *this = FromMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
}

Bounds Bounds::FromMinMax(const Vec3& mn, const Vec3& mx) {
  return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

namespace math {

Quat AngleAxis(float degrees, const Vec3& axis) {
  float len = glm::length(axis);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat Euler(const Vec3& d) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Rounding noise such as -0.00001 has just become about 360; it must read as 0.
  if (r >= 359.9999f) r = 0;
  return r;
}

Vec3 EulerAngles(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // GLM indexes by column first; this takes row, then column.
  auto at = [&](int r, int c) { return m[c][r]; };
  // For qy * qx * qz this element is -sin x. The clamp keeps rounding from pushing asin out of its
  // domain.
  float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // With x near 90 or -90 degrees, y and z turn about the same line and cannot be told apart, so
    // the whole turn goes to y.
    z = 0;
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: any right vector at right angles will do.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
    r = glm::cross(glm::cross(f, r), f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: images of +X, +Y, +Z
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Differences below about 0.16 degrees count as none.
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, bb, t));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // -b is the same rotation as b; without the flip the blend would go the longer way round.
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
         a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-6f) return glm::normalize(to);
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float DeltaAngle(float current, float target) {
  // The remainder lies within 360 either way, so one correction is enough: 350 to 10 gives -340,
  // then 20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

void Decompose(const Mat4& m, Vec3& position, Quat& rotation, Vec3& scale) {
  glm::vec3 skew;
  glm::vec4 persp;
  glm::decompose(m, scale, rotation, position, skew, persp);
  rotation = glm::normalize(rotation);
}

Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the columns applies scale before rotation; translation comes last.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1);
  return m;
}

}  // namespace math
}  // namespace fw
