// OpenAL Soft voices. Our world is left-handed (+z forward) and OpenAL's right-handed (-z
// forward), so every position and direction crosses over with z negated.
#include "engine/audio/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define FISTWAY_AL_LOOPBACK 1
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"

namespace fw {
namespace {

void SetVec(ALuint source, ALenum what, const Vec3& v) {
  alSource3f(source, what, v.x, v.y, -v.z);
}

}  // namespace

void OpenAlDevice::DeviceCloser::operator()(ALCdevice* d) const {
  alcCloseDevice(d);
}

void OpenAlDevice::ContextCloser::operator()(ALCcontext* c) const {
  // A context must not be current when it is destroyed, so it is released first. Another device's
  // context is left current.
  if (alcGetCurrentContext() == c) alcMakeContextCurrent(nullptr);
  alcDestroyContext(c);
}

OpenAlDevice::OpenAlDevice(ALCdevice* device, bool loopback)
    : device_(device), loopback_(loopback) {}

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open() {
  ALCdevice* d = alcOpenDevice(nullptr);
  if (!d) return nullptr;
  std::unique_ptr<OpenAlDevice> out(new OpenAlDevice(d, false));
  // A failed Start drops the half-built device here, and its destructor releases whatever had been
  // made.
  if (!out->Start(nullptr)) return nullptr;
  return out;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int sampleRate) {
#ifndef FISTWAY_AL_LOOPBACK
  // The browser's OpenAL (over Web Audio) has no loopback device.
  (void)sampleRate;
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  // Extension functions are not linked directly; they are looked up by name at run time, and all
  // three are needed before a device is opened.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) return nullptr;
  ALCdevice* d = open(nullptr);
  if (!d) return nullptr;
  std::unique_ptr<OpenAlDevice> out(new OpenAlDevice(d, true));
  // The device is already owned by out, so this early return closes it as well.
  if (!supported(d, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) return nullptr;
  out->renderSamples_ = render;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               0};
  if (!out->Start(attributes)) return nullptr;
  return out;
#endif
}

bool OpenAlDevice::Start(const int* attributes) {
  context_.reset(alcCreateContext(device_.get(), attributes));
  if (!context_) return false;
  MakeCurrent();
  // Sounds fade to nothing at their maximum distance instead of trailing on forever.
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  voices_.resize(kVoices);
  for (auto& v : voices_) alGenSources(1, &v.source);
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("sound: could not make voices on " + name());
    return false;
  }
  return true;
}

OpenAlDevice::~OpenAlDevice() {
  // Without a context there are no sources or buffers to delete; the device itself is closed by
  // its owning pointer.
  if (!context_) return;
  MakeCurrent();
  for (auto& v : voices_) {
    alSourceStop(v.source);
    // OpenAL refuses to delete a buffer that is still attached to a source, so each source lets go
    // of its buffer before the buffers are deleted below.
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  // The context has to go before its device is closed; device_ is destroyed after this body ends.
  context_.reset();
}

void OpenAlDevice::MakeCurrent() const {
  if (alcGetCurrentContext() != context_.get()) alcMakeContextCurrent(context_.get());
}

std::string OpenAlDevice::name() const {
  const ALCchar* n = alcGetString(device_.get(), ALC_DEVICE_SPECIFIER);
  return std::string("OpenAL Soft (") + (loopback_ ? "loopback" : n ? n : "?") + ")";
}

unsigned OpenAlDevice::BufferFor(const AudioClip& clip) {
  // Name, rate and length together identify a clip, for example "punch@44100#13230". Two clips
  // that agree in all three share one buffer, and the samples of the second are not uploaded.
  std::string key =
      clip.name + "@" + std::to_string(clip.sampleRate) + "#" + std::to_string(clip.samples.size());
  auto it = buffers_.find(key);
  if (it != buffers_.end()) return it->second;
  std::vector<int16_t> pcm(clip.samples.size());
  // Clamping first keeps loud samples from wrapping around in 16 bits: 1.5 becomes 32767, 0.5
  // becomes 16384 and -1 becomes -32767.
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = int16_t(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f));
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
               clip.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_[key] = buffer;
  return buffer;
}

