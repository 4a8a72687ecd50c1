// Clip data, key sampling and the event sweep of a moving playhead.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"

namespace fw {

// Describes clip data for the engine's field system, then answers the questions a player asks of a
// clip: how long it lasts, where a playhead falls in it, which events a step passed and what a
// track's value is at a time. Duration underlies both LocalTime and EventsPassed, so the two agree
// on where a pass ends. Sampling takes keys to be in time order and does not check it; Problems
// reports the tracks that break this rule.
void Vec3Key::Describe(TypeBuilder<Vec3Key>& t) {
  t.Field("time", &Vec3Key::time, "Seconds from the clip's start")
      .Field("value", &Vec3Key::value, "The value at that time");
}
void RotationKey::Describe(TypeBuilder<RotationKey>& t) {
  t.Field("time", &RotationKey::time, "Seconds from the clip's start")
      .Field("value", &RotationKey::value, "The rotation at that time, Euler angles in degrees");
}
void FloatKey::Describe(TypeBuilder<FloatKey>& t) {
  t.Field("time", &FloatKey::time, "Seconds from the clip's start")
      .Field("value", &FloatKey::value, "The value at that time");
}
void BoneTrack::Describe(TypeBuilder<BoneTrack>& t) {
  t.Field("bone", &BoneTrack::bone,
          "Below the animated object: a name path (\"spine/head\"), or a single name found "
          "anywhere below it (a direct child first, then depth first)")
      .Field("position", &BoneTrack::position, "Position keys, in the bone's parent's space")
      .Field("rotation", &BoneTrack::rotation, "Rotation keys")
      .Field("scale", &BoneTrack::scale, "Scale keys");
}
void PropertyTrack::Describe(TypeBuilder<PropertyTrack>& t) {
  t.Field("bone", &PropertyTrack::bone, "As BoneTrack::bone")
      .Field("property", &PropertyTrack::property,
             "The animated value: a component's field, as Component.field")
      .Field("keys", &PropertyTrack::keys, "The value's keys");
}
void ClipEvent::Describe(TypeBuilder<ClipEvent>& t) {
  t.Field("time", &ClipEvent::time, "Seconds from the clip's start at which the event fires")
      .Field("function", &ClipEvent::function,
             "The operation called on the animated object's components")
      .Field("number", &ClipEvent::number, "The number argument, for an operation that takes one")
      .Field("text", &ClipEvent::text, "The text argument, for an operation that takes one");
}
void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
  t.Field("length", &AnimationClip::length, "Seconds one pass of the clip lasts")
      .Field("loop", &AnimationClip::loop, "Starts again from the beginning at its end")
      .Field("bones", &AnimationClip::bones, "The bones it moves, each with its keys")
      .Field("properties", &AnimationClip::properties, "The component fields it animates")
      .Field("events", &AnimationClip::events, "Operations called at given times");
}

namespace {
// Only ever raises t, and trusts the last key to be the latest, which holds for keys in time
// order.
template <class K>
void LastKeyTime(const std::vector<K>& keys, float& t) {
  if (!keys.empty()) t = std::max(t, keys.back().time);
}

/// Index of the first key after `t` (1..n-1), for keys in time order with t inside them.
template <class K>
size_t SegmentEnd(const std::vector<K>& keys, float t) {
  // Finds the first key strictly later than t: with keys at 0, 1 and 2, t = 1 gives index 2, the
  // segment from 1 to 2. The clamp keeps both the index and the one before it valid, given at
  // least two keys.
  auto it =
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
  return std::clamp<size_t>(size_t(it - keys.begin()), 1, keys.size() - 1);
}

template <class K>
float SegmentFraction(const K& a, const K& b, float t) {
  float span = b.time - a.time;
  // Two keys at the same time have no span to divide by; the later key's value is taken.
  return span > 0 ? math::Clamp01((t - a.time) / span) : 1.0f;
}

// Equal times pass, so two keys at one moment can make a value jump. Empty and single-key tracks
// pass too.
template <class K>
bool InTimeOrder(const std::vector<K>& keys) {
  for (size_t i = 1; i < keys.size(); ++i)
    if (keys[i].time < keys[i - 1].time) return false;
  return true;
}
}  // namespace

// A length above zero wins, even over later keys. Otherwise the latest key or event decides: keys
// ending at 1.5 and an event at 2 give 2. A clip with none of these lasts 0.
float AnimationClip::Duration() const {
  if (length > 0) return length;
  float t = 0;
  for (auto& b : bones) {
    LastKeyTime(b.position, t);
    LastKeyTime(b.rotation, t);
    LastKeyTime(b.scale, t);
  }
  for (auto& p : properties) LastKeyTime(p.keys, t);
  for (auto& e : events) t = std::max(t, e.time);
  return t;
}

// For a looping clip of 2 seconds, a playhead of 5 gives 1, exactly 2 gives 0 and -0.5 gives 1.5.
// Without looping, the playhead is held between 0 and 2, so the end itself can be reached.
float AnimationClip::LocalTime(double playhead) const {
  double d = Duration();
  if (d <= 0) return 0;
  if (!loop) return float(std::clamp(playhead, 0.0, d));
  double w = std::fmod(playhead, d);
  return float(w < 0 ? w + d : w);
}

