// A sound attached to a scene object: a synthesized clip played at the object's position,
// heard up to a maximum distance from the listener on the main camera.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace fw {

class AudioSystem;

/// The name of a built-in sound recipe ("punch", "glass", ...). Data files that name an unknown
/// sound fail to load with the list of known ones.
struct SoundName {
  std::string value;
  SoundName() = default;
  SoundName(std::string v) : value(std::move(v)) {}
  SoundName(const char* v) : value(v) {}
  bool empty() const { return value.empty(); }
  bool operator==(const SoundName&) const = default;
};

template <>
struct FieldCodec<SoundName> {
  static constexpr const char* expected = "the name of a sound";
  static void Read(SoundName& v, const nlohmann::json& j, ReadContext& ctx);
};

class AudioSource final : public Component {
 public:
  static constexpr const char* TypeName = "AudioSource";
  static void Describe(TypeBuilder<AudioSource>& t);

  /// The sound to play; empty plays nothing.
  SoundName clip;
  /// 0..1.
  float volume = 1;
  /// Playback speed and pitch together: 1 as made, 0.5 an octave down and twice as long.
  /// Read when Play starts and every frame while playing.
  float pitch = 1;
  bool loop = false;
  /// Starts playing each time the source becomes enabled and active (a level's fan drone).
  bool playOnAwake = false;
  /// false: an interface sound, heard the same anywhere.
  bool spatial = true;
  /// Full loudness within minDistance metres of the listener, fading to silence at
  /// maxDistance.
  float minDistance = 1;
  float maxDistance = 500;
  /// Part of the music rather than a sound effect: the player's music switch governs it, the
  /// sound switch does not.
  bool music = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

  /// Starts the clip from its beginning (restarting it if it was playing). A source that is not
  /// enabled and active does not play.
  void Play();
  void Stop();
  /// Until a non-looping clip reaches its end (at its pitch), or until Stop.
  bool isPlaying() const;

  /// The device's voice while playing, 0 otherwise.
  VoiceId voice() const { return voice_; }

  /// What the device is told: the transform's position and the fields above.
  VoiceSettings Settings() const;

 private:
  friend class AudioSystem;
  AudioSystem* System() const;

  VoiceId voice_ = 0;
  // For worlds without an audio system: when Play ran and how long the clip lasts.
  bool played_ = false;
  double startedAt_ = 0;
  float length_ = 0;
  bool warnedInactive_ = false;
};

}  // namespace fw
