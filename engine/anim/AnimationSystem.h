// The animation phase of the frame: every enabled Animator and ClipPlayer advances, writes its
// pose and raises its events, after OnFrame and the delayed calls.
//
// The app installs it once per world (AnimationSystem::Install). Players register themselves
// while enabled and active, so a disabled player costs nothing, shows nothing and raises no
// event.
#pragma once

#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/core/System.h"

namespace fw {

class World;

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

}  // namespace fw

namespace fw {
/// Makes the clip, controller and player types loadable by name.
void RegisterAnimTypes(Registry& registry);
}  // namespace fw