// Counts events after `from` and up to `to`, so one lying on the border of two steps fires once.
// includeFrom also takes those exactly at `from`, for a step with none before it. Results are
// appended to `out` and point into this clip's events, so they are valid only while that list is
// unchanged. A playhead moving backwards passes nothing.
void AnimationClip::EventsPassed(double from, double to, bool includeFrom,
                                 std::vector<const ClipEvent*>& out) const {
  if (events.empty() || to < from) return;
  double d = Duration();
  // Entries already in `out` stay ahead of the new ones and are not sorted again.
  size_t first = out.size();
  auto take = [&](double base, double lo, double hi, bool closedLo) {
    for (auto& e : events) {
      double at = base + e.time;
      if ((at > lo || (closedLo && at == lo)) && at <= hi) out.push_back(&e);
    }
  };
  if (!loop || d <= 0) {
    // Past the end nothing more fires: once `from` is beyond the duration the range is empty.
    double hi = std::min(to, d);
    if (from <= hi) take(0, from, hi, includeFrom);
  } else {
    // One sweep per pass the step touches. A very short loop and a long step would make many
    // passes: beyond a thousand the rest are dropped rather than stalling the frame.
    long long k0 = (long long)std::floor(from / d), k1 = (long long)std::floor(to / d);
    k1 = std::min(k1, k0 + 1000);
    for (long long k = k0; k <= k1; ++k) {
      size_t mark = out.size();
      // Each pass shifts the event times by its start. With a 2 second loop, an event at 0.5 and a
      // step from 1.8 to 4.6, passes 0 to 2 put it at 0.5, 2.5 and 4.5, and the last two fire.
      take(double(k) * d, from, to, includeFrom);
      // Sorted within the pass only: sorting all passes together by clip time would put a later
      // pass's early events before an earlier pass's late ones. Events at equal times keep their
      // order in the data.
      std::stable_sort(out.begin() + long(mark), out.end(),
                       [](const ClipEvent* a, const ClipEvent* b) { return a->time < b->time; });
    }
    return;
  }
  std::stable_sort(out.begin() + long(first), out.end(),
                   [](const ClipEvent* a, const ClipEvent* b) { return a->time < b->time; });
}

// Only reports, with one line per problem that starts with its place in the data, such as
// "bones/0/position". Key order matters because SegmentEnd uses a binary search.
std::vector<std::string> AnimationClip::Problems() const {
  std::vector<std::string> out;
  float d = Duration();
  for (size_t i = 0; i < bones.size(); ++i) {
    auto& b = bones[i];
    std::string where = "bones/" + std::to_string(i);
    if (!InTimeOrder(b.position)) out.push_back(where + "/position: keys out of time order");
    if (!InTimeOrder(b.rotation)) out.push_back(where + "/rotation: keys out of time order");
    if (!InTimeOrder(b.scale)) out.push_back(where + "/scale: keys out of time order");
    if (b.position.empty() && b.rotation.empty() && b.scale.empty())
      out.push_back(where + ": a bone track without keys");
  }
  for (size_t i = 0; i < properties.size(); ++i) {
    std::string where = "properties/" + std::to_string(i);
    if (properties[i].property.empty()) out.push_back(where + "/property: no property named");
    if (!InTimeOrder(properties[i].keys)) out.push_back(where + "/keys: keys out of time order");
  }
  for (size_t i = 0; i < events.size(); ++i) {
    std::string where = "events/" + std::to_string(i);
    if (events[i].function.empty()) out.push_back(where + "/function: no operation named");
    // With no length set, the duration already covers the latest event, so only a negative time
    // can be reported.
    if (events[i].time < 0 || events[i].time > d)
      out.push_back(where + "/time: outside the clip (0.." + std::to_string(d) + ")");
  }
  return out;
}

// Times outside the keys hold the first or last value. No keys give zero, for a scale track as
// well, not one.
Vec3 AnimationClip::Sample(const std::vector<Vec3Key>& keys, float t) {
  if (keys.empty()) return Vec3{0};
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  size_t i = SegmentEnd(keys, t);
  // With keys at 1 and 3 and t = 1.5, the fraction is 0.5 / 2 = 0.25, a quarter of the way.
  return math::Lerp(keys[i - 1].value, keys[i].value, SegmentFraction(keys[i - 1], keys[i], t));
}

Quat AnimationClip::Sample(const std::vector<RotationKey>& keys, float t) {
  if (keys.empty()) return Quat{1, 0, 0, 0};
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  size_t i = SegmentEnd(keys, t);
  // Slerp turns at an even rate along the arc: a quarter of the way from 0 to 90 degrees about one
  // axis is 22.5 degrees.
  return math::Slerp(keys[i - 1].value, keys[i].value, SegmentFraction(keys[i - 1], keys[i], t));
}

// Follows the same steps as the Vec3 version; a track without keys gives 0.
float AnimationClip::Sample(const std::vector<FloatKey>& keys, float t) {
  if (keys.empty()) return 0;
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  size_t i = SegmentEnd(keys, t);
  return math::Lerp(keys[i - 1].value, keys[i].value, SegmentFraction(keys[i - 1], keys[i], t));
}

}  // namespace fw
