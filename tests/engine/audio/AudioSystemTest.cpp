// Sources, the listener and the audio system on the silent device: what plays, for how long,
// where, what is heard, what pause does, and the played-sounds log.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"

namespace fw {
namespace {

/// The silent device, noting what it was told.
struct WatchedDevice : AudioDevice {
  // Does the real timekeeping. Voice calls are noted and passed on to it, so sounds still end when
  // they should.
  SilentAudioDevice inner;
  ListenerPose listener;
  bool paused = false;
  // The settings of the latest update, whichever voice it was for, so it is clear only in a test
  // with one source.
  VoiceSettings lastUpdate;
  /// The loudness each voice was last given.
  std::map<VoiceId, float> volumes;
  // Counts starts. A restart adds one, while a change of volume on a running voice does not.
  int plays = 0;
  std::string name() const override { return "watched"; }
  bool audible() const override { return false; }
  VoiceId Play(const AudioClip& c, const VoiceSettings& s) override {
    ++plays;
    VoiceId v = inner.Play(c, s);
    // The loudness is stored under the id the inner device handed out, which is the same id the
    // source reports as its voice.
    volumes[v] = s.volume;
    return v;
  }
  void Update(VoiceId v, const VoiceSettings& s) override {
    lastUpdate = s;
    volumes[v] = s.volume;
    inner.Update(v, s);
  }
  void Stop(VoiceId v) override { inner.Stop(v); }
  void StopAll() override { inner.StopAll(); }
  bool IsPlaying(VoiceId v) const override { return inner.IsPlaying(v); }
  // The pose is noted here and goes no further.
  void SetListener(const ListenerPose& p) override { listener = p; }
  void SetPaused(bool p) override {
    paused = p;
    inner.SetPaused(p);
  }
  void Advance(float s) override { inner.Advance(s); }
};

struct AudioSystemTest : ::testing::Test {
  World world;
  WatchedDevice* device = nullptr;
  AudioSystem* audio = nullptr;
  GameObject* camera = nullptr;
  AudioListener* listener = nullptr;

  void SetUp() override {
    Log::SetQuiet(true);
    auto d = std::make_unique<WatchedDevice>();
    // The audio system takes ownership of the device below, so this plain pointer is kept to look
    // inside it and is good as long as the system lives.
    device = d.get();
    audio = &world.AddSystem<AudioSystem>(world, std::move(d));
    camera = &world.CreateObject("Main Camera");
    listener = &camera->AddComponent<AudioListener>();
  }
  void TearDown() override { Log::SetQuiet(false); }

