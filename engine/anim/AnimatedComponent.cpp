// Joining the animation phase and the delivery of clip events to named operations.
#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace fw {

// Keeps a player registered with its world's AnimationSystem while enabled, and turns clip events
// into calls of operations looked up by name on the player's own object. Delivery allows for
// handlers that destroy, disable or restart the player.
void AnimatedComponent::OnEnable() {
  if (auto* s = world().GetSystem<AnimationSystem>()) {
    s->Add(*this);
    return;
  }
  // Shared by all players, so only the first one without a system logs.
  static bool warned = false;
  if (!warned)
    Log::Warning("animation: no AnimationSystem in this world; " + DebugName() + " stays still");
  warned = true;
}

void AnimatedComponent::OnDisable() {
  if (auto* s = world().GetSystem<AnimationSystem>()) s->Remove(*this);
}

void AnimatedComponent::FireEvents(const ClipPlayback& playback,
                                   const std::vector<const ClipEvent*>& events) {
  if (events.empty()) return;
  Ref<Component> self(this);
  Ref<GameObject> object(&gameObject());
  auto clip = playback.clip();  // keeps the events alive while handlers run
  // A changed generation means a handler started another clip; the remaining events belong to the
  // old one and are dropped.
  unsigned generation = playback.generation();
  World& w = world();
  for (const ClipEvent* e : events) {
    // Tested before each event, not between receivers: an event under way still reaches its other
    // components.
    if (!self || !object || !isActiveAndEnabled() || playback.generation() != generation) return;
    // A copy, because a handler may add or remove components; those destroyed meanwhile are
    // skipped below.
    std::vector<Ref<Component>> receivers;
    for (Component* c : object->components()) receivers.emplace_back(c);
    bool any = false;
    for (auto& r : receivers) {
      Component* c = r.get();
      if (!c) continue;
      const Operation* op = c->type().FindOp(e->function);
      if (!op) continue;
      any = true;
      OpArg arg;
      switch (op->arg) {
        case ArgKind::Number:
          arg = double(e->number);
          break;
        case ArgKind::Bool:
          arg = e->number != 0;
          break;
        case ArgKind::String:
          arg = e->text;
          break;
        case ArgKind::Object:
          // Clip events carry only a number and a text, so an object argument is passed empty.
          arg = Ref<GameObject>();
          break;
        case ArgKind::None:
          break;
      }
      w.Guard(e->function.c_str(), c, [&] { op->call(*c, arg); });
    }
    if (!any)
      Log::Warning("animation event '" + e->function + "' has no receiver on '" + object->name +
                   "'");
  }
}

}  // namespace fw
