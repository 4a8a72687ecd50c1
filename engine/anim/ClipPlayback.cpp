// The playhead: binding a clip's tracks to bones, the cross-fade and the pose written each frame.
#include "engine/anim/ClipPlayback.h"

#include <algorithm>

#include "engine/anim/AnimatedProperties.h"
#include "engine/core/Log.h"

namespace fw {

// Plays one animation clip on the objects below a root and blends into it from the pose being
// shown. Start ties the clip's tracks to live transforms and objects, and carries over parts the
// previous clip moved. Advance then moves the playhead and collects events, and Apply samples the
// clip there and writes the result. Channels store indices into the clip's track arrays, so Start
// replaces channels_, floats_ and clip_ together. Rest poses in rest_ outlive a single clip, which
// lets a later clip return bones it does not drive.
Transform* ClipPlayback::FindBone(GameObject& root, const std::string& path) {
  if (path.empty()) return &root.transform();
  if (path.find('/') != std::string::npos) return root.transform().Find(path);
  if (Transform* child = root.transform().Find(path)) return child;
  GameObject* o = root.FindDescendant(path);
  return o ? &o->transform() : nullptr;
}

GameObject* ClipPlayback::FindBoneObject(GameObject& root, const std::string& path) {
  Transform* t = FindBone(root, path);
  return t ? &t->gameObject() : nullptr;
}

// Searches for the pose recorded when this transform was first seen and records the current one if
// there is none. Start calls it while binding, before Apply can write to the bone. The reference
// points into a vector, so it holds only until a call that adds an entry.
const ClipPlayback::Rest& ClipPlayback::RestOf(Transform& t) {
  for (auto& r : rest_)
    if (r.target.get() == &t) return r;
  // Bones that died since are forgotten here, so the list stays the size of the rig.
  std::erase_if(rest_, [](const Rest& r) { return !r.target; });
  rest_.push_back({Ref<Transform>(&t), t.localPosition(), t.localScale(), t.localRotation()});
  return rest_.back();
}

void ClipPlayback::Start(std::shared_ptr<const AnimationClip> clip, GameObject& root, float fade) {
  ++generation_;
  fade_ = std::max(0.0f, fade);
  fadeElapsed_ = 0;
  time_ = 0;
  fresh_ = true;
  playing_ = clip != nullptr;

  std::vector<Channel> next;
  if (clip) {
    for (size_t i = 0; i < clip->bones.size(); ++i) {
      const BoneTrack& track = clip->bones[i];
      Transform* t = FindBone(root, track.bone);
      if (!t) {
        Log::Warning("animation: no bone '" + track.bone + "' under '" + root.name + "'");
        continue;
      }
      RestOf(*t);
      Channel c;
      c.target = Ref<Transform>(t);
      c.track = int(i);
      c.pos = !track.position.empty();
      c.rot = !track.rotation.empty();
      c.scale = !track.scale.empty();
      next.push_back(std::move(c));
    }
  }
  // Whatever the previous clip moved fades from where it is now: to the new clip's pose where
  // the new clip drives it, to the rest pose where it does not.
  bool fading = fade_ > 0;
  for (Channel& old : channels_) {
    Transform* t = old.target.get();
    if (!t) continue;
    // A part still fading counts as moved. Otherwise, cutting short a return to rest would leave
    // the bone stuck partway.
    bool oldPos = old.pos || old.fadePos, oldRot = old.rot || old.fadeRot,
         oldScale = old.scale || old.fadeScale;
    auto it = std::find_if(next.begin(), next.end(),
                           [&](const Channel& c) { return c.target.get() == t; });
    if (it == next.end()) {
      // This channel keeps track at -1 and drives nothing; it exists only to bring the bone back
      // to rest. The iterator is taken again because push_back may move the vector's storage.
      Channel c;
      c.target = old.target;
      next.push_back(std::move(c));
      it = next.end() - 1;
    }
    // With no fade, a part is marked only if the new clip leaves it alone. For example, if the old
    // clip turned a bone and the new one does not, fadeRot is set, and Apply puts the rest
    // rotation back in one step with weight 1.
    it->fadePos = oldPos && (fading || !it->pos);
    it->fadeRot = oldRot && (fading || !it->rot);
    it->fadeScale = oldScale && (fading || !it->scale);
  }
  for (Channel& c : next) {
    Transform* t = c.target.get();
    if (fading) {
      c.fadePos = c.fadePos || c.pos;
      c.fadeRot = c.fadeRot || c.rot;
      c.fadeScale = c.fadeScale || c.scale;
    }
    c.fromPos = t->localPosition();
    c.fromRot = t->localRotation();
    c.fromScale = t->localScale();
  }
  channels_ = std::move(next);

  std::vector<FloatChannel> nextFloats;
  if (clip) {
    for (size_t i = 0; i < clip->properties.size(); ++i) {
      const PropertyTrack& track = clip->properties[i];
      GameObject* o = FindBoneObject(root, track.bone);
      if (!o) {
        Log::Warning("animation: no object '" + track.bone + "' under '" + root.name + "'");
        continue;
      }
      FloatChannel f;
      f.target = Ref<GameObject>(o);
      f.track = int(i);
      f.property = track.property;
      // The fade of a float starts from the last value written here, as there is no transform to
      // read it from. A property not written before takes the clip's value at once.
      for (auto& old : floats_)
        if (old.written && old.target.get() == o && old.property == track.property) {
          f.from = old.last;
          f.fade = fading;
        }
      nextFloats.push_back(std::move(f));
    }
  }
  floats_ = std::move(nextFloats);
  clip_ = std::move(clip);
}

void ClipPlayback::Advance(float dt, std::vector<const ClipEvent*>& events) {
  if (!playing_ || !clip_) return;
  dt = std::max(0.0f, dt);
  double from = time_, to = time_ + dt;
  clip_->EventsPassed(from, to, fresh_, events);
  fresh_ = false;
  float d = clip_->Duration();
  // Looping time keeps growing and one-shot time stops at the end: with length 1, a step of 0.5
  // from 0.8 gives 1.3 or 1.0. fadeElapsed_ is not clamped, so a fade longer than a one-shot can
  // still complete.
  time_ = clip_->loop ? to : std::min<double>(to, d);
  fadeElapsed_ += dt;
}

float ClipPlayback::normalizedTime() const {
  if (!clip_) return 0;
  float d = clip_->Duration();
  // A clip of zero length counts as fully played, which also avoids dividing by zero.
  return d > 0 ? float(time_ / d) : 1.0f;
}

bool ClipPlayback::finished() const {
  return clip_ && !clip_->loop && time_ >= clip_->Duration();
}

void ClipPlayback::Apply() {
  if (!clip_) return;
  // The fade weight: 0.05 s into a 0.2 s fade gives 0.25. Without a fade it is 1, so rest goals
  // are reached immediately.
  float w = fade_ > 0 ? math::Clamp01(fadeElapsed_ / fade_) : 1.0f;
  float t = clip_->LocalTime(time_);
  for (Channel& c : channels_) {
    Transform* tr = c.target.get();
    if (!tr) continue;
    const BoneTrack* track = c.track >= 0 ? &clip_->bones[size_t(c.track)] : nullptr;
    // The rest pose is looked up only when some part fades without a track of its own. These are
    // the same cases in which rest is dereferenced below.
    const Rest* rest = (c.fadePos && !c.pos) || (c.fadeRot && !c.rot) || (c.fadeScale && !c.scale)
                           ? &RestOf(*tr)
                           : nullptr;
    if (c.pos || c.fadePos) {
      Vec3 goal = c.pos ? AnimationClip::Sample(track->position, t) : rest->pos;
      tr->SetLocalPosition(c.fadePos ? math::Lerp(c.fromPos, goal, w) : goal);
    }
    if (c.rot || c.fadeRot) {
      Quat goal = c.rot ? AnimationClip::Sample(track->rotation, t) : rest->rot;
      tr->SetLocalRotation(c.fadeRot ? math::Slerp(c.fromRot, goal, w) : goal);
    }
    if (c.scale || c.fadeScale) {
      Vec3 goal = c.scale ? AnimationClip::Sample(track->scale, t) : rest->scale;
      tr->SetLocalScale(c.fadeScale ? math::Lerp(c.fromScale, goal, w) : goal);
    }
  }
  for (FloatChannel& f : floats_) {
    GameObject* o = f.target.get();
    if (!o) continue;
    float v = AnimationClip::Sample(clip_->properties[size_t(f.track)].keys, t);
    if (f.fade) v = math::Lerp(f.from, v, w);
    f.last = v;
    f.written = true;
    for (auto* hook : o->GetComponents<AnimatedProperties>()) hook->SetAnimatedFloat(f.property, v);
  }
  // This must follow the writes above: channels without a track have just reached rest at full
  // weight and can be dropped. Clearing the flags keeps the next Start from treating finished
  // fades as parts still moving.
  if (w >= 1) {
    // The fade is over: what is left is the clip alone.
    std::erase_if(channels_, [](const Channel& c) { return c.track < 0; });
    for (Channel& c : channels_) c.fadePos = c.fadeRot = c.fadeScale = false;
    for (FloatChannel& f : floats_) f.fade = false;
    fade_ = 0;
  }
}

}  // namespace fw
