// The playhead shared by the Animator and the ClipPlayer: one clip playing on an object's
// bones, a short cross-fade from the pose shown when the clip started, and the event sweep.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace fw {

class ClipPlayback {
 public:
  /// Starts `clip` from its beginning on the bones below `root`. Over `fade` seconds the pose
  /// moves from what is shown now to the clip's; bones the previous clip moved and this one
  /// does not go back to their rest pose (the pose they had when first animated).
  void Start(std::shared_ptr<const AnimationClip> clip, GameObject& root, float fade);
  /// Stops playing; the pose stays as it is.
  void Stop() { playing_ = false; }
  /// Moves the playhead by `dt` seconds and appends the events it passes.
  void Advance(float dt, std::vector<const ClipEvent*>& events);
  /// Writes the pose at the playhead.
  void Apply();

  const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
  bool playing() const { return playing_; }
  /// Seconds since the clip started (not wrapped for loops).
  double time() const { return time_; }
  /// Passes played: 0..1 across the first pass, beyond for loops; 1 once a one-shot ended.
  float normalizedTime() const;
  /// A one-shot clip reached its end.
  bool finished() const;
  /// Changes whenever a clip starts, so an event sweep can tell it was cut short.
  unsigned generation() const { return generation_; }

 private:
  struct Channel {
    Ref<Transform> target;
    int track = -1;                                // bone track of the clip playing, or -1
    bool pos = false, rot = false, scale = false;  // parts the clip playing drives
    // The pose the fade starts from, and which parts of it are to be faded.
    Vec3 fromPos{0}, fromScale{1};
    Quat fromRot{1, 0, 0, 0};
    bool fadePos = false, fadeRot = false, fadeScale = false;
  };
  struct Rest {
    Ref<Transform> target;
    Vec3 pos, scale;
    Quat rot;
  };
  struct FloatChannel {
    Ref<GameObject> target;
    int track = -1;
    std::string property;
    float last = 0, from = 0;
    bool written = false, fade = false;
  };

  const Rest& RestOf(Transform& t);
  static Transform* FindBone(GameObject& root, const std::string& path);
  static GameObject* FindBoneObject(GameObject& root, const std::string& path);

  std::shared_ptr<const AnimationClip> clip_;
  std::vector<Channel> channels_;
  std::vector<FloatChannel> floats_;
  std::vector<Rest> rest_;
  double time_ = 0;
  float fade_ = 0, fadeElapsed_ = 0;
  bool playing_ = false;
  bool fresh_ = false;  // no advance since Start: events at time 0 are still due
  unsigned generation_ = 0;
};

}  // namespace fw
