// Carries a transform along a Path at a set speed: its position is the path position and its
// rotation the path heading. The run controller switches `follow` on and off and sets the
// speed; the path's triggers fire as the follower passes them.
//
// It moves in OnPhysicsStep, on scaled time: slow motion slows the run, and a trigger that
// stops the run (WaitForKill) leaves the follower exactly at the trigger, within the same
// step. Components that copy the target's position every physics step see it one step late
// or current, depending on their order; those that read it in OnFrame always see it current.
#pragma once

#include "engine/path/Path.h"

namespace fw {

class PathFollower final : public Component {
 public:
  static constexpr const char* TypeName = "PathFollower";
  /// The path followed; empty: a Path on this object.
  Ref<Path> path;
  /// The transform carried; empty: this object's.
  Ref<Transform> target;
  /// Moves while set.
  bool follow = false;
  /// World units per second along the path, on scaled time. Zero or less stands still.
  float followSpeed = 1;
  /// Where along the path (world units from its start) the follower begins. Writing it moves
  /// the follower there at its next step and re-arms the triggers ahead (a restart).
  float startPosition = 0;
  /// Turns the target to face along the path.
  bool rotateToPath = true;
  /// Starts again from the beginning at the end (a closed round); otherwise stops there.
  bool loop = false;
  static void Describe(TypeBuilder<PathFollower>& t);

  void OnStart() override;
  void OnPhysicsStep() override;

  /// World units along the path from its start.
  float position() const { return position_; }
  /// At the end of the path with no trigger left to fire.
  bool atEnd();
  /// Back to `startPosition`, every trigger from there on armed again.
  void Restart();
  /// Jumps to `distance` without firing anything; triggers from there on fire when passed.
  void MoveTo(float distance);
  /// Moves `seconds` worth at the follow speed (regardless of `follow`) and fires the triggers
  /// passed, in path order, each once. A trigger that clears `follow` stops the move there.
  void Advance(float seconds);

  void StartFollow() { follow = true; }
  void StopFollow() { follow = false; }
  void SetFollowSpeed(float s) { followSpeed = s; }

  Path* ResolvePath() const;
  Transform* ResolveTarget() const;

 private:
  void Place();
  void Rearm();

  float position_ = 0;
  float appliedStart_ = 0;
  size_t nextTrigger_ = 0;  // triggers in path order before this one have fired on this pass
  bool started_ = false;
};

}  // namespace fw
