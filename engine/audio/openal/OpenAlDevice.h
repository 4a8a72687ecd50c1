// The desktop sound output over OpenAL Soft: a pool of 3D voices and the listener. A machine
// without a sound card simply has no device (sound off); tests render into memory through a
// loopback device instead of a speaker.
#pragma once

#include <AL/alc.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace fw {

class OpenAlDevice final : public AudioDevice {
 public:
  /// At most this many sounds at once; a new sound takes the voice of the oldest one-shot.
  static constexpr int kVoices = 32;

  /// The default output, or null when the machine has none: that means sound off, not an
  /// error. ALSOFT_DRIVERS=null in the environment gives a silent device that still mixes.
  static std::unique_ptr<OpenAlDevice> Open();
  /// A device that mixes into memory on request (Render), for tests; null without the
  /// ALC_SOFT_loopback extension.
  static std::unique_ptr<OpenAlDevice> OpenLoopback(int sampleRate = 44100);
  ~OpenAlDevice() override;

  std::string name() const override;
  bool audible() const override { return true; }
  VoiceId Play(const AudioClip& clip, const VoiceSettings& settings) override;
  void Update(VoiceId voice, const VoiceSettings& settings) override;
  void Stop(VoiceId voice) override;
  void StopAll() override;
  bool IsPlaying(VoiceId voice) const override;
  void SetListener(const ListenerPose& pose) override;
  void SetPaused(bool paused) override;

  /// Loopback devices only: mixes the next `frames` frames into `out` as interleaved stereo
  /// floats (left, right). Returns false on other devices.
  bool Render(float* out, int frames);
  bool loopback() const { return loopback_; }
  /// Clips uploaded to the device so far (each once).
  size_t bufferCount() const { return buffers_.size(); }

 private:
  struct DeviceCloser {
    void operator()(ALCdevice* d) const;
  };
  struct ContextCloser {
    void operator()(ALCcontext* c) const;
  };
  struct Voice {
    unsigned source = 0;
    VoiceId id = 0;
    bool loop = false;
    bool heldByPause = false;
    unsigned long long startedAt = 0;
    /// The settings last given to the source (once `applied`).
    VoiceSettings settings;
    bool applied = false;
  };

  OpenAlDevice(ALCdevice* device, bool loopback);
  bool Start(const int* attributes);
  void MakeCurrent() const;
  unsigned BufferFor(const AudioClip& clip);
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void Apply(Voice& v, const VoiceSettings& s);
  bool SourceBusy(unsigned source) const;
#ifdef __EMSCRIPTEN__
  /// The browser's listener moved in one step (position, forward, up); false if it cannot be.
  bool SetWebListener(const float* values);
#endif

  std::unique_ptr<ALCdevice, DeviceCloser> device_;
  std::unique_ptr<ALCcontext, ContextCloser> context_;
  bool loopback_ = false;
  void (*renderSamples_)(ALCdevice*, void*, int) = nullptr;  // alcRenderSamplesSOFT
  std::vector<Voice> voices_;
  std::unordered_map<std::string, unsigned> buffers_;
  VoiceId nextId_ = 1;
  unsigned long long plays_ = 0;
  bool paused_ = false;
  bool warned_ = false;
  /// The listener as last set (position, forward, up, OpenAL's axes), and its gain.
  std::array<float, 9> listener_{};
  bool listenerSet_ = false;
  float listenerGain_ = -1;
};

/// The desktop program's sound: OpenAL Soft when the machine has an output, otherwise the
/// silent device (logged once as information).
std::unique_ptr<AudioDevice> OpenDesktopAudio();

}  // namespace fw
