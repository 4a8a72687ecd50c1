// An animator controller: parameters, states that each play a clip, and the transitions between
// them on parameter conditions. Data, shared by every Animator that uses it.
//
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "IndexAnim", "type": "int", "value": 0}],
//     "defaultState": "Idle",
//     "states": [{"name": "Punch", "clip": {"asset": "clips/fists_punch"}}, ...],
//     "transitions": [{"from": "*", "to": "Punch", "fade": 0.05,
//                      "conditions": [{"parameter": "IndexAnim", "mode": "equals", "value": 1}]}]}}
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldsFwd.h"

namespace fw {

enum class ParameterType { Int, Bool };
template <>
struct EnumNames<ParameterType> {
  static constexpr std::array<const char*, 2> names{"int", "bool"};
};

enum class ConditionMode { Equals, NotEquals, Greater, Less, True, False };
template <>
struct EnumNames<ConditionMode> {
  static constexpr std::array<const char*, 6> names{"equals", "notEquals", "greater",
                                                    "less",   "true",      "false"};
};

struct AnimatorParameter {
  static constexpr const char* TypeName = "AnimatorParameter";
  std::string name;
  ParameterType type = ParameterType::Int;
  /// The starting value (a bool: 0 or 1).
  int value = 0;
  static void Describe(TypeBuilder<AnimatorParameter>& t);
};

struct AnimatorState {
  static constexpr const char* TypeName = "AnimatorState";
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  /// Multiplies the clip's playing speed.
  float speed = 1;
  static void Describe(TypeBuilder<AnimatorState>& t);
};

/// "parameter mode value": equals, notEquals, greater and less compare the value (a bool reads
/// as 0 or 1); true and false test a bool (or an int against 0).
struct TransitionCondition {
  static constexpr const char* TypeName = "TransitionCondition";
  std::string parameter;
  ConditionMode mode = ConditionMode::Equals;
  int value = 0;
  static void Describe(TypeBuilder<TransitionCondition>& t);
};

struct AnimatorTransition {
  static constexpr const char* TypeName = "AnimatorTransition";
  /// The state it leaves; "*" (or empty) for any state.
  std::string from = "*";
  std::string to;
  /// All must hold. None: only `atEnd` (or nothing) gates it.
  std::vector<TransitionCondition> conditions;
  /// Seconds of cross-fade into the new state.
  float fade = 0.1f;
  /// Only once the state's clip has played one full pass.
  bool atEnd = false;
  /// May restart the state it is already in (off by default, so an any-state transition whose
  /// condition holds does not restart its state every frame).
  bool toSelf = false;
  static void Describe(TypeBuilder<AnimatorTransition>& t);
};

struct AnimatorController : Asset {
  static constexpr const char* TypeName = "AnimatorController";
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  /// Checked in this order each frame; the first that holds is taken (one per frame).
  std::vector<AnimatorTransition> transitions;
  /// The state entered first; empty: the first state.
  std::string defaultState;
  static void Describe(TypeBuilder<AnimatorController>& t);

  const AnimatorState* FindState(std::string_view name) const;
  const AnimatorParameter* FindParameter(std::string_view name) const;
  const AnimatorState* DefaultState() const;
  /// Names that do not resolve, states without clips, duplicates; empty when it is fine.
  std::vector<std::string> Problems() const;
};

}  // namespace fw
