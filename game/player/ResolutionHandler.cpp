// Field of view by screen shape.
#include "game/player/ResolutionHandler.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw::game {

void ResolutionHandler::Describe(TypeBuilder<ResolutionHandler>&) {}

void ResolutionHandler::OnCreate() {
  Camera* cam = Camera::Main(world());
  // While the app scene is being created the camera may not be the main one yet; the camera
  // this component sits on is the one meant.
  if (!cam) cam = gameObject().GetComponent<Camera>();
  _camera = Ref<Camera>(cam);
  SetFieldOfView();
}

float ResolutionHandler::FieldOfViewFor(float ratio, float authored) {
  float fov = authored;
  if (ratio > 1.7f && ratio < 1.8f) fov = 60;
  if (ratio > 2.1f && ratio < 2.2f) fov = 75;
  return fov;
}

void ResolutionHandler::SetFieldOfView() {
  if (!_camera) return;
  IVec2 screen = world().screenSize;
  if (screen.x <= 0) return;
  float ratio = float(screen.y) / float(screen.x);
  _camera->fieldOfView = FieldOfViewFor(ratio, _camera->fieldOfView);
}

}  // namespace fw::game
