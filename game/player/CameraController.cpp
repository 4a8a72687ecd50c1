// Touch look: drag to turn.
#include "game/player/CameraController.h"

#include "engine/core/World.h"
#include "game/Tags.h"

namespace fw::game {

void CameraController::Describe(TypeBuilder<CameraController>& t) {
  t.Field("speedRotate", &CameraController::speedRotate)
      .Field("fixedTouchField", &CameraController::fixedTouchField)
      .Field("playerLook", &CameraController::playerLook);
}

void CameraController::OnCreate() {
  if (GameObject* panel = world().FindWithTag(tag::TouchPanel))
    fixedTouchField = Ref<FixedTouchField>(panel->GetComponent<FixedTouchField>());
}

void CameraController::OnStart() {
  trans = Ref<Transform>(&transform());
}

void CameraController::OnFrame() {
  if (!playerLook) return;
  // A scene without a touch panel simply gives no drag.
  Vec2 drag = fixedTouchField ? fixedTouchField->TouchDis : Vec2{0, 0};
  xRot = drag.x / 20;
  yRot = drag.y / 20;
  Transform& t = transform();
  t.Rotate(math::kRight, -yRot * speedRotate, Space::Self);
  t.Rotate(math::kUp, xRot * speedRotate, Space::Self);
  // Pitching and turning in local space builds up roll; drop it every frame. Pitch is not
  // limited.
  Vec3 e = t.localEulerAngles();
  t.SetLocalEulerAngles({e.x, e.y, 0});
}

}  // namespace fw::game
