// A chime, and a short swell of the button, when the super punch meter becomes full.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"
#include "game/player/SuperPunch.h"

namespace fw::game {

class MeterChime final : public Component {
 public:
  static constexpr const char* TypeName = "MeterChime";

  Ref<SuperPunch> meter;
  Ref<AudioSource> sound;

  static void Describe(TypeBuilder<MeterChime>& t);
  void OnLateFrame() override;

 private:
  bool full_ = false;
  float swell_ = 0;
};

}  // namespace fw::game
