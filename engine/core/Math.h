// 3D math of the game world: vectors, rotations and colours over GLM.
//
// The world frame is Y up, +Z forward and +X right (a left-handed frame). Euler angles are in
// degrees and are applied Z first, then X, then Y, so that a negative turn about local x pitches
// the view up and a positive turn about local y turns it right. Every rotation helper below keeps
// to that frame; nothing else in the engine decides handedness.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using IVec2 = glm::ivec2;

/// A colour as four floats from 0 to 1 (r, g, b, a).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// A plane n·x + d = 0 with n pointing to the inside of a frustum.
struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0;
  float SignedDistance(const Vec3& p) const { return glm::dot(normal, p) + distance; }
};

/// An axis-aligned box by centre and half extents.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  bool Contains(const Vec3& p) const;
  void Encapsulate(const Vec3& p);
  void Encapsulate(const Bounds& b);
  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx);
};

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

/// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
  return Euler(Vec3{x, y, z});
}
/// Euler angles in degrees (each in 0..360) of a rotation, the inverse of Euler().
Vec3 EulerAngles(const Quat& q);
/// Rotation of `degrees` about `axis` (turning +Z towards +X for a positive turn about +Y).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
/// Angle in degrees between two directions.
float Angle(const Vec3& a, const Vec3& b);
/// Turns `from` towards `to` by at most `maxDegrees` (never overshooting).
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Normalised interpolation along the shorter way, t clamped to 0..1.
Quat Lerp(const Quat& a, const Quat& b, float t);
/// Spherical interpolation along the shorter way, t clamped to 0..1.
Quat Slerp(const Quat& a, const Quat& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
/// Wraps an angle in degrees to -180..180.
float DeltaAngle(float current, float target);
/// The translation, rotation and scale of a matrix (no shear expected).
void Decompose(const Mat4& m, Vec3& position, Quat& rotation, Vec3& scale);
Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace math
}  // namespace fw
