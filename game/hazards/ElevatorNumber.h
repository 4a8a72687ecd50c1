// The elevator's floor indicator: it shows the number of the level being played, on each face
// of its lamp, written in its first tenth of a second and frozen from then on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw::game {

class ElevatorNumber final : public Component {
 public:
  static constexpr const char* TypeName = "ElevatorNumber";
  /// Seconds from the indicator's first frame to the freeze.
  static constexpr float kWriteTime = 0.1f;

  static void Describe(TypeBuilder<ElevatorNumber>& t);

  void OnFrame() override;

 private:
  friend struct ElevatorProbe;
  void Completed();
  /// The indicator has been written and is frozen.
  bool completed = false;
  bool scheduled_ = false;
};

}  // namespace fw::game
