// Fits the main camera's field of view to tall phone screens once, when it is created.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "engine/render/Camera.h"

namespace fw::game {

class ResolutionHandler final : public Component {
 public:
  static constexpr const char* TypeName = "ResolutionHandler";
  static void Describe(TypeBuilder<ResolutionHandler>& t);

  void OnCreate() override;

  /// The field of view for a screen of height / width `ratio`: 60 above 1.7 and below 1.8
  /// (16:9), 75 above 2.1 and below 2.2 (about 19.5:9), otherwise `authored`.
  static float FieldOfViewFor(float ratio, float authored);

 private:
  void SetFieldOfView();

  Ref<Camera> _camera;
};

}  // namespace fw::game
