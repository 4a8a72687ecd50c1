// The single-clip player.
#include "engine/anim/ClipPlayer.h"

#include "engine/core/Fields.h"

namespace fw {

// Wraps a ClipPlayback in a component: Play and CrossFade hand it the clip with this object as
// root, and Tick advances it, writes the pose and fires the events passed.
void ClipPlayer::Describe(TypeBuilder<ClipPlayer>& t) {
  t.Field("clip", &ClipPlayer::clip)
      .Field("playAutomatically", &ClipPlayer::playAutomatically)
      .Field<bool>("unscaledTime", &ClipPlayer::unscaledTime)
      .Field<float>("speed", &ClipPlayer::speed)
      .Op("Play", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::Play))
      .Op("Stop", &ClipPlayer::Stop);
}

void ClipPlayer::OnStart() {
  if (playAutomatically && clip && !playback_.clip()) Play();
}

void ClipPlayer::Play() {
  if (clip) playback_.Start(clip, gameObject(), 0);
}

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
  events_.clear();
  playback_.Advance(dt, events_);
  // The pose is written before the events fire, so whatever they trigger finds the bones at the
  // new playhead.
  playback_.Apply();
  FireEvents(playback_, events_);
}

}  // namespace fw
