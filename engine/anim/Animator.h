// The state-machine player: a controller's states play clips on the object's bones, switched by
// the game through int and bool parameters (the fists' "IndexAnim") or directly by state name
// (the panels' "Panel In" and "Panel Out").
//
// Each animation step: the first transition that holds is taken (with its cross-fade), then the
// state's clip advances, the pose is written and the clip's events are raised. A parameter set
// in OnFrame therefore shows in the same frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimatorController.h"

namespace fw {

class Animator final : public AnimatedComponent {
 public:
  static constexpr const char* TypeName = "Animator";
  std::shared_ptr<const AnimatorController> controller;
  /// Keep the state and parameters while its object is switched off. Off (the default), an
  /// animator whose object is switched on again starts over from its controller's values and
  /// default state, so a panel switched on again plays its opening. Disabling only the
  /// component pauses it instead.
  bool keepStateOnDisable = false;
  static void Describe(TypeBuilder<Animator>& t);

  void OnEnable() override;
  void OnDisable() override;

  // Parameters. An unknown name logs a warning; reading one gives 0 / false.
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  /// Enters a state by name at once, from its beginning (an unknown name logs a warning).
  void Play(std::string_view state);
  /// Enters a state by name, cross-fading over `seconds`.
  void CrossFade(std::string_view state, float seconds);
  /// The state playing; empty without a controller.
  std::string_view currentState() const;
  bool IsInState(std::string_view state) const { return currentState() == state; }
  /// Passes of the current state's clip played (0..1 across the first).
  float normalizedTime() const { return playback_.normalizedTime(); }
  /// Parameters back to the controller's values, and the default state.
  void ResetToDefaults();
  const ClipPlayback& playback() const { return playback_; }

  void Tick(float dt) override;

 private:
  struct Param {
    std::string name;
    ParameterType type;
    int value;
  };
  /// Takes up a new controller (or the first one): parameters and default state.
  void EnsureReady() const;
  Param* FindParam(std::string_view name, ParameterType type, const char* what) const;
  void Enter(const AnimatorState& state, float fade);
  bool Holds(const AnimatorTransition& tr) const;

  mutable std::vector<Param> params_;
  mutable const AnimatorController* readyFor_ = nullptr;
  mutable bool needsDefault_ = false;
  bool wasSwitchedOff_ = false;
  mutable const AnimatorState* state_ = nullptr;  // inside `controller`
  ClipPlayback playback_;
};

}  // namespace fw
