// The animation phase and the delivery of clip events to named operations.
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace fw {

// Steps each enabled player once per frame and delivers clip events to operations looked up by
// name. Players join and leave the list through OnEnable and OnDisable; the constructor collects
// those enabled before the system existed. Animate scales the time and calls Tick, from which a
// player raises its events through FireEvents. Event handlers may change players and components at
// will, so both loops run over copies and check each entry again before using it.
AnimationSystem::AnimationSystem(World& world) : world_(world) {
  for (Component* c : world.allComponents())
    if (auto* p = dynamic_cast<AnimatedComponent*>(c))
      if (!p->destroyed() && p->isActiveAndEnabled()) players_.emplace_back(p);
}

AnimationSystem& AnimationSystem::Install(World& world) {
  // A repeated call returns the existing system, so a world's players are not split between two
  // lists.
  if (auto* s = world.GetSystem<AnimationSystem>()) return *s;
  return world.AddSystem<AnimationSystem>(world);
}

// The duplicate check keeps a player from being ticked twice in one frame.
void AnimationSystem::Add(AnimatedComponent& player) {
  for (auto& p : players_)
    if (p.get() == &player) return;
  players_.emplace_back(&player);
}

void AnimationSystem::Remove(AnimatedComponent& player) {
  std::erase_if(players_, [&](const Ref<AnimatedComponent>& p) { return p.get() == &player; });
}

void AnimationSystem::Animate(float dt) {
  std::erase_if(players_, [](const Ref<AnimatedComponent>& p) { return !p; });
  // Events may enable, disable or create players: work on a copy; new ones start next frame.
  std::vector<Ref<AnimatedComponent>> now = players_;
  float real = world_.time.unscaledDeltaTime;
  for (auto& ref : now) {
    AnimatedComponent* p = ref.get();
    // An event raised by an earlier player in this same loop may have destroyed or disabled this
    // one.
    if (!p || !p->isActiveAndEnabled()) continue;
    // With dt 0.01, real time 0.02 and speed 2, an unscaled player steps 0.04 and a scaled one
    // 0.02.
    float step = (p->unscaledTime ? real : dt) * p->speed;
    world_.Guard("animation", p, [&] { p->Tick(step); });
  }
}

}  // namespace fw

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"

namespace fw {
void RegisterAnimTypes(Registry& registry) {
  registry.Add<AnimationClip>();
  registry.Add<AnimatorController>();
  registry.Add<Animator>();
  registry.Add<ClipPlayer>();
}
}  // namespace fw
