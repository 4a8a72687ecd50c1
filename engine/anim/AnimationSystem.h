// The animation phase of the frame: every enabled Animator and ClipPlayer advances, writes its
// pose and raises its events, after OnFrame and the delayed calls.
//
// The app installs it once per world (AnimationSystem::Install). Players register themselves
// while enabled and active, so a disabled player costs nothing, shows nothing and raises no
// event.
#pragma once

#include <vector>

#include "engine/anim/ClipPlayback.h"
#include "engine/core/World.h"

namespace fw {

class AnimatedComponent;

class AnimationSystem final : public System {
 public:
  /// Takes up the players already enabled in `world`.
  explicit AnimationSystem(World& world);
  /// The world's animation system, added on first call.
  static AnimationSystem& Install(World& world);

  /// Players of destroyed objects drop out by themselves; those of objects kept across scenes
  /// (the interface's panels) stay, so a scene change needs no reset here.
  void Animate(float dt) override;

  void Add(AnimatedComponent& player);
  void Remove(AnimatedComponent& player);
  size_t playerCount() const { return players_.size(); }

 private:
  World& world_;
  std::vector<Ref<AnimatedComponent>> players_;
};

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

namespace fw {
/// Makes the clip, controller and player types loadable by name.
void RegisterAnimTypes(Registry& registry);
}  // namespace fw
