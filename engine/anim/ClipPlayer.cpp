// The single-clip player.
#include "engine/anim/ClipPlayer.h"

#include "engine/core/Fields.h"

namespace fw {

// Plays one clip through a ClipPlayback: each way of starting ends in its Start, and Tick then
// advances the playhead, writes the pose and raises the events passed, in that order.
void ClipPlayer::Describe(TypeBuilder<ClipPlayer>& t) {
  t.Field("clip", &ClipPlayer::clip, "The clip Play() starts")
      .Field("playAutomatically", &ClipPlayer::playAutomatically,
             "Plays `clip` when the player starts, unless something was played before")
      .Field<bool>("unscaledTime", &ClipPlayer::unscaledTime,
                   "Runs on real time, not the game's scaled time")
      .Field<float>("speed", &ClipPlayer::speed, "Multiplies the clip's playing speed")
      .Op("Play", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::Play),
          "Plays `clip` from its beginning")
      .Op("Stop", &ClipPlayer::Stop, "Stops");
}

void ClipPlayer::OnStart() {
  if (playAutomatically && clip && !playback_.clip()) Play();
}

void ClipPlayer::Play() {
  if (clip) playback_.Start(clip, gameObject(), 0);
}

// Null clears `clip` but does not stop what is already playing, since Play() then does nothing.
void ClipPlayer::Play(std::shared_ptr<const AnimationClip> c) {
  clip = std::move(c);
  Play();
}

void ClipPlayer::CrossFade(std::shared_ptr<const AnimationClip> c, float seconds) {
  clip = std::move(c);
  if (clip) playback_.Start(clip, gameObject(), seconds);
}

void ClipPlayer::Tick(float dt) {
  if (!playback_.playing()) return;
  // Advance appends, so without this the last step's events would be raised again.
  events_.clear();
  playback_.Advance(dt, events_);
  playback_.Apply();
  FireEvents(playback_, events_);
}

}  // namespace fw
