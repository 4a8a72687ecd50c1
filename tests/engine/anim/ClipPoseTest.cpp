// Clip poses: bones found by name below the animated object, keys interpolated, loops wrapped,
// and cross-fades that start from the pose shown and send unanimated bones back to rest.
#include <gtest/gtest.h>

#include "engine/anim/AnimatedProperties.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimKit.h"

namespace fw::test {
namespace {

// Plays hand-made clips through a ClipPlayer on the rig of a small scene, steps a known number of
// frames, and compares the local transforms with values worked out by hand. A played clip shows
// only after frames have run, so the tests step between Play or CrossFade and the checks. Clips
// with a single key per track keep the clip's own pose constant, so a change seen during a fade
// comes from the fade alone. The last test replaces bones with a component that receives named
// floats.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The single key at time 0 gives the same pose at any time, and looping keeps the clip going past
// its length. Tests also take bones[0] from the result to add a track to another clip.
std::shared_ptr<AnimationClip> Hold(const std::string& bone, Vec3 at, float length = 1) {
  auto c = std::make_shared<AnimationClip>();
  c->length = length;
  c->loop = true;
  BoneTrack b;
  b.bone = bone;
  b.position = {{0, at}};
  c->bones.push_back(b);
  return c;
}

TEST(ClipPose, BonesAreFoundByPathOrByNameAnywhereBelowAndKeysInterpolate) {
  AnimScene s;
  GameObject& spine = s.world.CreateObject("spine", &s.bone->transform());
  GameObject& head = s.world.CreateObject("head", &spine.transform());
  auto clip = std::make_shared<AnimationClip>();
  BoneTrack byPath, byName;
  byPath.bone = "Bone/spine";
  byPath.rotation = {{0, math::Euler(0, 0, 0)}, {1, math::Euler(0, 90, 0)}};
  byName.bone = "head";
  // The keys are spaced so that 0.75 s falls halfway between the second and third: y stays 2 while
  // z goes from 0 to 4, giving 2.
  byName.position = {{0, Vec3{0}}, {0.5f, Vec3{0, 2, 0}}, {1, Vec3{0, 2, 4}}};
  clip->bones = {byPath, byName};
  s.rig->AddComponent<ClipPlayer>().Play(clip);
  s.Frames(3, 0.25f);  // 0.75 s
  ExpectNear(head.transform().localPosition(), {0, 2, 2});
  // Three quarters of the way from 0 to 90 degrees is 67.5. The check is on the angle between the
  // two rotations, not on their components.
  EXPECT_NEAR(math::Angle(spine.transform().localRotation(), math::Euler(0, 67.5f, 0)), 0, 0.01);
  // Five frames of 0.25 s make 1.25 s, past the last key at 1 s.
  s.Frames(2, 0.25f);
  ExpectNear(head.transform().localPosition(), {0, 2, 4});  // a one-shot holds its end
}

TEST(ClipPose, AMissingBoneIsReportedAndTheOthersStillPlay) {
  AnimScene s;
  LogCapture log;
  Log::SetQuiet(true);
  auto clip = LineClip(1, false, {});
  // Adds a track for a bone the rig does not have, next to the track that does find its bone.
  clip->bones.push_back(Hold("Tail", Vec3{1})->bones[0]);
  s.rig->AddComponent<ClipPlayer>().Play(clip);
  s.Frames(2, 0.25f);
  // The quiet flag is shared by the whole program, so it is put back before the checks.
  Log::SetQuiet(false);
  EXPECT_TRUE(log.Contains("no bone 'Tail' under 'Rig'"));
  EXPECT_NEAR(s.bone->transform().localPosition().x, 0.5f, 1e-4);
}

TEST(ClipPose, ALoopWrapsToItsStart) {
  AnimScene s;
  s.rig->AddComponent<ClipPlayer>().Play(LineClip(1, true, {}));
  s.Frames(5, 0.25f);  // 1.25 s
  // 1.25 s wraps to 0.25 s in a clip of length 1; holding the end would give 1 instead.
  EXPECT_NEAR(s.bone->transform().localPosition().x, 0.25f, 1e-4);
}

TEST(ClipPose, ACrossFadeMovesFromTheShownPoseAndSendsBonesTheNewClipLeavesBackToRest) {
  AnimScene s;
  GameObject& other = s.world.CreateObject("Other", &s.rig->transform());
  // Set before any clip plays, so y = 5 is what the bone must return to.
  other.transform().SetLocalPosition({0, 5, 0});  // its rest pose
  auto a = Hold("Bone", {2, 0, 0});
  a->bones.push_back(Hold("Other", {0, 1, 0})->bones[0]);
  auto& player = s.rig->AddComponent<ClipPlayer>();
  player.Play(a);
  s.Frames(1, 0.1f);
  ExpectNear(other.transform().localPosition(), {0, 1, 0});

  player.CrossFade(Hold("Bone", {4, 0, 0}), 0.2f);
  s.Frames(1, 0.1f);  // halfway through the fade
  // Halfway from the shown 2 to the new clip's 4 is 3.
  ExpectNear(s.bone->transform().localPosition(), {3, 0, 0});
  // The new clip has no track for this bone, so it fades from the shown 1 towards its rest at 5,
  // and halfway is 3.
  ExpectNear(other.transform().localPosition(), {0, 3, 0});
  s.Frames(1, 0.1f);
  ExpectNear(s.bone->transform().localPosition(), {4, 0, 0});
  ExpectNear(other.transform().localPosition(), {0, 5, 0});
}

TEST(ClipPose, PlayingWithoutAFadeSetsBonesTheNewClipLeavesToRestAtOnce) {
  AnimScene s;
  s.bone->transform().SetLocalPosition({0, 0, 7});
  auto& player = s.rig->AddComponent<ClipPlayer>();
  player.Play(Hold("Bone", {1, 1, 1}));
  s.Frames(1);
  // A clip without tracks leaves the bone to its rest pose, which must be back after one frame
  // since Play has no fade.
  auto c = std::make_shared<AnimationClip>();
  c->length = 1;
  player.Play(c);
  s.Frames(1);
  ExpectNear(s.bone->transform().localPosition(), {0, 0, 7});
}

struct PanelLook : Component, AnimatedProperties {
  // The tracks below give values from 0 to 1, so -1 shows that a value never arrived.
  float alpha = -1, scale = -1;
  void SetAnimatedFloat(std::string_view name, float v) override {
    if (name == "alpha") alpha = v;
    if (name == "scale") scale = v;
  }
};

TEST(ClipPose, FloatTracksReachTheAnimatedPropertiesHookAndFadeFromTheirLastValue) {
  AnimScene s;
  auto& look = s.rig->AddComponent<PanelLook>();
  auto fadeIn = std::make_shared<AnimationClip>();
  fadeIn->properties = {{"", "alpha", {{0, 0}, {0.5f, 1}}}, {"", "scale", {{0, 0.5f}, {0.5f, 1}}}};
  auto gone = std::make_shared<AnimationClip>();
  gone->length = 1;
  gone->properties = {{"", "alpha", {{0, 0}}}};
  auto& player = s.rig->AddComponent<ClipPlayer>();
  player.Play(fadeIn);
  s.Frames(1, 0.25f);
  // At 0.25 s both tracks are halfway to their key at 0.5 s: alpha from 0 to 1 is 0.5, scale from
  // 0.5 to 1 is 0.75.
  EXPECT_NEAR(look.alpha, 0.5f, 1e-5);
  EXPECT_NEAR(look.scale, 0.75f, 1e-5);
  player.CrossFade(gone, 0.5f);
  s.Frames(1, 0.25f);
  EXPECT_NEAR(look.alpha, 0.25f, 1e-5);  // halfway from 0.5 to 0
  EXPECT_NEAR(look.scale, 0.75f, 1e-5);  // not keyed by the new clip: left as it was
}

}  // namespace
}  // namespace fw::test
