// The touch look of the first-person camera: while it has the view, the touch panel's drag
// turns the camera (right turns right, up pitches up) with no roll.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "game/player/FixedTouchField.h"

namespace fw::game {

class CameraController final : public Component {
 private:
  /// This frame's horizontal and vertical drag in points, times the sensitivity, divided by 20.
  float xRot = 0;
  float yRot = 0;

 public:
  static constexpr const char* TypeName = "CameraController";

  /// Degrees of turn per unit of xRot / yRot; the run controller sets it from the settings.
  /// A unit is 20 points of drag at a sensitivity of 1.
  float speedRotate = 1;
  /// The player's look sensitivity (0.4 to 1.8), read from the stored settings on start; the
  /// settings panel changes it while the game runs.
  float lookSensitivity = 1;
  /// The look pitches at most this far up or down, in degrees.
  static constexpr float kMaxPitch = 75;
  /// The touch panel's field: set by the scene's data, or handed over by the run controller
  /// when its level is built (the camera lives in the app scene, outside every level copy).
  Ref<FixedTouchField> fixedTouchField;
  /// The player's drag turns the camera. The automatic turns (look points, doors) clear it
  /// while they own the view and set it again when they hand it back.
  bool playerLook = true;

 private:
  Ref<Transform> trans;

 public:
  static void Describe(TypeBuilder<CameraController>& t);

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace fw::game
