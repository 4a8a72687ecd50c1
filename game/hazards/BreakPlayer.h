// An object in the player's path (a crate, a stack of boxes): it bursts away from the player
// when the player's body walks into it, and is cleared away 3 s later.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw {
class Collider;
}

namespace fw::game {

class BreakPlayer final : public Component {
 public:
  static constexpr const char* TypeName = "BreakPlayer";
  /// Seconds from the burst to the object's removal.
  static constexpr float kRemoveAfter = 3;
  /// Impulse per unit of distance from the player, on every piece.
  static constexpr float kBurst = 1.5f;

  /// Burst sound.
  Ref<AudioSource> sound;

  static void Describe(TypeBuilder<BreakPlayer>& t);

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace fw::game
