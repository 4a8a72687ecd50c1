// The common part of the Animator and the ClipPlayer: what a player of clips is to the frame's
// animation phase (engine/anim/AnimationSystem.h), which it joins while enabled.
#pragma once

#include <vector>

#include "engine/anim/ClipPlayback.h"
#include "engine/core/Component.h"

namespace fw {

/// The common part of the Animator and the ClipPlayer: time source, speed, registration with
/// the animation phase and the delivery of clip events.
class AnimatedComponent : public Component {
 public:
  /// Runs on real time instead of scaled game time (keeps playing through slow motion).
  bool unscaledTime = false;
  /// Multiplies the time the player advances by.
  float speed = 1;

  void OnEnable() override;
  void OnDisable() override;

  /// One animation step of `dt` seconds (already on the player's time source).
  virtual void Tick(float dt) = 0;

 protected:
  /// Calls each event's operation on the components of this object, in order. Stops as soon as
  /// this player is disabled or destroyed or `playback` starts another clip.
  void FireEvents(const ClipPlayback& playback, const std::vector<const ClipEvent*>& events);

  std::vector<const ClipEvent*> events_;  // reused each step
};

}  // namespace fw
