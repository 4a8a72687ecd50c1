// The state-machine player.
#include "engine/anim/Animator.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace fw {

// Runs a controller's state machine on one ClipPlayback. EnsureReady copies the controller's
// parameters into this animator, so setting one leaves the shared controller alone. Parameter
// calls, CrossFade, currentState and Tick go through it first, which lets them work before the
// first Tick. Tick enters a pending default state, takes at most one transition, then advances the
// clip, writes the pose and raises the events. CrossFade and transitions both end in Enter, which
// sets the state and starts its clip.
void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller,
          "The state machine it runs (an AnimatorController asset)")
      .Field<bool>("unscaledTime", &Animator::unscaledTime,
                   "Runs on real time, not the game's scaled time")
      .Field<float>("speed", &Animator::speed, "Multiplies the playing speed of every state")
      .Field("keepStateOnDisable", &Animator::keepStateOnDisable,
             "Keep the state and parameters while its object is switched off")
      .Op("Play", &Animator::Play,
          "Enters a state by name at once, from its beginning (an unknown name logs a warning)");
}

// Compares pointers, so the copying is done only when the controller changes. The default state is
// just marked as pending here: Tick enters it, or CrossFade cancels it.
void Animator::EnsureReady() const {
  if (controller.get() == readyFor_) return;
  readyFor_ = controller.get();
  state_ = nullptr;  // it pointed into the controller given up
  params_.clear();
  if (!controller) return;
  for (auto& p : controller->parameters) params_.push_back({p.name, p.type, p.value});
  needsDefault_ = true;
}

Animator::Param* Animator::FindParam(std::string_view name, ParameterType type,
                                     const char* what) const {
  EnsureReady();
  for (auto& p : params_)
    if (p.name == name) {
      if (p.type != type) {
        Log::Warning(std::string("animator: ") + what + " on parameter '" + std::string(name) +
                     "' of another type, on " + DebugName());
        return nullptr;
      }
      return &p;
    }
  Log::Warning(std::string("animator: no parameter '") + std::string(name) + "' on " + DebugName());
  return nullptr;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Param* p = FindParam(name, ParameterType::Int, "SetInteger")) p->value = value;
}
int Animator::GetInteger(std::string_view name) const {
  Param* p = FindParam(name, ParameterType::Int, "GetInteger");
  return p ? p->value : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (Param* p = FindParam(name, ParameterType::Bool, "SetBool")) p->value = value ? 1 : 0;
}
bool Animator::GetBool(std::string_view name) const {
  Param* p = FindParam(name, ParameterType::Bool, "GetBool");
  return p && p->value != 0;
}

void Animator::Play(std::string_view state) {
  CrossFade(state, 0);
}

void Animator::CrossFade(std::string_view state, float seconds) {
  EnsureReady();
  const AnimatorState* s = controller ? controller->FindState(state) : nullptr;
  if (!s) {
    Log::Warning("animator: no state '" + std::string(state) + "' on " + DebugName());
    return;
  }
  // Without this the next Tick would enter the default state over the one asked for.
  needsDefault_ = false;
  Enter(*s, seconds);
}

std::string_view Animator::currentState() const {
  EnsureReady();
  // Until a Tick enters it, the default state is only pending; its name is reported ahead of that.
  if (needsDefault_ && controller)
    if (auto* s = controller->DefaultState()) return s->name;
  return state_ && controller ? std::string_view(state_->name) : std::string_view();
}

void Animator::OnEnable() {
  if (wasSwitchedOff_ && !keepStateOnDisable) ResetToDefaults();
  wasSwitchedOff_ = false;
  AnimatedComponent::OnEnable();
}

void Animator::OnDisable() {
  // Only switching the object off starts the animator over; disabling the component pauses it.
  if (!gameObject().activeInHierarchy()) wasSwitchedOff_ = true;
  AnimatedComponent::OnDisable();
}

void Animator::ResetToDefaults() {
  // Makes EnsureReady take the controller for a new one and copy its values again. The playback is
  // untouched until the next Tick enters the default state.
  readyFor_ = nullptr;
  state_ = nullptr;
  EnsureReady();
}

void Animator::Enter(const AnimatorState& state, float fade) {
  state_ = &state;
  playback_.Start(state.clip, gameObject(), fade);
}

bool Animator::Holds(const AnimatorTransition& tr) const {
  if (!tr.from.empty() && tr.from != "*" && (!state_ || tr.from != state_->name)) return false;
  // Tests the playhead before this step's advance: 0.3 s into a 0.4 s clip gives 0.75 and fails,
  // and a clip that reaches its end in this Tick passes in the next.
  if (tr.atEnd && playback_.normalizedTime() < 1) return false;
  for (auto& c : tr.conditions) {
    const Param* p = nullptr;
    for (auto& q : params_)
      if (q.name == c.parameter) p = &q;
    // An unknown parameter fails the condition in every mode, NotEquals and False included.
    if (!p) return false;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Equals:
        ok = p->value == c.value;
        break;
      case ConditionMode::NotEquals:
        ok = p->value != c.value;
        break;
      case ConditionMode::Greater:
        ok = p->value > c.value;
        break;
      case ConditionMode::Less:
        ok = p->value < c.value;
        break;
      case ConditionMode::True:
        ok = p->value != 0;
        break;
      case ConditionMode::False:
        ok = p->value == 0;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Tick(float dt) {
  EnsureReady();
  if (!controller) return;
  if (needsDefault_) {
    needsDefault_ = false;
    if (auto* s = controller->DefaultState()) Enter(*s, 0);
  }
  for (auto& tr : controller->transitions) {
    if (!Holds(tr)) continue;
    const AnimatorState* to = controller->FindState(tr.to);
    // Passing over a transition does not end the search: while in Punch, a holding "*" to Punch is
    // skipped and later transitions still get their turn.
    if (!to || (to == state_ && !tr.toSelf)) continue;
    Enter(*to, tr.fade);
    break;
  }
  if (!state_) return;
  events_.clear();
  // dt already carries the component's speed from AnimationSystem::Animate: a 0.1 s frame at speed
  // 2, in a state of speed 0.5, advances the clip 0.1 s.
  playback_.Advance(dt * state_->speed, events_);
  playback_.Apply();
  FireEvents(playback_, events_);
}

}  // namespace fw
