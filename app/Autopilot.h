// The autopilot: plays the game through the same input path as a person. It looks at the
// screen as a player would (buttons, enemies, the meter) and acts only by injecting touches.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace fw {
class World;
class InputState;
}  // namespace fw

namespace fw::app {

class Autopilot {
 public:
  enum class Mode { Win, Idle };
  Autopilot(World& world, Mode mode, std::optional<int> levels);

  /// Looks at the scene and pushes this frame's input.
  void BeforeFrame();
  /// Notices levels that ended this frame and reports them.
  void AfterFrame();
  /// The asked number of levels has ended and the game has moved on from the last one (the
  /// next level is built, so its progress is stored), or it did not within a while.
  bool done() const { return levels_ && played_ >= *levels_ && movedOn_; }
  /// "autoplay: played P, won W, failed F"
  void PrintSummary() const;

 private:
  bool PressAButton();
  void Fight();
  void Tap(Vec2 p);
  void DragTowards(Vec2 target);
  void Release();

  World& world_;
  Mode mode_;
  std::optional<int> levels_;
  int played_ = 0, won_ = 0, failed_ = 0;
  double lastPress_ = -1;
  double panelSeenAt_ = -1;  // real time a level's end panel was first seen; -1: none shown
  int tapUpIn_ = -1;         // frames until the pending tap lifts
  Vec2 tapAt_{0};
  bool dragging_ = false;
  Vec2 dragAt_{0};
  long long nextFinger_ = 1000;
  long long tapFinger_ = 0, dragFinger_ = 0;
  const void* levelSeen_ = nullptr;  // the level copy whose end was already reported
  const void* levelCurrent_ = nullptr;
  double levelStart_ = 0;
  double endedAt_ = 0;
  bool movedOn_ = false;
};

}  // namespace fw::app
