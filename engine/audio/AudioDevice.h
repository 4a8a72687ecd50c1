// What the audio system needs of a sound output: voices that play clips at a place in the world,
// and one listener. The desktop backend is OpenAL Soft (engine/audio/openal); headless runs and
// machines without a sound card use the silent device below, which still keeps time so that a
// sound "is playing" for as long as it would be heard.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace fw {

/// A playing sound on a device. 0 is no voice.
using VoiceId = unsigned;

struct VoiceSettings {
  /// World position (ignored when not spatial).
  Vec3 position{0};
  float volume = 1;
  /// 1 plays at the clip's own speed; 2 is an octave up and twice as fast.
  float pitch = 1;
  /// Full loudness up to minDistance, fading to silence at maxDistance (metres).
  float minDistance = 1;
  float maxDistance = 500;
  bool loop = false;
  /// false: heard the same wherever the listener is (interface sounds).
  bool spatial = true;
};

struct ListenerPose {
  Vec3 position{0};
  Vec3 forward{0, 0, 1};
  Vec3 up{0, 1, 0};
  /// Master loudness: 0 when no listener is enabled.
  float gain = 1;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// For the log: "OpenAL Soft (device name)", "silent".
  virtual std::string name() const = 0;
  /// Whether sound actually reaches a speaker or a render buffer.
  virtual bool audible() const = 0;
  /// Starts `clip`; the device keeps its own copy of the samples. Returns 0 if nothing could
  /// play (every voice busy with looping sounds).
  virtual VoiceId Play(const AudioClip& clip, const VoiceSettings& settings) = 0;
  /// Moves a playing voice or changes its pitch, volume, distances or loop flag.
  virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void StopAll() = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetListener(const ListenerPose& pose) = 0;
  /// Holds every voice where it is (the program went to the background) or lets them go on.
  virtual void SetPaused(bool paused) = 0;
  /// Real seconds since the last call; devices that keep their own time ignore it.
  virtual void Advance(float) {}
};

/// Plays nothing, but keeps each voice's play head moving with real time and pitch, so sounds
/// end when they would have ended on a speaker.
class SilentAudioDevice final : public AudioDevice {
 public:
  std::string name() const override { return "silent"; }
  bool audible() const override { return false; }
  VoiceId Play(const AudioClip& clip, const VoiceSettings& settings) override;
  void Update(VoiceId voice, const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override { voices_.erase(voice); }
  void StopAll() override { voices_.clear(); }
  bool IsPlaying(VoiceId voice) const override { return voices_.count(voice) > 0; }
  void SetListener(const ListenerPose&) override {}
  void SetPaused(bool paused) override { paused_ = paused; }
  void Advance(float realSeconds) override;

 private:
  struct Voice {
    float length;  // seconds at pitch 1
    float head = 0;
    VoiceSettings settings;
  };
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  bool paused_ = false;
};

}  // namespace fw
