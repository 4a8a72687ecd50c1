// The audio system: plugs the scene's sources and listener into a sound device once a frame,
// silences everything while the program is paused, and keeps a log of the sounds played so
// tests and headless runs can see what would have been heard.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace fw {

class World;

class AudioSource;
class AudioListener;
class Registry;

/// One Play of a source.
struct PlayedSound {
  std::string clip;
  /// Name of the source's object.
  std::string object;
  /// The source itself (empty once it is destroyed).
  Ref<AudioSource> source;
  long long frame = 0;
  /// Game time (scaled seconds) at the Play.
  double time = 0;
  Vec3 position{0};
  float pitch = 1;
  float volume = 1;
  /// A listener was enabled and the program was not paused, so a person would have heard it.
  bool heard = false;
};

/// What was played, newest last. Keeps the latest kMaxEntries plays, and counts of every play.
class PlayedSounds {
 public:
  static constexpr size_t kMaxEntries = 4096;
  const std::vector<PlayedSound>& entries() const { return entries_; }
  /// Plays of `clip` since the last Clear (all of them, also those dropped from entries()).
  int Count(std::string_view clip) const;
  /// Plays of one source still in entries().
  int Count(const AudioSource& source) const;
  int total() const { return total_; }
  /// {"punch": 3, "glass": 1}: for the --state file.
  nlohmann::json Counts() const;
  void Clear();
  void Add(PlayedSound entry);

 private:
  std::vector<PlayedSound> entries_;
  std::map<std::string, int, std::less<>> counts_;
  int total_ = 0;
};

class AudioSystem final : public System {
 public:
  /// `device` null: the silent device (headless runs, no sound card).
  explicit AudioSystem(World& world, std::unique_ptr<AudioDevice> device = nullptr,
                       ClipLibrary* clips = nullptr);
  ~AudioSystem() override;

  /// The audio system of `world`, or null.
  static AudioSystem* Of(const World& world);

  AudioDevice& device() const { return *device_; }
  ClipLibrary& clips() const { return *clips_; }
  const PlayedSounds& played() const { return played_; }
  PlayedSounds& played() { return played_; }

  /// Whether a person would hear sounds now: an enabled listener and not paused.
  bool hearing() const;
  /// Whether `source` would be heard now: hearing(), and its switch (music or sound) is on.
  bool hearing(const AudioSource& source) const;

  /// The player's two switches. A switched-off source plays on in silence (its play is logged,
  /// not heard), so a loop switched back on is heard again where it would be.
  void SetSoundOn(bool on) { soundOn_ = on; }
  void SetMusicOn(bool on) { musicOn_ = on; }
  bool soundOn() const { return soundOn_; }
  bool musicOn() const { return musicOn_; }
  /// The listener sounds are heard through (the latest one enabled), or null.
  AudioListener* listener() const;

  // ---- Frame phases ----
  /// Once a frame after animation: moves voices with their objects, follows the listener and
  /// the pause state, and lets the silent device's play heads run. From the second frame on it
  /// also makes one clip a frame that no sound has asked for yet, so no sound's first play
  /// synthesizes it inside a busy frame and the first frame is not delayed by all of them.
  void Render() override;
  /// A new scene: sounds of kept objects go on.
  void Reset() override;

  // ---- Used by AudioSource and AudioListener ----
  VoiceId Start(AudioSource& source, const AudioClip& clip);
  void Stop(AudioSource& source);
  void ListenerEnabled(AudioListener& l);
  void ListenerDisabled(AudioListener& l);
  /// Applies the world's pause state now (the listener's OnPause calls it).
  void SyncPause();

 private:
  void UpdateListener();
  /// What the device is told of `source`: its own settings, silent while its switch is off.
  VoiceSettings VoiceOf(const AudioSource& source) const;

  World& world_;
  std::unique_ptr<AudioDevice> device_;
  ClipLibrary* clips_;
  PlayedSounds played_;
  std::vector<Ref<AudioSource>> active_;
  std::vector<Ref<AudioListener>> listeners_;
  bool devicePaused_ = false;
  bool clipsMade_ = false;  // every built-in clip is made
  long long renders_ = 0;
  bool soundOn_ = true;
  bool musicOn_ = true;
};

/// Makes AudioSource and AudioListener loadable from data.
void RegisterAudioTypes(Registry& registry);

}  // namespace fw
