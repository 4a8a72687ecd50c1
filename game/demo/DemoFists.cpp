// Punching on a key in the demo scene.
#include "game/demo/DemoFists.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace fw::game {

// The punch state lives in the animator's "IndexAnim": Punch sets it to 1, and further punches are
// refused until the clip's end event calls OffAttackHim, which puts it back to 0. OnFrame feeds
// Punch from the key resolved in OnStart.
void DemoFists::Describe(TypeBuilder<DemoFists>& t) {
  t.Field("animator", &DemoFists::animator, "The fists' animator")
      .Field("key", &DemoFists::key, "The key that punches, by name (\"Space\", \"P\", \"F5\"...)")
      .Op("Punch", &DemoFists::Punch, "Starts a punch unless one is under way")
      .Op("Attack", &DemoFists::Attack, "Clip event: the moment of impact")
      .Op("OffAttackHim", &DemoFists::OffAttackHim,
          "Clip event: the end of the punch clip, back to the guard");
}

// The name is resolved once, so changing `key` later has no effect; an unknown name leaves only
// the other callers of Punch.
void DemoFists::OnStart() {
  key_ = KeyFromName(key);
  if (key_ == Key::Unknown) Log::Warning("DemoFists: no key named '" + key + "'; punch by button");
}

void DemoFists::OnFrame() {
  if (key_ != Key::Unknown && GameInput(world()).KeyPressed(key_)) Punch();
}

// A found animator is kept; with none found, callers get null and must check.
Animator* DemoFists::Anim() {
  if (!animator) animator = Ref<Animator>(gameObject().GetComponent<Animator>());
  return animator.get();
}

void DemoFists::Punch() {
  Animator* anim = Anim();
  if (!anim || anim->GetInteger("IndexAnim") == 1) return;
  anim->SetInteger("IndexAnim", 1);
  ++punches_;
  Log::Info("fists: punch " + std::to_string(punches_));
}

void DemoFists::Attack() {
  Log::Info("fists: the blow lands");
}

void DemoFists::OffAttackHim() {
  if (Animator* anim = Anim()) anim->SetInteger("IndexAnim", 0);
}

}  // namespace fw::game
