// Audio sources: the scene-data fields, and Play and Stop through the world's audio system.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace fw {

// Checks sound names read from data and plays a source's clip through the world's audio system.
// Play finds the clip in a library, notes the start time and length, and keeps the voice that
// AudioSystem::Start returns; Stop and isPlaying work on that voice. In a world without an audio
// system no voice exists, so isPlaying works from the noted start and length instead.
void FieldCodec<SoundName>::Read(SoundName& v, const nlohmann::json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = SoundName{};
    return;
  }
  if (!j.is_string()) return ctx.Error("expected the name of a sound (" + RecipeNames() + ")");
  auto name = j.get<std::string>();
  // An empty name passes, since it means no sound; FindRecipe would find nothing for it.
  if (!name.empty() && !FindRecipe(name))
    return ctx.Error("unknown sound '" + name + "'; expected one of: " + RecipeNames());
  v = SoundName{name};
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip, "The sound to play")
      .Field("volume", &AudioSource::volume, "0..1")
      .Field("pitch", &AudioSource::pitch,
             "Playback speed and pitch together: 1 as made, 0.5 an octave down and twice as long")
      .Field("loop", &AudioSource::loop, "Plays again from the start at its end until stopped")
      .Field("playOnAwake", &AudioSource::playOnAwake,
             "Starts playing each time the source becomes enabled and active (a level's fan drone)")
      .Field("spatial", &AudioSource::spatial, "false: an interface sound, heard the same anywhere")
      .Field("minDistance", &AudioSource::minDistance,
             "Full loudness within minDistance metres of the listener, fading to silence at "
             "maxDistance")
      .Field("maxDistance", &AudioSource::maxDistance,
             "Metres from the listener beyond which it is silent")
      .Field("music", &AudioSource::music,
             "Part of the music rather than a sound effect: the player's music switch governs it, "
             "the sound switch does not")
      .Op("Play", &AudioSource::Play,
          "Starts the clip from its beginning (restarting it if it was playing)")
      .Op("Stop", &AudioSource::Stop, "Stops the sound");
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroyed() {
  Stop();
}

AudioSystem* AudioSource::System() const {
  return AudioSystem::Of(world());
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    // Worth one line: a sound that silently never plays is hard to find otherwise.
    if (!warnedInactive_) Log::Warning("cannot play " + DebugName() + ": it is not active");
    warnedInactive_ = true;
    return;
  }
  if (clip.empty()) return;
  AudioSystem* system = System();
  // Without a system the clip is still looked up, because isPlaying needs its length.
  ClipLibrary& library = system ? system->clips() : ClipLibrary::Default();
  auto sound = library.Get(clip.value);
  if (!sound) {
    Log::Warning("cannot play " + DebugName() + ": unknown sound '" + clip.value + "'");
    return;
  }
  played_ = true;
  startedAt_ = world().time.unscaledTime;
  length_ = sound->duration();
  // Start ends any voice this source still holds. It returns 0 when the device could not play, and
  // isPlaying is then false although played_ is set.
  if (system) voice_ = system->Start(*this, *sound);
}

void AudioSource::Stop() {
  played_ = false;
  if (voice_ == 0) return;
  // The system reads voice_ to know what to stop, so it must be called before voice_ is cleared.
  if (AudioSystem* system = System()) system->Stop(*this);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  if (!played_) return false;
  if (AudioSystem* system = System()) return voice_ != 0 && system->device().IsPlaying(voice_);
  if (loop) return true;
  double elapsed = world().time.unscaledTime - startedAt_;
  // The pitch at the time of the call scales the whole elapsed time: a 2 second clip at pitch 0.5
  // still plays after 3 seconds (1.5 < 2) and ends at 4. The 0.01 floor lets a clip at zero or
  // negative pitch end too.
  return elapsed * std::max(pitch, 0.01f) < length_;
}

VoiceSettings AudioSource::Settings() const {
  VoiceSettings s;
  s.position = transform().position();
  s.volume = std::clamp(volume, 0.0f, 1.0f);
  s.pitch = pitch;
  s.minDistance = std::max(minDistance, 0.0f);
  // Never below the minimum: distances of 5 and 3 become 5 and 5.
  s.maxDistance = std::max(maxDistance, s.minDistance);
  s.loop = loop;
  s.spatial = spatial;
  return s;
}

}  // namespace fw
