// Controller data and its checks.
#include "engine/anim/AnimatorController.h"

#include "engine/core/Fields.h"

namespace fw {

// Describes the controller's data field by field and resolves the names in it. Animator turns
// names into states with FindState and DefaultState and keeps the result as its current state.
// These pointers lead into the vectors, so the vectors must not change while an animator holds
// one. Problems checks the names ahead of play, because Animator::Tick passes over a transition
// with an unresolved name without a message.
void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
  t.Field("name", &AnimatorParameter::name, "The name conditions and the game set it by")
      .Field("type", &AnimatorParameter::type, "Int, Float, Bool or Trigger")
      .Field("value", &AnimatorParameter::value, "The starting value (a bool: 0 or 1)");
}
void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name, "The name transitions and Play use")
      .Field("clip", &AnimatorState::clip, "The clip the state plays")
      .Field("speed", &AnimatorState::speed, "Multiplies the clip's playing speed");
}
void TransitionCondition::Describe(TypeBuilder<TransitionCondition>& t) {
  t.Field("parameter", &TransitionCondition::parameter, "The parameter tested")
      .Field("mode", &TransitionCondition::mode,
             "How it is compared with `value` (Equals, NotEqual, Greater, Less, If, IfNot)")
      .Field("value", &TransitionCondition::value, "What the parameter is compared with");
}
void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& t) {
  t.Field("from", &AnimatorTransition::from, "The state it leaves")
      .Field("to", &AnimatorTransition::to, "The state it enters")
      .Field("conditions", &AnimatorTransition::conditions, "All must hold")
      .Field("fade", &AnimatorTransition::fade, "Seconds of cross-fade into the new state")
      .Field("atEnd", &AnimatorTransition::atEnd,
             "Only once the state's clip has played one full pass")
      .Field("toSelf", &AnimatorTransition::toSelf,
             "May restart the state it is already in (off by default, so an any-state transition "
             "whose condition holds does not restart its state every frame)");
}
void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
  t.Field("parameters", &AnimatorController::parameters,
          "The values the game sets and the transitions test")
      .Field("states", &AnimatorController::states, "Its states, each playing a clip")
      .Field("transitions", &AnimatorController::transitions,
             "The ways from one state to another and when they are taken")
      .Field("defaultState", &AnimatorController::defaultState, "The state entered first");
}

// The first match wins, so a later state of the same name cannot be reached by name.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
  for (auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

// A defaultState that names no state gives null instead of falling back to the first one; Animator
// then enters nothing until a transition or CrossFade picks a state.
const AnimatorState* AnimatorController::DefaultState() const {
  if (!defaultState.empty()) return FindState(defaultState);
  return states.empty() ? nullptr : &states.front();
}

// Goes on after a finding, so one call reports them together, each led by its place in the data,
// such as "transitions/2/to".
std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> out;
  if (states.empty()) out.push_back("states: no states");
  // An empty defaultState needs no check, as DefaultState then takes the first state.
  if (!defaultState.empty() && !FindState(defaultState))
    out.push_back("defaultState: no state named '" + defaultState + "'");
  for (size_t i = 0; i < states.size(); ++i) {
    std::string where = "states/" + std::to_string(i);
    if (!states[i].clip) out.push_back(where + "/clip: no clip");
    // Looks at earlier states only, so a pair is reported once, at the later index. Three states
    // of one name give three messages: one for index 1 and two for index 2.
    for (size_t j = 0; j < i; ++j)
      if (states[j].name == states[i].name)
        out.push_back(where + "/name: a second state named '" + states[i].name + "'");
  }
  for (size_t i = 0; i < parameters.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters[j].name == parameters[i].name)
        out.push_back("parameters/" + std::to_string(i) + "/name: a second parameter named '" +
                      parameters[i].name + "'");
  for (size_t i = 0; i < transitions.size(); ++i) {
    auto& tr = transitions[i];
    std::string where = "transitions/" + std::to_string(i);
    if (!tr.from.empty() && tr.from != "*" && !FindState(tr.from))
      out.push_back(where + "/from: no state named '" + tr.from + "'");
    // Unlike `from`, `to` has no wildcard: "*" is looked up as a plain name.
    if (!FindState(tr.to)) out.push_back(where + "/to: no state named '" + tr.to + "'");
    // A condition on an unknown parameter never holds in Animator::Holds, so its transition would
    // never be taken.
    for (size_t c = 0; c < tr.conditions.size(); ++c)
      if (!FindParameter(tr.conditions[c].parameter))
        out.push_back(where + "/conditions/" + std::to_string(c) +
                      "/parameter: no parameter named '" + tr.conditions[c].parameter + "'");
  }
  return out;
}

}  // namespace fw
