// The ears of the scene, on the main camera. Sounds are heard from its position and facing;
// with no listener enabled nothing is heard (the level is built once silently at start).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw {

class AudioListener final : public Component {
 public:
  static constexpr const char* TypeName = "AudioListener";
  static void Describe(TypeBuilder<AudioListener>& t);

  /// Master loudness of everything heard, 0..1.
  float volume = 1;

  void OnEnable() override;
  void OnDisable() override;
  void OnPause(bool paused) override;
};

}  // namespace fw
