// Camera lookup and the component's view.
#include "engine/render/Camera.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw {

// Picks the camera in use, keeps the part of the screen it draws to, and hands its state to the
// projection maths as a plain CameraView. View() gathers pose, lens and screen afresh on each
// call, and the frustum planes are cached against the last such snapshot.
void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView, "Vertical field of view in degrees")
      .Field("nearClipPlane", &Camera::nearClipPlane, "Nearest distance drawn, world units")
      .Field("farClipPlane", &Camera::farClipPlane, "Farthest distance drawn, world units");
}

Camera* Camera::Main(const World& w) {
  for (GameObject* o : w.FindAllWithTag("MainCamera"))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  // Reached when no tagged object holds an active, enabled camera, so a disabled main camera does
  // not block the fallback.
  for (Camera* c : w.FindComponents<Camera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

Vec2 Camera::pixelSize() const {
  return Vec2(world().screenSize);
}

void Camera::SetViewRect(Vec2 min, Vec2 max) {
  Vec2 screen = pixelSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  Vec2 lo = glm::clamp(min / screen, Vec2(0), Vec2(1));
  Vec2 hi = glm::clamp(max / screen, Vec2(0), Vec2(1));
  // On a 540x960 screen, (0, 240) to (540, 960) gives viewMin (0, 0.25) and viewMax (1, 1). A
  // rectangle wholly off the screen clamps to equal edges and is dropped here.
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  viewMin = lo;
  viewMax = hi;
}

CameraView Camera::View() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.screenSize = pixelSize();
  v.viewMin = viewMin;
  v.viewMax = viewMax;
  return v;
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
  CameraView v = View();
  const CameraView& k = planesView_;
  // Compares each CameraView field; one added there but not here could leave stale planes.
  if (!planesKnown_ || v.position != k.position || v.rotation != k.rotation ||
      v.fieldOfView != k.fieldOfView || v.nearClip != k.nearClip || v.farClip != k.farClip ||
      v.screenSize != k.screenSize || v.viewMin != k.viewMin || v.viewMax != k.viewMax) {
    planes_ = fw::CalculateFrustumPlanes(v.ViewProjection());
    planesView_ = v;
    planesKnown_ = true;
  }
  return planes_;
}

}  // namespace fw
