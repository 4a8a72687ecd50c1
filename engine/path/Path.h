// A level's path: control points with a smooth curve through them, and the triggers placed
// along it that call the run controller's entry points (WaitForKill, LookToward, Finish...) as
// the follower passes.
//
// In a level file:
//   {"type": "Path", "fields": {"points": [[0, 0, 0], [0, 0, 12], [6, 0, 18]],
//     "triggers": [{"point": 1, "target": {"ref": "gameplay"}, "operation": "WaitForKill",
//                   "object": {"ref": "group1"}},
//                  {"distance": 20, "target": {"ref": "gameplay"}, "operation": "ChangeSpeed",
//                   "number": 6}]}}
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/path/SmoothCurve.h"

namespace fw {

/// A call made when a follower passes a place on the path. The argument follows the
/// operation: `number` for a number, `flag` for a flag, `text` for a text, `object` for an
/// object (or its transform, or one of its components); none otherwise.
struct PathTrigger {
  static constexpr const char* TypeName = "PathTrigger";
  /// World units along the path from its start.
  float distance = 0;
  /// When 0 or more: at this control point instead of at `distance`.
  int point = -1;
  /// The object whose components receive the call (every one that has the operation).
  Ref<GameObject> target;
  std::string operation;
  float number = 0;
  bool flag = false;
  std::string text;
  Ref<GameObject> object;
  static void Describe(TypeBuilder<PathTrigger>& t);
};

class Path final : public Component {
 public:
  static constexpr const char* TypeName = "Path";
  /// Control points in this object's space; the curve passes through each. The path's length
  /// and speeds are measured in that space (a path is not expected to be scaled).
  std::vector<Vec3> points;
  std::vector<PathTrigger> triggers;
  static void Describe(TypeBuilder<Path>& t);

  /// The curve in this object's space; rebuilt when `points` changed since the last call.
  const SmoothCurve& curve();
  float Length() { return curve().Length(); }
  /// World position and direction of travel at `distance` along the path.
  Vec3 PositionAt(float distance);
  Vec3 DirectionAt(float distance);
  /// Facing the direction of travel, upright.
  Quat RotationAt(float distance);

  struct Placed {
    float distance;
    size_t index;  // into `triggers`
  };
  /// The triggers in path order: by distance (clamped to the path), equal ones in data order.
  std::vector<Placed> TriggerOrder();
  float TriggerDistance(const PathTrigger& t);
  /// Makes trigger `index`'s call now (guarded: a throwing operation is logged). False if no
  /// component of the target has the operation.
  bool Fire(size_t index);
  /// What is wrong with the data (too few points, triggers without a target or with an
  /// operation no component of the target has); empty when it is fine.
  std::vector<std::string> Problems();

 private:
  SmoothCurve curve_;
  std::vector<Vec3> builtFrom_;
  bool built_ = false;
};

/// Makes the path types loadable by name.
void RegisterPathTypes(Registry& registry);

}  // namespace fw
