// A single-clip player: an object's bones play one clip at a time (the enemies' idle, walk and
// punch), set by code or data. A disabled player shows nothing and raises no event.
#pragma once

#include <memory>

#include "engine/anim/AnimatedComponent.h"

namespace fw {

class ClipPlayer final : public AnimatedComponent {
 public:
  static constexpr const char* TypeName = "ClipPlayer";
  /// The clip Play() starts.
  std::shared_ptr<const AnimationClip> clip;
  /// Plays `clip` when the player starts, unless something was played before.
  bool playAutomatically = false;
  static void Describe(TypeBuilder<ClipPlayer>& t);

  void OnStart() override;

  void SetClip(std::shared_ptr<const AnimationClip> c) { clip = std::move(c); }
  /// Starts `clip` from its beginning (nothing happens without a clip).
  void Play();
  void Play(std::shared_ptr<const AnimationClip> c);
  /// Starts `c`, moving from the pose shown now to the clip's over `seconds`.
  void CrossFade(std::shared_ptr<const AnimationClip> c, float seconds);
  /// Stops; the pose stays where it is.
  void Stop() { playback_.Stop(); }
  bool isPlaying() const { return playback_.playing() && !playback_.finished(); }
  const ClipPlayback& playback() const { return playback_; }

  void Tick(float dt) override;

 private:
  ClipPlayback playback_;
};

}  // namespace fw
