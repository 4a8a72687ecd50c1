// The follower's step: distance by speed, trigger by trigger, and the target's pose.
#include "engine/path/PathFollower.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace fw {

// Moves a position along a path and carries a transform with it, firing triggers on the way. The
// state is the current distance plus the index of the next trigger in path order, and the two must
// change together: jumps and backward moves recount the index, forward moves step it. Each physics
// step first applies a changed start position, then spends the step's time in pieces, from trigger
// to trigger.
void PathFollower::Describe(TypeBuilder<PathFollower>& t) {
  t.Field("path", &PathFollower::path, "The path followed")
      .Field("target", &PathFollower::target, "The transform carried")
      .Field("follow", &PathFollower::follow, "Moves while set")
      .Field("followSpeed", &PathFollower::followSpeed,
             "World units per second along the path, on scaled time")
      .Field("startPosition", &PathFollower::startPosition,
             "Where along the path (world units from its start) the follower begins")
      .Field("rotateToPath", &PathFollower::rotateToPath, "Turns the target to face along the path")
      .Field("loop", &PathFollower::loop,
             "Starts again from the beginning at the end (a closed round)")
      .Op("Restart", &PathFollower::Restart,
          "Back to `startPosition`, every trigger from there on armed again")
      .Op("StartFollow", &PathFollower::StartFollow, "Sets the follower moving along the path")
      .Op("StopFollow", &PathFollower::StopFollow, "Stops the follower where it is")
      .Op("SetFollowSpeed", &PathFollower::SetFollowSpeed,
          "Sets the speed along the path, units a second");
}

Path* PathFollower::ResolvePath() const {
  if (Path* p = path.get()) return p;
  return gameObject().GetComponent<Path>();
}

Transform* PathFollower::ResolveTarget() const {
  if (Transform* t = target.get()) return t;
  return &transform();
}

void PathFollower::OnStart() {
  started_ = true;
  Restart();
}

void PathFollower::OnPhysicsStep() {
  // Catches direct writes to the field. The value remembered is the one requested, before
  // clamping, so a start beyond the path's end does not restart the follower at every step.
  if (startPosition != appliedStart_) Restart();
  if (follow) Advance(world().time.deltaTime);
}

// Counts the triggers strictly behind the position. With triggers at 2, 5 and 8 and the position
// at 5, the index becomes 1, so the one at 5 still fires on the next advance.
void PathFollower::Rearm() {
  Path* p = ResolvePath();
  nextTrigger_ = 0;
  if (!p) return;
  for (auto& t : p->TriggerOrder())
    if (t.distance < position_) ++nextTrigger_;
}

void PathFollower::Restart() {
  appliedStart_ = startPosition;
  MoveTo(startPosition);
}

void PathFollower::MoveTo(float distance) {
  Path* p = ResolvePath();
  position_ = p ? std::clamp(distance, 0.0f, p->Length()) : 0.0f;
  Rearm();
  Place();
}

bool PathFollower::atEnd() {
  Path* p = ResolvePath();
  if (!p) return true;
  // Reaching the end is not enough: a trigger placed there may have stopped the follower while
  // another at the same distance still waits.
  return position_ >= p->Length() && nextTrigger_ >= p->triggers.size();
}

void PathFollower::Place() {
  Path* p = ResolvePath();
  Transform* t = ResolveTarget();
  if (!p || !t) return;
  if (rotateToPath)
    t->SetPositionAndRotation(p->PositionAt(position_), p->RotationAt(position_));
  else
    t->SetPosition(p->PositionAt(position_));
}

void PathFollower::Advance(float seconds) {
  Path* p = ResolvePath();
  if (!p) return;
  Ref<Component> self(this);
  float budget = std::max(0.0f, seconds);
  float length = p->Length();
  if (followSpeed < 0) {
    // Backwards: nothing fires; what is left behind fires again on the next pass forward.
    position_ = std::max(0.0f, position_ + followSpeed * budget);
    Rearm();
    Place();
    return;
  }
  // Each turn either fires the next trigger reached or moves up to it (or to the end). The
  // bound only guards against a data loop of restarting triggers.
  for (int turn = 0; turn < 100000; ++turn) {
    // Sorted afresh on each turn, since the last call may have edited the triggers or the points.
    auto order = p->TriggerOrder();
    if (nextTrigger_ < order.size() && order[nextTrigger_].distance <= position_) {
      size_t index = order[nextTrigger_].index;
      // Stepped before the call, so an operation that restarts or moves the follower has the last
      // word on the index.
      ++nextTrigger_;
      // The target is put at the trigger's place first, so the operation sees it there.
      Place();
      bool following = follow;
      p->Fire(index);
      // No member may be touched after this if the call destroyed the follower.
      if (!self) return;  // the call destroyed the follower
      p = ResolvePath();
      // Only a change from set to cleared stops the move, so advancing a follower whose flag was
      // already off goes on past its triggers.
      if (!p || (following && !follow)) break;
      length = p->Length();
      continue;
    }
    float speed = followSpeed;
    // Tested after the triggers, so one at the current position fires even with no time left. It
    // also keeps zero out of the division below.
    if (budget <= 0 || speed <= 0) break;
    float goal = nextTrigger_ < order.size() ? order[nextTrigger_].distance : length;
    float reach = position_ + speed * budget;
    if (reach < goal) {
      position_ = reach;
      break;
    }
    // Only the time used is spent. From 4 to a trigger at 5 at speed 2 takes 0.5 of a 1 second
    // budget; if the trigger sets the speed to 4, the rest reaches 7.
    budget -= (goal - position_) / speed;
    position_ = goal;
    if (position_ >= length && nextTrigger_ >= order.size()) {
      // A loop carries its leftover time into the next round; a path without length would wrap
      // without using any, so it stops.
      if (!loop || length <= 0) break;
      position_ = 0;
      nextTrigger_ = 0;
    }
  }
  Place();
}

}  // namespace fw
