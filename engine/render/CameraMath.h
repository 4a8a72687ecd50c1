// The first-person camera's projection maths, free of any window or GL: the punch aim, the
// off-screen markers and the super punch use it headless.
//
// Screen positions are pixels with the origin at the bottom left. The camera looks along its
// +Z with +Y up and +X right (the world's left-handed frame); depth maps to -1..1 like GL.
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace fw {

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// What a camera sees: pose, lens and the screen it draws to.
struct CameraView {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  /// Vertical field of view in degrees, over the whole screen's height.
  float fieldOfView = 60;
  float nearClip = 0.1f;
  float farClip = 200;
  /// Screen size in pixels.
  Vec2 screenSize{540, 960};
  /// The part of the screen the view is drawn to, as fractions of the screen (lower left and
  /// upper right corners): the whole screen unless something else takes a strip of it.
  Vec2 viewMin{0, 0};
  Vec2 viewMax{1, 1};

  /// The view's lower-left pixel, its size and its middle (where the view axis lands).
  Vec2 viewOrigin() const { return viewMin * screenSize; }
  Vec2 viewSize() const { return (viewMax - viewMin) * screenSize; }
  Vec2 viewCentre() const { return (viewMin + viewMax) * 0.5f * screenSize; }
  float aspect() const {
    Vec2 s = viewSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
  }
  /// World to camera space (camera at the origin looking along +Z).
  Mat4 ViewMatrix() const;
  /// Camera space to clip space.
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  /// Screen pixels are those of the whole screen: a point outside the view maps past its edge.
  /// The ray from the camera through a screen pixel (x, y); the z of the point is ignored.
  /// It starts on the near plane.
  Ray ScreenPointToRay(const Vec3& screenPoint) const;
  /// Pixel position (x, y) of a world point, with z its distance in front of the camera along
  /// the view axis (negative behind the camera, where x and y are mirrored as a lens would).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// The inverse: a pixel position with z the distance along the view axis.
  Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
  /// The tangent of half the view's vertical angle: the field of view spans the screen's height,
  /// so a view on part of it sees that part of the angle (the picture keeps its scale).
  float ViewTanHalf() const;
  /// A screen pixel in the view's normalised device coordinates (-1..1 across the view).
  Vec2 ToNdc(Vec2 pixel) const;
};

/// The six frustum planes in the order left, right, bottom, top, near, far; normals point
/// inwards, so a point is inside when every signed distance is >= 0.
std::array<Plane, 6> CalculateFrustumPlanes(const Mat4& viewProjection);
/// True if any part of the box may be inside the planes (the box is not wholly behind one).
/// Boxes near a frustum corner can pass while outside, as with every plane-only test.
bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box);
/// The world box around a model-space box moved by `m`.
Bounds TransformBounds(const Bounds& local, const Mat4& m);

}  // namespace fw
