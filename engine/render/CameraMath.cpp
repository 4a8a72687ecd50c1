// Left-handed perspective maths over GLM.
#include "engine/render/CameraMath.h"

#include <glm/gtc/matrix_transform.hpp>

namespace fw {

Mat4 CameraView::ViewMatrix() const {
  // The inverse of the camera's pose without scale: a scaled parent must not squash the view.
  Mat4 r = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
  return r * glm::translate(Mat4(1), -position);
}

Mat4 CameraView::ProjectionMatrix() const {
  float fov = 2 * std::atan(ViewTanHalf());
  float n = std::max(nearClip, 1e-4f);
  float f = std::max(farClip, n * 1.001f);
  return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

Vec2 CameraView::ToNdc(Vec2 pixel) const {
  // An empty view (a screen of no size) gives far-off points, never a division by zero.
  Vec2 size = glm::max(viewSize(), Vec2(1e-6f));
  return (pixel - viewOrigin()) / size * 2.0f - 1.0f;
}

float CameraView::ViewTanHalf() const {
  float tanHalf = std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad * 0.5f);
  return tanHalf * std::clamp(viewMax.y - viewMin.y, 1e-4f, 1.0f);
}

Ray CameraView::ScreenPointToRay(const Vec3& sp) const {
  Vec2 ndc = ToNdc(Vec2(sp));
  Mat4 inv = glm::inverse(ViewProjection());
  Vec4 a = inv * Vec4(ndc, -1, 1);
  Vec4 b = inv * Vec4(ndc, 1, 1);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

Vec3 CameraView::WorldToScreenPoint(const Vec3& world) const {
  Vec4 view = ViewMatrix() * Vec4(world, 1);
  Vec4 clip = ProjectionMatrix() * view;
  if (std::abs(clip.w) < 1e-12f) return {viewCentre(), view.z};
  Vec2 ndc = Vec2(clip) / clip.w;
  Vec2 px = viewOrigin() + (ndc * 0.5f + 0.5f) * viewSize();
  return {px.x, px.y, view.z};
}

Vec3 CameraView::ScreenToWorldPoint(const Vec3& sp) const {
  float tanHalf = ViewTanHalf();
  Vec2 ndc = ToNdc(Vec2(sp));
  Vec3 local(ndc.x * tanHalf * aspect() * sp.z, ndc.y * tanHalf * sp.z, sp.z);
  return position + glm::normalize(rotation) * local;
}

std::array<Plane, 6> CalculateFrustumPlanes(const Mat4& m) {
  // Rows of the clip matrix combined (Gribb and Hartmann): w +- x, w +- y, w +- z.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Vec4 eq[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> out;
  for (int i = 0; i < 6; ++i) {
    Vec3 n(eq[i]);
    float len = glm::length(n);
    out[i] = {n / len, eq[i].w / len};
  }
  return out;
}

bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box) {
  for (auto& p : planes) {
    // The box corner furthest along the plane normal: if even it is behind, all of it is.
    float reach = glm::dot(glm::abs(p.normal), box.extents);
    if (p.SignedDistance(box.center) + reach < 0) return false;
  }
  return true;
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  Vec3 c = Vec3(m * Vec4(local.center, 1));
  glm::mat3 a(m);
  Vec3 e(0);
  for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * local.extents[col];
  return {c, e};
}

}  // namespace fw
