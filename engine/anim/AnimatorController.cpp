// Controller data and its checks.
#include "engine/anim/AnimatorController.h"

#include "engine/core/Fields.h"

namespace fw {

void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
  t.Field("name", &AnimatorParameter::name)
      .Field("type", &AnimatorParameter::type)
      .Field("value", &AnimatorParameter::value);
}
void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name)
      .Field("clip", &AnimatorState::clip)
      .Field("speed", &AnimatorState::speed);
}
void TransitionCondition::Describe(TypeBuilder<TransitionCondition>& t) {
  t.Field("parameter", &TransitionCondition::parameter)
      .Field("mode", &TransitionCondition::mode)
      .Field("value", &TransitionCondition::value);
}
void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& t) {
  t.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("fade", &AnimatorTransition::fade)
      .Field("atEnd", &AnimatorTransition::atEnd)
      .Field("toSelf", &AnimatorTransition::toSelf);
}
void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
  t.Field("parameters", &AnimatorController::parameters)
      .Field("states", &AnimatorController::states)
      .Field("transitions", &AnimatorController::transitions)
      .Field("defaultState", &AnimatorController::defaultState);
}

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

const AnimatorState* AnimatorController::DefaultState() const {
  if (!defaultState.empty()) return FindState(defaultState);
  return states.empty() ? nullptr : &states.front();
}

std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> out;
  if (states.empty()) out.push_back("states: no states");
  if (!defaultState.empty() && !FindState(defaultState))
    out.push_back("defaultState: no state named '" + defaultState + "'");
  for (size_t i = 0; i < states.size(); ++i) {
    std::string where = "states/" + std::to_string(i);
    if (!states[i].clip) out.push_back(where + "/clip: no clip");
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
    if (!FindState(tr.to)) out.push_back(where + "/to: no state named '" + tr.to + "'");
    for (size_t c = 0; c < tr.conditions.size(); ++c)
      if (!FindParameter(tr.conditions[c].parameter))
        out.push_back(where + "/conditions/" + std::to_string(c) +
                      "/parameter: no parameter named '" + tr.conditions[c].parameter + "'");
  }
  return out;
}

}  // namespace fw
