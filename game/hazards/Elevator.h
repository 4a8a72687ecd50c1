// An elevator's doors: they open and close through the animator of its own object, called from
// the level data as the player is carried past.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw {
class Animator;
}

namespace fw::game {

class Elevator final : public Component {
 public:
  static constexpr const char* TypeName = "Elevator";

  /// Door sound, played on every open and close.
  Ref<AudioSource> sound;

 private:
  Ref<Animator> anim;

 public:
  static void Describe(TypeBuilder<Elevator>& t);

  void OnStart() override;
  /// Plays the sound; the animator's "Open" becomes true and "Close" false.
  void OpenElevator();
  /// Plays the sound; "Close" becomes true and "Open" false.
  void CloseElevator();
};

}  // namespace fw::game
