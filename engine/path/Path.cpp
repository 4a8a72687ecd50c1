// The path's curve, its triggers in path order and the calls they make.
#include "engine/path/Path.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/path/PathFollower.h"

namespace fw {

// Turns control points into a world-space path and makes the calls placed along it. Queries go
// through a cached local-space curve, whose results the object's transform then carries into the
// world. Triggers are resolved to distances on that curve and sorted, and a follower walks this
// order, handing each trigger's index in the data back to be fired. Firing looks the operation up
// by name on the target's components, while a separate check reports bad data without calling
// anything.
void PathTrigger::Describe(TypeBuilder<PathTrigger>& t) {
  t.Field("distance", &PathTrigger::distance, "World units along the path from its start")
      .Field("point", &PathTrigger::point,
             "When 0 or more: at this control point instead of at `distance`")
      .Field("target", &PathTrigger::target,
             "The object whose components receive the call (every one that has the operation)")
      .Field("operation", &PathTrigger::operation,
             "The operation called on the target's components")
      .Field("number", &PathTrigger::number, "The argument of an operation that takes a number")
      .Field("flag", &PathTrigger::flag, "The argument of an operation that takes a flag")
      .Field("text", &PathTrigger::text, "The argument of an operation that takes a text")
      .Field("object", &PathTrigger::object,
             "The argument of an operation that takes an object (an enemy group for WaitForKill "
             "and ForKill)");
}

void Path::Describe(TypeBuilder<Path>& t) {
  t.Field("points", &Path::points, "Control points in this object's space")
      .Field("triggers", &Path::triggers, "The calls made as a follower passes places on the path");
}

// The comparison is with the points as given, because the curve drops repeated neighbours and its
// own list may differ. It walks the whole vector when nothing changed, so each query costs at
// least that.
const SmoothCurve& Path::curve() {
  if (!built_ || builtFrom_ != points) {
    curve_.SetPoints(points);
    builtFrom_ = points;
    built_ = true;
  }
  return curve_;
}

Vec3 Path::PositionAt(float distance) {
  return transform().TransformPoint(curve().PositionAt(distance));
}

// Normalised again after the transform, since a scaled object could change the length. A direction
// too short to divide by becomes the forward axis, which keeps NaN out of the rotation built from
// it.
Vec3 Path::DirectionAt(float distance) {
  Vec3 d = transform().TransformDirection(curve().DirectionAt(distance));
  float l = glm::length(d);
  return l > 1e-6f ? d / l : math::kForward;
}

Quat Path::RotationAt(float distance) {
  return math::LookRotation(DirectionAt(distance));
}

// A point of 0 or more wins over the distance. The clamp keeps each trigger reachable: on a path
// 20 long, a distance of 25 becomes 20 and fires at the end.
float Path::TriggerDistance(const PathTrigger& t) {
  const SmoothCurve& c = curve();
  float d = t.point >= 0 ? c.DistanceOfPoint(t.point) : t.distance;
  return std::clamp(d, 0.0f, c.Length());
}

std::vector<Path::Placed> Path::TriggerOrder() {
  std::vector<Placed> out;
  out.reserve(triggers.size());
  for (size_t i = 0; i < triggers.size(); ++i) out.push_back({TriggerDistance(triggers[i]), i});
  // Distances 5, 2, 5 give indices 1, 0, 2: the stable sort keeps equal places in data order. The
  // indices hold only until the trigger list is edited.
  std::stable_sort(out.begin(), out.end(),
                   [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
  return out;
}

namespace {
// The operation's declared kind picks the field, so values filled in for other kinds are ignored.
OpArg ArgumentFor(const Operation& op, const PathTrigger& t) {
  switch (op.arg) {
    case ArgKind::Number:
      return double(t.number);
    case ArgKind::Bool:
      return t.flag;
    case ArgKind::String:
      return t.text;
    case ArgKind::Object:
      return t.object;
    case ArgKind::None:
      break;
  }
  return {};
}
}  // namespace

bool Path::Fire(size_t index) {
  if (index >= triggers.size()) return false;
  // A copy: the call may edit this path's triggers.
  PathTrigger t = triggers[index];
  GameObject* target = t.target.get();
  if (!target) {
    Log::Warning("path trigger " + std::to_string(index) + " (" + t.operation + ") of " +
                 DebugName() + " has no target");
    return false;
  }
  // The receivers are gathered before the first call, because an operation may add or destroy
  // components. Those gone by their turn read as null and are skipped.
  std::vector<Ref<Component>> receivers;
  for (Component* c : target->components()) receivers.emplace_back(c);
  bool any = false;
  for (auto& r : receivers) {
    Component* c = r.get();
    if (!c) continue;
    const Operation* op = c->type().FindOp(t.operation);
    if (!op) continue;
    // Set before the call, so an operation that throws still counts as found.
    any = true;
    OpArg arg = ArgumentFor(*op, t);
    world().Guard(t.operation.c_str(), c, [&] { op->call(*c, arg); });
  }
  if (!any)
    Log::Warning("path trigger " + std::to_string(index) + " of " + DebugName() + ": no '" +
                 t.operation + "' on '" + target->name + "'");
  return any;
}

std::vector<std::string> Path::Problems() {
  std::vector<std::string> out;
  // Counts the curve's points, not the field's: two equal neighbours collapse into one and are
  // reported.
  if (curve().points().size() < 2) out.push_back("points: a path needs two different points");
  for (size_t i = 0; i < triggers.size(); ++i) {
    const PathTrigger& t = triggers[i];
    std::string where = "triggers/" + std::to_string(i);
    if (t.point >= int(points.size()))
      out.push_back(where + "/point: no control point " + std::to_string(t.point));
    // The distance is checked only when no control point overrides it.
    if (t.point < 0 && (t.distance < 0 || t.distance > Length()))
      out.push_back(where + "/distance: beyond the path (0.." + std::to_string(Length()) + ")");
    GameObject* target = t.target.get();
    if (!target) {
      out.push_back(where + "/target: no target");
      // The operation can only be looked up on a target, so the remaining checks are skipped.
      continue;
    }
    const Operation* found = nullptr;
    for (Component* c : target->components())
      if (const Operation* op = c->type().FindOp(t.operation)) found = op;
    if (!found) {
      out.push_back(where + "/operation: '" + target->name + "' has no operation '" + t.operation +
                    "'");
      continue;
    }
    if (found->arg == ArgKind::Object && !t.object)
      out.push_back(where + "/object: '" + t.operation + "' takes an object");
  }
  return out;
}

void RegisterPathTypes(Registry& registry) {
  registry.Add<Path>();
  registry.Add<PathFollower>();
}

}  // namespace fw
