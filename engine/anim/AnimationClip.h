// An animation clip: keyframed local poses of named bones, animated float properties (panel
// fades) and timed events that call operations of the animated object's components.
//
// A clip file (assets/clips/NAME.json):
//   {"type": "AnimationClip", "fields": {"length": 0.4, "loop": false,
//     "bones": [{"bone": "HandR", "position": [{"time": 0, "value": [0.2, -0.2, 0.4]}, ...],
//                "rotation": [{"time": 0, "value": [0, 0, 0]}, ...]}],
//     "properties": [{"property": "alpha", "keys": [{"time": 0, "value": 0}, ...]}],
//     "events": [{"time": 0.12, "function": "Attack"}]}}
// Keys interpolate linearly (rotations along the shorter arc), so a turn of more than 180
// degrees between two keys needs a key in between.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

namespace fw {

struct Vec3Key {
  static constexpr const char* TypeName = "Vec3Key";
  float time = 0;
  Vec3 value{0};
  static void Describe(TypeBuilder<Vec3Key>& t);
};

/// A rotation key; in data, Euler angles in degrees (Z, then X, then Y).
struct RotationKey {
  static constexpr const char* TypeName = "RotationKey";
  float time = 0;
  Quat value{1, 0, 0, 0};
  static void Describe(TypeBuilder<RotationKey>& t);
};

struct FloatKey {
  static constexpr const char* TypeName = "FloatKey";
  float time = 0;
  float value = 0;
  static void Describe(TypeBuilder<FloatKey>& t);
};

/// The keys of one bone. An empty list leaves that part of the bone's pose alone.
struct BoneTrack {
  static constexpr const char* TypeName = "BoneTrack";
  /// Below the animated object: a name path ("spine/head"), or a single name found anywhere
  /// below it (a direct child first, then depth first). Empty: the animated object itself.
  std::string bone;
  std::vector<Vec3Key> position;
  std::vector<RotationKey> rotation;
  std::vector<Vec3Key> scale;
  static void Describe(TypeBuilder<BoneTrack>& t);
};

/// A float written each frame to the AnimatedProperties components of an object ("alpha",
/// "scale" of a panel).
struct PropertyTrack {
  static constexpr const char* TypeName = "PropertyTrack";
  /// As BoneTrack::bone; empty for the animated object.
  std::string bone;
  std::string property;
  std::vector<FloatKey> keys;
  static void Describe(TypeBuilder<PropertyTrack>& t);
};

/// Calls the operation `function` on every component of the animated object that has it. The
/// argument follows the operation: `number` for a number (non-zero for a flag), `text` for a
/// text, none otherwise.
struct ClipEvent {
  static constexpr const char* TypeName = "ClipEvent";
  float time = 0;
  std::string function;
  float number = 0;
  std::string text;
  static void Describe(TypeBuilder<ClipEvent>& t);
};

struct AnimationClip : Asset {
  static constexpr const char* TypeName = "AnimationClip";
  /// Seconds. 0: the time of the last key or event.
  float length = 0;
  /// Plays again from the start when it reaches its end; events fire on every pass.
  bool loop = false;
  std::vector<BoneTrack> bones;
  std::vector<PropertyTrack> properties;
  std::vector<ClipEvent> events;
  static void Describe(TypeBuilder<AnimationClip>& t);

  /// The playing time of one pass, in seconds.
  float Duration() const;
  /// The clip-local time of an unwrapped playhead (wrapped for loops, clamped otherwise).
  float LocalTime(double playhead) const;
  /// Appends the events the playhead passes moving from `from` to `to` (seconds since the
  /// clip started, not wrapped), in the order it meets them. Events at exactly `from` count only
  /// with `includeFrom` (the first advance after the clip starts). Non-looping clips stop at
  /// their end.
  void EventsPassed(double from, double to, bool includeFrom,
                    std::vector<const ClipEvent*>& out) const;
  /// What is wrong with the clip's data (keys out of time order, events beyond its end, ...);
  /// empty when it is fine.
  std::vector<std::string> Problems() const;

  static Vec3 Sample(const std::vector<Vec3Key>& keys, float t);
  static Quat Sample(const std::vector<RotationKey>& keys, float t);
  static float Sample(const std::vector<FloatKey>& keys, float t);
};

}  // namespace fw
