// The camera component: what the player sees through. The first-person camera is the object
// tagged "MainCamera"; its maths (screen rays, world to screen, frustum) also runs headless.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/CameraMath.h"

namespace fw {

class Camera final : public Component {
 public:
  static constexpr const char* TypeName = "Camera";

  /// Vertical field of view in degrees, over the whole screen's height.
  float fieldOfView = 60;
  float nearClipPlane = 0.1f;
  float farClipPlane = 200;
  /// A turn added to the view when it is drawn (the kick of a blow, a shake): only the picture
  /// moves, never the rays the game casts through this camera.
  Quat viewJolt{1, 0, 0, 0};
  /// The part of the screen the camera draws to, as fractions of the screen (lower left, upper
  /// right): the whole screen unless the game keeps a strip of it for something else. Its middle
  /// is where the view axis lands; the projection has the part's shape, and the picture keeps
  /// its scale (fieldOfView spans the whole screen's height, the part sees its share of it).
  Vec2 viewMin{0, 0};
  Vec2 viewMax{1, 1};

  /// The camera of `world` tagged "MainCamera" (active, enabled), else its first enabled
  /// camera; null if there is none. Looked up each call, so it follows level rebuilds.
  static Camera* Main(const World& world);

  /// Pose, lens and the world's screen size.
  CameraView View() const;
  /// The ray through a screen pixel (origin bottom left).
  Ray ScreenPointToRay(const Vec3& screenPoint) const {
    return View().ScreenPointToRay(screenPoint);
  }
  /// Pixel position of a world point; z is its depth in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const { return View().WorldToScreenPoint(world); }
  Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const {
    return View().ScreenToWorldPoint(screenPoint);
  }
  /// Left, right, bottom, top, near, far; normals point inwards. Worked out once for each
  /// pose and lens: the many callers of one frame (every enemy's marker upkeep) share them.
  std::array<Plane, 6> CalculateFrustumPlanes() const;
  /// Pixel size of the screen the camera draws to.
  Vec2 pixelSize() const;
  /// The screen pixel at the middle of the view: where the view axis (the centre ray) lands.
  Vec2 ViewCentre() const { return View().viewCentre(); }
  /// Draws to the part of the screen between the pixels `min` and `max` (clamped to the screen;
  /// an empty part leaves the view as it was).
  void SetViewRect(Vec2 min, Vec2 max);

  static void Describe(TypeBuilder<Camera>& t);

 private:
  mutable CameraView planesView_;
  mutable std::array<Plane, 6> planes_{};
  mutable bool planesKnown_ = false;
};

/// True if the world box is at least partly inside the planes.
inline bool IsVisible(const std::array<Plane, 6>& planes, const Bounds& worldBounds) {
  return TestPlanesAABB(planes, worldBounds);
}

}  // namespace fw
