// The listener tells the audio system when it comes and goes, and passes pause on at once.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"

namespace fw {

void AudioListener::Describe(TypeBuilder<AudioListener>& t) {
  t.Field("volume", &AudioListener::volume, "Master loudness of everything heard, 0..1");
}

void AudioListener::OnEnable() {
  if (auto* system = AudioSystem::Of(world())) system->ListenerEnabled(*this);
}

void AudioListener::OnDisable() {
  if (auto* system = AudioSystem::Of(world())) system->ListenerDisabled(*this);
}

void AudioListener::OnPause(bool) {
  if (auto* system = AudioSystem::Of(world())) system->SyncPause();
}

}  // namespace fw
