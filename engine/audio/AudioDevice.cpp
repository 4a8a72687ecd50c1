// The silent device's play heads.
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fw {

// Simulates playback without output: Play gives each clip a voice with a play head, and Advance
// moves the heads and removes voices that finish, which is what IsPlaying reports.
VoiceId SilentAudioDevice::Play(const AudioClip& clip, const VoiceSettings& settings) {
  if (clip.samples.empty()) return 0;
  VoiceId id = next_++;
  if (next_ == 0) next_ = 1;
  voices_[id] = Voice{clip.duration(), 0, settings};
  return id;
}

void SilentAudioDevice::Update(VoiceId voice, const VoiceSettings& settings) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.settings = settings;
}

void SilentAudioDevice::Advance(float realSeconds) {
  if (paused_ || realSeconds <= 0) return;
  // Ended voices are erased after the loop, since erasing the current entry would invalidate the
  // iteration.
  std::vector<VoiceId> ended;
  for (auto& [id, v] : voices_) {
    v.head += realSeconds * std::max(v.settings.pitch, 0.0f);
    if (v.head < v.length) continue;
    // The overshoot is kept: a 2 s loop reaching 2.2 continues at 0.2.
    if (v.settings.loop && v.length > 0)
      v.head = std::fmod(v.head, v.length);
    else
      ended.push_back(id);
  }
  for (VoiceId id : ended) voices_.erase(id);
}

}  // namespace fw
