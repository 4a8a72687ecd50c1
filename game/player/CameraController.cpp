// Touch look: drag to turn.
#include "game/player/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "game/ui/PlayerSettings.h"

namespace fw::game {

void CameraController::Describe(TypeBuilder<CameraController>& t) {
  t.Field("speedRotate", &CameraController::speedRotate, "Degrees of turn per unit of xRot / yRot")
      .Field("fixedTouchField", &CameraController::fixedTouchField,
             "The touch panel's field: set by the scene's data, or handed over by the run "
             "controller when its level is built (the camera lives in the app scene, outside...")
      .Field("playerLook", &CameraController::playerLook, "The player's drag turns the camera");
}

void CameraController::OnStart() {
  trans = Ref<Transform>(&transform());
  lookSensitivity = PlayerSettings::Read(Prefs::Of(world())).LookScale();
}

void CameraController::OnFrame() {
  if (!playerLook) return;
  // A scene without a touch panel simply gives no drag.
  Vec2 drag = fixedTouchField ? fixedTouchField->TouchDis : Vec2{0, 0};
  // Counted in points, not pixels, the same finger travel turns the same angle on a screen of
  // any density.
  float perPoint = lookSensitivity / std::max(world().pixelsPerPoint, 0.01f);
  xRot = drag.x * perPoint / 20;
  yRot = drag.y * perPoint / 20;
  // Pitch and turn are added as angles (dragging up pitches up, right turns right) and set with
  // no roll. The pitch stops short of straight up or down, where the turn would spin the view.
  Transform& t = transform();
  Vec3 e = t.localEulerAngles();
  float pitch = std::remainder(e.x, 360.0f) - yRot * speedRotate;
  pitch = std::clamp(pitch, -kMaxPitch, kMaxPitch);
  t.SetLocalEulerAngles({pitch, e.y + xRot * speedRotate, 0});
}

}  // namespace fw::game
