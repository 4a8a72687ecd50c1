// The OpenAL Soft backend, heard through a loopback device that mixes into memory: what plays is
// audible, where it is decides left or right and how loud, and pause, stop and the listener
// silence it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fw {
namespace {

// No test here may reach a real speaker: the default device is OpenAL Soft's silent one.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

struct Level {
  float left = 0, right = 0;
  float both() const { return std::max(left, right); }
};

struct OpenAlDeviceTest : ::testing::Test {
  std::unique_ptr<OpenAlDevice> device;
  ClipLibrary clips;

  void SetUp() override {
    device = OpenAlDevice::OpenLoopback(44100);
    if (!device) GTEST_SKIP() << "no ALC_SOFT_loopback";
    device->SetListener({});
  }
  /// Mixes `seconds` and measures each channel's loudness.
  Level Listen(float seconds) {
    int frames = int(seconds * 44100);
    std::vector<float> out(size_t(frames) * 2);
    EXPECT_TRUE(device->Render(out.data(), frames));
    double l = 0, r = 0;
    for (int i = 0; i < frames; ++i) {
      l += double(out[2 * i]) * out[2 * i];
      r += double(out[2 * i + 1]) * out[2 * i + 1];
    }
    return {float(std::sqrt(l / frames)), float(std::sqrt(r / frames))};
  }
  VoiceId Play(const char* clip, VoiceSettings s = {}) { return device->Play(*clips.Get(clip), s); }
};

TEST_F(OpenAlDeviceTest, APlayedClipIsHeardUntilStopped) {
  EXPECT_LT(Listen(0.05f).both(), 1e-6f);
  VoiceSettings flat;
  flat.spatial = false;
  flat.loop = true;
  VoiceId v = Play("hum", flat);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(device->IsPlaying(v));
  EXPECT_GT(Listen(0.1f).both(), 0.02f);
  device->Stop(v);
  EXPECT_FALSE(device->IsPlaying(v));
  EXPECT_LT(Listen(0.05f).both(), 1e-6f);
  EXPECT_EQ(device->bufferCount(), 1u);
  Play("hum", flat);
  EXPECT_EQ(device->bufferCount(), 1u);  // uploaded once
}

TEST_F(OpenAlDeviceTest, ASoundOnTheListenersRightIsLouderOnTheRight) {
  struct Case {
    Vec3 forward;
    Vec3 source;
    bool right;
  };
  // Facing +z, +x is to the right; turned to face +x, +z is on the left.
  for (Case c : {Case{{0, 0, 1}, {3, 0, 0}, true}, Case{{0, 0, 1}, {-3, 0, 0}, false},
                 Case{{1, 0, 0}, {0, 0, 3}, false}, Case{{1, 0, 0}, {0, 0, -3}, true}}) {
    SCOPED_TRACE(testing::Message() << "source " << c.source.x << "," << c.source.z);
    ListenerPose pose;
    pose.forward = c.forward;
    device->SetListener(pose);
    VoiceSettings s;
    s.position = c.source;
    s.loop = true;
    VoiceId v = Play("fan", s);
    Level heard = Listen(0.2f);
    device->Stop(v);
    if (c.right)
      EXPECT_GT(heard.right, 1.5f * heard.left);
    else
      EXPECT_GT(heard.left, 1.5f * heard.right);
  }
}

TEST_F(OpenAlDeviceTest, LoudnessFallsWithDistanceToNothingAtTheMaximum) {
  auto at = [&](float distance, float maxDistance) {
    VoiceSettings s;
    s.position = {0, 0, distance};
    s.maxDistance = maxDistance;
    s.loop = true;
    VoiceId v = Play("hum", s);
    float level = Listen(0.1f).both();
    device->Stop(v);
    return level;
  };
  float near = at(2, 40), far = at(20, 40);
  EXPECT_GT(near, 1.3f * far);
  EXPECT_GT(far, 0.005f);
  EXPECT_LT(at(20, 10), 1e-6f);  // beyond its hearing distance
}

TEST_F(OpenAlDeviceTest, TheListenerGainAndPauseSilenceEverything) {
  VoiceSettings s;
  s.loop = true;
  VoiceId v = Play("fan", s);
  ListenerPose muted;
  muted.gain = 0;
  device->SetListener(muted);
  EXPECT_LT(Listen(0.05f).both(), 1e-6f);
  device->SetListener({});
  EXPECT_GT(Listen(0.05f).both(), 0.01f);

  device->SetPaused(true);
  VoiceId late = Play("punch");  // starts held
  EXPECT_LT(Listen(0.5f).both(), 1e-6f);
  EXPECT_TRUE(device->IsPlaying(v));
  EXPECT_TRUE(device->IsPlaying(late));
  device->SetPaused(false);
  EXPECT_GT(Listen(0.05f).both(), 0.01f);
}

TEST_F(OpenAlDeviceTest, AOneShotEndsByItselfSoonerAtAHigherPitch) {
  const float length = clips.Get("punch")->duration();
  for (float pitch : {1.0f, 2.0f}) {
    VoiceSettings s;
    s.pitch = pitch;
    VoiceId v = Play("punch", s);
    float t = 0;
    while (device->IsPlaying(v) && t < 2) {
      Listen(0.01f);
      t += 0.01f;
    }
    EXPECT_NEAR(t, length / pitch, 0.03f) << pitch;
  }
}

TEST_F(OpenAlDeviceTest, ANewSoundTakesTheOldestOneShotsVoiceButNeverALoop) {
  std::vector<VoiceId> shots;
  for (int i = 0; i < OpenAlDevice::kVoices; ++i) shots.push_back(Play("glass"));
  VoiceId extra = Play("cup");
  ASSERT_NE(extra, 0u);
  EXPECT_FALSE(device->IsPlaying(shots[0]));
  EXPECT_TRUE(device->IsPlaying(shots[1]));
  device->StopAll();

  LogCapture log;
  Log::SetQuiet(true);
  VoiceSettings loop;
  loop.loop = true;
  for (int i = 0; i < OpenAlDevice::kVoices; ++i) ASSERT_NE(Play("fan", loop), 0u);
  EXPECT_EQ(Play("cup"), 0u);
  Log::SetQuiet(false);
  EXPECT_EQ(log.warnings().size(), 1u);
}

TEST_F(OpenAlDeviceTest, TheAudioSystemDrivesTheDeviceFromTheScene) {
  OpenAlDevice& out = *device;
  World world;
  auto& audio = world.AddSystem<AudioSystem>(world, std::move(device));
  device.reset();
  GameObject& camera = world.CreateObject("Main Camera");
  auto& listener = camera.AddComponent<AudioListener>();
  GameObject& fan = world.CreateObject("Fan");
  fan.transform().SetPosition({0, 0, 4});
  auto& source = fan.AddComponent<AudioSource>();
  source.clip = "fan";
  source.loop = true;
  source.Play();
  auto listen = [&](float seconds) {
    world.Frame(1.0f / 60);
    // OpenAL Soft takes a change at the start of its next mixing block and fades into it, so
    // let one block pass before measuring.
    std::vector<float> buf(size_t(seconds * 44100) * 2);
    out.Render(buf.data(), 4096);
    out.Render(buf.data(), int(seconds * 44100));
    double sum = 0;
    for (float f : buf) sum += double(f) * f;
    return float(std::sqrt(sum / double(buf.size())));
  };
  EXPECT_GT(listen(0.1f), 0.01f);
  listener.SetEnabled(false);
  EXPECT_LT(listen(0.1f), 1e-6f);
  listener.SetEnabled(true);
  world.Pause(true);
  EXPECT_LT(listen(0.1f), 1e-6f);
  world.Pause(false);
  EXPECT_GT(listen(0.1f), 0.01f);
  fan.transform().SetPosition({0, 0, 600});  // walked out of earshot
  EXPECT_LT(listen(0.1f), 1e-6f);
  EXPECT_EQ(audio.played().Count("fan"), 1);
}

TEST(OpenAlDesktop, NoSoundCardMeansSoundOffNotAnError) {
  ASSERT_TRUE(kNullDriver);
  // With the null driver a device opens but reaches no speaker; without any driver Open gives
  // null. Either way the program gets a device to talk to.
  auto device = OpenDesktopAudio();
  ASSERT_NE(device, nullptr);
  AudioClip clip;
  clip.samples.assign(4410, 0.5f);
  clip.name = "test";
  VoiceId v = device->Play(clip, {});
  EXPECT_NE(v, 0u);
  device->Stop(v);
}

}  // namespace
}  // namespace fw
