// The audio system's frame work and the played-sounds log.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace fw {

// Joins audio sources and listeners to one sound device and logs each play. Start gives a source a
// voice and puts it in active_; Render then sends that voice the source's current settings every
// frame until the device reports its end. The listener list decides whose position and loudness
// the device gets, with gain 0 when there is none or the world is paused. Sources and listeners
// are held as Refs that may have gone empty, so they are checked before use.
int PlayedSounds::Count(std::string_view clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

int PlayedSounds::Count(const AudioSource& source) const {
  return int(std::count_if(entries_.begin(), entries_.end(),
                           [&](const PlayedSound& p) { return p.source.get() == &source; }));
}

nlohmann::json PlayedSounds::Counts() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [clip, n] : counts_) j[clip] = n;
  return j;
}

void PlayedSounds::Clear() {
  entries_.clear();
  counts_.clear();
  total_ = 0;
}

void PlayedSounds::Add(PlayedSound entry) {
  // Counted before the entry is moved from below, and kept apart from entries_, so dropping old
  // entries leaves the counts whole.
  ++counts_[entry.clip];
  ++total_;
  // Drops a quarter at once so that a full log does not shift on every play: at 4096 entries the
  // oldest 1024 go, and this play becomes number 3073.
  if (entries_.size() >= kMaxEntries)
    entries_.erase(entries_.begin(), entries_.begin() + kMaxEntries / 4);
  entries_.push_back(std::move(entry));
}

AudioSystem* AudioSystem::Of(const World& world) {
  return world.GetSystem<AudioSystem>();
}

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioDevice> device, ClipLibrary* clips)
    : world_(world),
      device_(device ? std::move(device) : std::make_unique<SilentAudioDevice>()),
      clips_(clips ? clips : &ClipLibrary::Default()) {
  // Listeners enabled before the system was added still count.
  for (auto* l : world_.FindComponents<AudioListener>())
    if (l->isActiveAndEnabled()) ListenerEnabled(*l);
  // Needed when no listener was found above: it sets the device's gain to 0.
  UpdateListener();
}

AudioSystem::~AudioSystem() {
  device_->StopAll();
}

AudioListener* AudioSystem::listener() const {
  // Searched from the newest, so when the latest listener is off or gone an earlier one that is
  // still enabled takes over.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
  return nullptr;
}

bool AudioSystem::hearing() const {
  return !world_.paused() && listener() != nullptr;
}

bool AudioSystem::hearing(const AudioSource& source) const {
  return hearing() && (source.music ? musicOn_ : soundOn_);
}

VoiceSettings AudioSystem::VoiceOf(const AudioSource& source) const {
  VoiceSettings s = source.Settings();
  if (!(source.music ? musicOn_ : soundOn_)) s.volume = 0;
  return s;
}

VoiceId AudioSystem::Start(AudioSource& source, const AudioClip& clip) {
  // Without this the old voice would play on with no source holding its id, and active_ would list
  // the source twice.
  if (source.voice_ != 0) Stop(source);
  SyncPause();
  VoiceSettings settings = VoiceOf(source);
  VoiceId voice = device_->Play(clip, settings);
  if (voice != 0) active_.push_back(Ref<AudioSource>(&source));

  PlayedSound entry;
  entry.clip = clip.name;
  entry.object = source.gameObject().name;
  entry.source = Ref<AudioSource>(&source);
  entry.frame = world_.time.frameCount;
  entry.time = world_.time.time;
  entry.position = settings.position;
  entry.pitch = settings.pitch;
  // The source's own loudness; a switched-off source shows as not heard.
  entry.volume = source.Settings().volume;
  entry.heard = hearing(source);
  // Logged even when the device returned 0, so the log counts plays asked for, not voices
  // obtained.
  played_.Add(std::move(entry));
  return voice;
}

void AudioSystem::Stop(AudioSource& source) {
  if (source.voice_ != 0) device_->Stop(source.voice_);
  source.voice_ = 0;
  std::erase_if(active_, [&](const Ref<AudioSource>& r) { return r.get() == &source; });
}

void AudioSystem::ListenerEnabled(AudioListener& l) {
  // Removing it first keeps one entry per listener and moves it to the end, where listener() looks
  // first.
  ListenerDisabled(l);
  listeners_.push_back(Ref<AudioListener>(&l));
  UpdateListener();
}

void AudioSystem::ListenerDisabled(AudioListener& l) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
  UpdateListener();
}

void AudioSystem::SyncPause() {
  bool paused = world_.paused();
  if (paused == devicePaused_) return;
  devicePaused_ = paused;
  device_->SetPaused(paused);
  // Comes after devicePaused_ is set, because UpdateListener reads it to choose the gain.
  UpdateListener();
}

void AudioSystem::UpdateListener() {
  ListenerPose pose;
  AudioListener* l = listener();
  if (l) {
    Transform& t = l->transform();
    pose.position = t.position();
    pose.forward = t.forward();
    pose.up = t.up();
    pose.gain = std::clamp(l->volume, 0.0f, 1.0f);
  } else {
    pose.gain = 0;
  }
  if (devicePaused_) pose.gain = 0;
  device_->SetListener(pose);
}

void AudioSystem::Render() {
  // The first Render only raises renders_ to 1; from the second on, one clip is made per call
  // until LoadNext returns false, after which clipsMade_ skips this for good.
  if (!clipsMade_ && ++renders_ > 1) clipsMade_ = !clips_->LoadNext();
  SyncPause();
  UpdateListener();
  // Runs before the sweep below, so a voice that reaches its end in this step is let go in the
  // same frame.
  device_->Advance(world_.time.unscaledDeltaTime);
  // A source destroyed while playing stopped its own voice; here the ended ones let go.
  std::erase_if(active_, [&](const Ref<AudioSource>& r) {
    AudioSource* s = r.get();
    if (!s || s->voice_ == 0) return true;
    if (!device_->IsPlaying(s->voice_)) {
      // Cleared so that the source no longer refers to an ended voice.
      s->voice_ = 0;
      return true;
    }
    device_->Update(s->voice_, VoiceOf(*s));
    return false;
  });
}

void AudioSystem::Reset() {
  // Every source of the old scene stops its own voice as it is destroyed; a source on an
  // object kept across scenes plays on.
  std::erase_if(active_, [](const Ref<AudioSource>& r) { return !r; });
}

void RegisterAudioTypes(Registry& registry) {
  registry.Add<AudioSource>();
  registry.Add<AudioListener>();
}

}  // namespace fw