  // Makes an object with a source on it and leaves it unstarted, so a test can set pitch, loop or
  // distance before calling Play.
  AudioSource& Source(const char* clip, Vec3 at = Vec3(0)) {
    GameObject& o = world.CreateObject(std::string("source ") + clip);
    o.transform().SetPosition(at);
    auto& s = o.AddComponent<AudioSource>();
    s.clip = clip;
    return s;
  }
  /// Frames of 1/60 s until the source stops (at most `limit`).
  int FramesUntilSilent(AudioSource& s, int limit = 600) {
    int frames = 0;
    while (s.isPlaying() && frames < limit) {
      world.Frame(1.0f / 60);
      ++frames;
    }
    return frames;
  }
};

TEST_F(AudioSystemTest, APlayIsLoggedWithItsClipObjectAndWhetherAnyoneHeardIt) {
  AudioSource& punch = Source("punch", {1, 2, 3});
  punch.pitch = 1.1f;
  punch.Play();
  ASSERT_EQ(audio->played().entries().size(), 1u);
  const PlayedSound& p = audio->played().entries()[0];
  EXPECT_EQ(p.clip, "punch");
  EXPECT_EQ(p.object, "source punch");
  EXPECT_EQ(p.source.get(), &punch);
  EXPECT_EQ(p.position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(p.pitch, 1.1f);
  EXPECT_TRUE(p.heard);

  listener->SetEnabled(false);  // the level is built silently once at start
  punch.Play();
  // A play with no listening ear is still logged, but marked as not heard. The gain goes to 0 and
  // back to 1 without a frame in between.
  EXPECT_FALSE(audio->played().entries().back().heard);
  EXPECT_EQ(device->listener.gain, 0);
  listener->SetEnabled(true);
  EXPECT_EQ(device->listener.gain, 1);

  EXPECT_EQ(audio->played().Count("punch"), 2);
  // The log can be counted by clip name or by source; both give 2 here as one source made both
  // plays.
  EXPECT_EQ(audio->played().Count(punch), 2);
  EXPECT_EQ(audio->played().Count("glass"), 0);
  EXPECT_EQ(audio->played().Counts(), nlohmann::json({{"punch", 2}}));
}

TEST_F(AudioSystemTest, AOneShotPlaysForItsLengthAtItsPitch) {
  const float length = audio->clips().Get("punch")->duration();
  for (float pitch : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(pitch);
    AudioSource& s = Source("punch");
    s.pitch = pitch;
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    int frames = FramesUntilSilent(s);
    // Pitch is also speed: a clip of 0.3 s would last 36 frames at pitch 0.5 and 9 at pitch 2. The
    // margin allows for the end falling inside a frame.
    EXPECT_NEAR(frames, length / pitch * 60, 1.5);
  }
}

TEST_F(AudioSystemTest, ALoopPlaysUntilStoppedAndPlayRestartsASound) {
  AudioSource& fan = Source("fan");
  fan.loop = true;
  fan.Play();
  // Reaching the limit of 300 frames, five seconds, shows the loop had not ended.
  EXPECT_EQ(FramesUntilSilent(fan, 300), 300);
  fan.Stop();
  EXPECT_FALSE(fan.isPlaying());

  AudioSource& glass = Source("glass");
  glass.Play();
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
  glass.Play();  // from the start again, on a fresh voice
  // One start for the fan and two for the glass.
  EXPECT_EQ(device->plays, 3);
  int left = FramesUntilSilent(glass);
  // Half a second had already played, so a full clip length from here shows that the second play
  // began at the start.
  EXPECT_NEAR(left, audio->clips().Get("glass")->duration() * 60, 1.5);
}

TEST_F(AudioSystemTest, AVoiceFollowsItsObjectAndItsChangedSettings) {
  AudioSource& hum = Source("hum", {0, 0, 5});
  hum.loop = true;
  hum.Play();
  hum.transform().SetPosition({3, 1, 0});
  hum.pitch = 0.8f;
  hum.maxDistance = 12;
  // The changes were made after Play, and the frame is what carries them to the running voice
  // through Update.
  world.Frame(1.0f / 60);
  EXPECT_EQ(device->lastUpdate.position, Vec3(3, 1, 0));
  EXPECT_FLOAT_EQ(device->lastUpdate.pitch, 0.8f);
  EXPECT_FLOAT_EQ(device->lastUpdate.maxDistance, 12);
  EXPECT_TRUE(device->lastUpdate.loop);

  camera->transform().SetPosition({0, 1.6f, -2});
  // A quarter turn about the vertical axis takes forward from +z to +x and leaves up as it was.
  camera->transform().SetEulerAngles({0, 90, 0});
  world.Frame(1.0f / 60);
  EXPECT_EQ(device->listener.position, Vec3(0, 1.6f, -2));
  EXPECT_NEAR(device->listener.forward.x, 1, 1e-5f);  // turned right: facing +x
  EXPECT_NEAR(device->listener.up.y, 1, 1e-5f);
}

TEST_F(AudioSystemTest, PauseSilencesEverythingAndHoldsSoundsWhereTheyAre) {
  AudioSource& s = Source("blast");
  s.Play();
  world.Pause(true);
  EXPECT_TRUE(device->paused);
  EXPECT_EQ(device->listener.gain, 0);
  for (int i = 0; i < 240; ++i) world.Frame(1.0f / 60);
  EXPECT_TRUE(s.isPlaying());  // four seconds in the background: still where it was
  // Playing while paused is allowed and logged, but counts as not heard because the gain is 0.
  s.Play();
  EXPECT_FALSE(audio->played().entries().back().heard);
  world.Pause(false);
  EXPECT_FALSE(device->paused);
  EXPECT_EQ(device->listener.gain, 1);
  // More than a second is left after the pause, so the four seconds spent in it were not taken off
  // the sound.
  EXPECT_GT(FramesUntilSilent(s), 60);
}

TEST_F(AudioSystemTest, PlayOnAwakeStartsWithTheObjectAndDeactivationStops) {
  GameObject& fan = world.CreateObject("Fan");
  // The object is switched off before the source is added, so the clip and the awake flag can be
  // filled in before it first becomes active.
  fan.SetActive(false);
  auto& s = fan.AddComponent<AudioSource>();
  s.clip = "fan";
  s.loop = true;
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying());
  fan.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  fan.SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  fan.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  // Each activation started the sound anew, so the log holds two plays.
  EXPECT_EQ(audio->played().Count("fan"), 2);
}

TEST_F(AudioSystemTest, AnInactiveSourceOrAnEmptyClipPlaysNothing) {
  LogCapture log;
  AudioSource& s = Source("door");
  s.gameObject().SetActive(false);
  s.Play();
  // The second call shows that the warning is not repeated for the same source.
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(log.warnings().size(), 1u);  // said once, not every frame
  AudioSource& none = Source("");
  none.Play();
  EXPECT_FALSE(none.isPlaying());
  // Refused plays stay out of the log altogether, unlike plays that run but go unheard.
  EXPECT_EQ(audio->played().total(), 0);
}

TEST_F(AudioSystemTest, DestroyingAPlayingSourceStopsItsVoiceButAKeptObjectPlaysOn) {
  AudioSource& a = Source("fan");
  a.loop = true;
  a.Play();
  AudioSource& b = Source("hum");
  b.loop = true;
  b.Play();
  AudioSource& music = Source("hum");
  music.loop = true;
  music.Play();
  world.KeepAcrossScenes(music.gameObject());
  VoiceId va = 0;
  // Looks for the lowest voice still sounding and takes it as the first source's, which was played
  // first. Zero stands for not found, so the search starts at 1.
  for (int i = 1; i < 100 && !va; ++i)
    if (device->inner.IsPlaying(VoiceId(i))) va = VoiceId(i);
  ASSERT_NE(va, 0u);
  world.DestroyImmediate(a.gameObject());
  EXPECT_FALSE(device->inner.IsPlaying(va));
  EXPECT_TRUE(b.isPlaying());
  // The camera carries the listener, so it is kept as well when the scene is cleared.
  world.KeepAcrossScenes(*camera);
  world.ClearScene();
  world.Frame(1.0f / 60);  // nothing left dangling
  EXPECT_TRUE(music.isPlaying());
  // The second source went with the scene, so the one voice left must be the kept music.
  for (int i = 1; i < 100; ++i) {  // only the kept one still sounds
    if (device->inner.IsPlaying(VoiceId(i))) {
      EXPECT_EQ(VoiceId(i), music.voice());
    }
  }
}

// With no audio system in the world there is no device to ask, so the source itself must know when
// its sound is over.
TEST(AudioSourceWithoutSystem, KeepsTimeByItselfAndLogsNothing) {
  World world;
  GameObject& o = world.CreateObject("o");
  auto& s = o.AddComponent<AudioSource>();
  s.clip = "button";
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
  EXPECT_FALSE(s.isPlaying());  // a button click is far shorter than half a second
}

TEST(AudioSourceData, FieldsLoadFromDataAndAnUnknownSoundIsAnErrorAtItsPointer) {
  // The loader finds component types by name in the registry, so the audio types are registered
  // before the template is read.
  RegisterAudioTypes(Registry::Default());
  World world;
  Assets assets(world, ".");
  std::vector<DataError> errors;
  GameObject* t = assets.LoadTemplateText(R"({"object": {"name": "Pane", "components": [
      {"type": "AudioSource", "fields": {"clip": "glass", "maxDistance": 40, "pitch": 1.2,
                                         "loop": false, "playOnAwake": false}},
      {"type": "AudioListener", "fields": {"volume": 0.5}}]}})",
                                          "pane.json", errors);
  ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors[0].ToString());
  auto* s = t->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clip.value, "glass");
  EXPECT_FLOAT_EQ(s->maxDistance, 40);
  EXPECT_FLOAT_EQ(s->pitch, 1.2f);
  EXPECT_FLOAT_EQ(t->GetComponent<AudioListener>()->volume, 0.5f);

  // The same list is used for both loads, so it is emptied to make the count below speak for the
  // second alone.
  errors.clear();
  EXPECT_EQ(assets.LoadTemplateText(R"({"object": {"name": "X", "components": [
      {"type": "AudioSource", "fields": {"clip": "trumpet"}}]}})",
                                    "x.json", errors),
            nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // The pointer leads to the exact value in the data: the clip field of the first component.
  EXPECT_EQ(errors[0].pointer, "/object/components/0/fields/clip");
  EXPECT_NE(errors[0].message.find("trumpet"), std::string::npos);
  // The message names the sounds that do exist, such as "punch", beside the unknown one.
  EXPECT_NE(errors[0].message.find("punch"), std::string::npos);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST_F(AudioSystemTest, TheSoundSwitchSilencesEveryEffectAndTheMusicSwitchOnlyTheMusic) {
  AudioSource& fan = Source("fan");
  fan.loop = true;
  // Both sources loop the same clip and differ just in the music flag, so a difference in loudness
  // comes from that flag.
  AudioSource& tune = Source("fan");
  tune.loop = true;
  tune.music = true;
  fan.Play();
  tune.Play();
  world.Frame(1.0f / 60);
  ASSERT_EQ(device->volumes[fan.voice()], 1);

  // Off while playing: the loop goes silent at once, keeps its voice, and the music plays on.
  audio->SetSoundOn(false);
  // The switch reaches a running voice with the next frame's update.
  world.Frame(1.0f / 60);
  EXPECT_EQ(device->volumes[fan.voice()], 0);
  EXPECT_TRUE(fan.isPlaying());
  EXPECT_EQ(device->volumes[tune.voice()], 1);
  // A new effect starts silent and is logged as not heard.
  AudioSource& punch = Source("punch", {1, 0, 0});
  punch.Play();
  // No frame has run since this play, so the voice was started at loudness 0 and not turned down
  // afterwards.
  EXPECT_EQ(device->volumes[punch.voice()], 0);
  EXPECT_FALSE(audio->played().entries().back().heard);
  EXPECT_EQ(audio->played().Count("punch"), 1);

  audio->SetMusicOn(false);
  world.Frame(1.0f / 60);
  // The sound switch left the music alone; its own switch is what silences it.
  EXPECT_EQ(device->volumes[tune.voice()], 0);

  // Back on: the loop is heard again where it is, without a restart.
  int plays = device->plays;
  audio->SetSoundOn(true);
  audio->SetMusicOn(true);
  world.Frame(1.0f / 60);
  EXPECT_EQ(device->volumes[fan.voice()], 1);
  EXPECT_EQ(device->volumes[tune.voice()], 1);
  // The number of starts has not changed, so the loops were turned up again on the voices they
  // already had.
  EXPECT_EQ(device->plays, plays);
  punch.Play();
  EXPECT_TRUE(audio->played().entries().back().heard);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST(AudioClips, EveryClipIsMadeOneAFrameFromTheSecondFrameBeforeAnySoundAsksForIt) {
  World world;
  // The test passes in its own library, so it can watch how many clips have been made.
  ClipLibrary library(8000);
  world.AddSystem<AudioSystem>(world, nullptr, &library);
  world.Frame(1.0f / 60);
  EXPECT_EQ(library.made(), 0u);  // the first frame is left alone
  size_t all = BuiltInRecipes().size();
  // After the first frame the count goes up by exactly one a frame, which spreads the work of
  // making clips instead of doing it at once.
  for (size_t i = 1; i <= all; ++i) {
    world.Frame(1.0f / 60);
    EXPECT_EQ(library.made(), i);
  }
  world.Frame(1.0f / 60);
  EXPECT_EQ(library.made(), all);
  // Returns false once there is nothing left to make, which is also what ends the loop below.
  EXPECT_FALSE(library.LoadNext());
  // A clip asked for first is not made twice.
  ClipLibrary asked(8000);
  auto cup = asked.Get("cup");
  while (asked.LoadNext()) {
  }
  // The total equals the number of recipes and not one more, so the loop passed over the clip that
  // was already made, and asking again gives the same one.
  EXPECT_EQ(asked.made(), all);
  EXPECT_EQ(asked.Get("cup"), cup);
}

}  // namespace
}  // namespace fw