// A paused source counts as busy, so Play does not treat a voice held by a pause as free.
bool OpenAlDevice::SourceBusy(unsigned source) const {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

OpenAlDevice::Voice* OpenAlDevice::Find(VoiceId id) {
  // Idle and stopped voices carry id 0, so searching for 0 would match one of them.
  if (id == 0) return nullptr;
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const OpenAlDevice::Voice* OpenAlDevice::Find(VoiceId id) const {
  return const_cast<OpenAlDevice*>(this)->Find(id);
}

void OpenAlDevice::Apply(Voice& v, const VoiceSettings& s) {
  // Only what changed since the voice's last settings: a sound that follows a moving thing is
  // updated every frame, and in the browser every call reaches into Web Audio.
  const VoiceSettings* was = v.applied ? &v.settings : nullptr;
  float gain = std::clamp(s.volume, 0.0f, 1.0f);
  if (!was || std::clamp(was->volume, 0.0f, 1.0f) != gain) alSourcef(v.source, AL_GAIN, gain);
  // OpenAL refuses a pitch of zero or below; the slowest we go is a hundredth.
  float pitch = std::clamp(s.pitch, 0.01f, 10.0f);
  if (!was || std::clamp(was->pitch, 0.01f, 10.0f) != pitch) alSourcef(v.source, AL_PITCH, pitch);
  if (!was || was->loop != s.loop) alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  bool placeChanged = !was || was->spatial != s.spatial;
  if (s.spatial) {
    float minD = std::max(s.minDistance, 0.0f);
    float maxD = std::max(s.maxDistance, minD + 0.001f);
    if (placeChanged) alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
    if (placeChanged || was->position != s.position) SetVec(v.source, AL_POSITION, s.position);
    if (placeChanged || was->minDistance != s.minDistance || was->maxDistance != s.maxDistance) {
      alSourcef(v.source, AL_REFERENCE_DISTANCE, minD);
      alSourcef(v.source, AL_MAX_DISTANCE, maxD);
    }
    if (placeChanged) alSourcef(v.source, AL_ROLLOFF_FACTOR, 1);
  } else if (placeChanged) {
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
  }
  v.settings = s;
  v.applied = true;
}

VoiceId OpenAlDevice::Play(const AudioClip& clip, const VoiceSettings& settings) {
  if (clip.samples.empty()) return 0;
  MakeCurrent();
  ALuint buffer = BufferFor(clip);
  if (buffer == 0) return 0;
  // A free voice, else the one-shot that has played longest.
  Voice* chosen = nullptr;
  for (auto& v : voices_)
    if (!SourceBusy(v.source)) {
      chosen = &v;
      break;
    }
  if (!chosen)
    for (auto& v : voices_)
      if (!v.loop && (!chosen || v.startedAt < chosen->startedAt)) chosen = &v;
  if (!chosen) {
    if (!warned_)
      Log::Warning("sound: every voice holds a looping sound; '" + clip.name + "' dropped");
    warned_ = true;
    return 0;
  }
  alSourceStop(chosen->source);
  alSourcei(chosen->source, AL_BUFFER, ALint(buffer));
  chosen->applied = false;
  Apply(*chosen, settings);
  alSourcePlay(chosen->source);
  chosen->heldByPause = false;
  if (paused_) {
    alSourcePause(chosen->source);
    chosen->heldByPause = true;
  }
  chosen->id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  chosen->loop = settings.loop;
  chosen->startedAt = ++plays_;
  if (alGetError() != AL_NO_ERROR) {
    alSourceStop(chosen->source);
    chosen->id = 0;
    return 0;
  }
  return chosen->id;
}

void OpenAlDevice::Update(VoiceId voice, const VoiceSettings& settings) {
  MakeCurrent();
  if (Voice* v = Find(voice)) {
    Apply(*v, settings);
    v->loop = settings.loop;
  }
}

void OpenAlDevice::Stop(VoiceId voice) {
  MakeCurrent();
  if (Voice* v = Find(voice)) {
    alSourceStop(v->source);
    v->id = 0;
    v->heldByPause = false;
  }
}

void OpenAlDevice::StopAll() {
  MakeCurrent();
  for (auto& v : voices_) {
    alSourceStop(v.source);
    v.id = 0;
    v.heldByPause = false;
  }
}

bool OpenAlDevice::IsPlaying(VoiceId voice) const {
  MakeCurrent();
  const Voice* v = Find(voice);
  // A voice that ended by itself keeps its id until reused, so the source's state is asked as
  // well. A paused voice still counts as playing.
  return v && SourceBusy(v->source);
}

void OpenAlDevice::SetListener(const ListenerPose& pose) {
  MakeCurrent();
  // Set only what moved: in the browser each of these calls walks every voice.
  float gain = std::clamp(pose.gain, 0.0f, 1.0f);
  if (gain != listenerGain_) {
    alListenerf(AL_GAIN, gain);
    listenerGain_ = gain;
  }
  const std::array<float, 9> now = {pose.position.x, pose.position.y, -pose.position.z,
                                    pose.forward.x,  pose.forward.y,  -pose.forward.z,
                                    pose.up.x,       pose.up.y,       -pose.up.z};
  if (listenerSet_ && now == listener_) return;
  listener_ = now;
  listenerSet_ = true;
#ifdef __EMSCRIPTEN__
  if (SetWebListener(now.data())) return;
#endif
  alListener3f(AL_POSITION, now[0], now[1], now[2]);
  alListenerfv(AL_ORIENTATION, now.data() + 3);
}

#ifdef __EMSCRIPTEN__
// emscripten's OpenAL moves the Web Audio listener once for the position and again for the
// orientation, each time touching every voice's panner; one frame's listener is one move here.
// Only voices placed relative to the listener follow it: the game gives no voice and no
// listener a velocity, so a voice placed in the world keeps its panner (and no Doppler shift).
// Answers false (the caller uses the plain calls) where that library is not the one built in.
// (The formatter would break the JavaScript.)
// clang-format off
EM_JS(int, fistway_set_web_listener, (const float* p), {
  var ctx = typeof AL !== 'undefined' ? AL.currentCtx : null;
  if (!ctx || !ctx.listener || !ctx.audioCtx || !ctx.sources || !AL.updateSourceSpace) return 0;
  var web = ctx.audioCtx.listener;
  if (!web.positionX || !web.forwardX) return 0;
  var v = HEAPF32.subarray(p >> 2, (p >> 2) + 9);
  for (var i = 0; i < 9; ++i) if (!Number.isFinite(v[i])) return 0;
  var l = ctx.listener;
  var mine = [l.position[0], l.position[1], l.position[2], l.direction[0], l.direction[1],
              l.direction[2], l.up[0], l.up[1], l.up[2]];
  var params = [web.positionX, web.positionY, web.positionZ, web.forwardX, web.forwardY,
                web.forwardZ, web.upX, web.upY, web.upZ];
  // The first time, every value: the library's and the browser's listener start apart.
  var all = !ctx.fistwayListenerSet;
  ctx.fistwayListenerSet = true;
  for (var i = 0; i < 9; ++i) if (all || mine[i] !== v[i]) params[i].value = v[i];
  l.position[0] = v[0]; l.position[1] = v[1]; l.position[2] = v[2];
  l.direction[0] = v[3]; l.direction[1] = v[4]; l.direction[2] = v[5];
  l.up[0] = v[6]; l.up[1] = v[7]; l.up[2] = v[8];
  for (var id in ctx.sources) {
    var src = ctx.sources[id];
    if (src && src.relative) AL.updateSourceSpace(src);
  }
  return 1;
});
// clang-format on

bool OpenAlDevice::SetWebListener(const float* values) {
  return fistway_set_web_listener(values) != 0;
}
#endif

void OpenAlDevice::SetPaused(bool paused) {
  if (paused == paused_) return;
  MakeCurrent();
  paused_ = paused;
  for (auto& v : voices_) {
    if (v.id == 0) continue;
    if (paused) {
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      // Only sources that are really playing are marked. Playing a paused source resumes it where
      // it was, but playing a finished one would start it again from the beginning.
      if (state == AL_PLAYING) {
        alSourcePause(v.source);
        v.heldByPause = true;
      }
    } else if (v.heldByPause) {
      alSourcePlay(v.source);
      v.heldByPause = false;
    }
  }
}

bool OpenAlDevice::Render(float* out, int frames) {
  // The caller's buffer must hold 2 * frames floats, as the format is stereo.
  if (!loopback_ || !renderSamples_ || frames <= 0) return false;
  MakeCurrent();
  renderSamples_(device_.get(), out, frames);
  return true;
}

std::unique_ptr<AudioDevice> OpenDesktopAudio() {
  if (auto d = OpenAlDevice::Open()) {
    Log::Info("sound: " + d->name());
    return d;
  }
  Log::Info("sound: no output device, sound off");
  // Callers get a device either way and need no null check.
  return std::make_unique<SilentAudioDevice>();
}

}  // namespace fw
