// The clips and controllers in assets/: they load and check clean, the humanoid clips name
// only rig bones, and on their rigs the fists and the humanoid strike where their events say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/anim/AnimatedProperties.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "tests/engine/anim/AnimKit.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// Loads the shipped clips and controllers and plays them on small rigs built in code, so a data
// edit that breaks timing or reach fails here. The asset folder comes from the FISTWAY_ASSETS
// environment variable if set, and otherwise from the source tree. The AnimAssets fixture
// registers the animation types and installs the animation phase before a test loads anything, and
// its Load turns each data error into a test failure. BlowWitness receives the clip events by name
// and records where the hand is at that moment, which the strike tests compare with bounds.
std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

/// Notes where the right fist (or hand) is when the blow lands.
struct BlowWitness : Component {
  static constexpr const char* TypeName = "BlowWitness";
  Transform* hand = nullptr;
  Vec3 handOffset{0};
  std::vector<std::string> calls;
  std::vector<Vec3> handAt;
  // Clip events find their target by these names, so each must match the event name in the clip
  // data exactly.
  static void Describe(TypeBuilder<BlowWitness>& t) {
    t.Op("Attack", &BlowWitness::Attack).Op("OffAttackHim", &BlowWitness::OffAttackHim);
  }
  // Reads the position inside the event, so it is the pose at the time of the blow and not at the
  // end of the test. The hand must be set before the clip plays. Each call adds one entry to both
  // lists, so their indices agree for as long as Attack is the only event.
  void Attack() {
    calls.push_back("Attack");
    handAt.push_back(hand->TransformPoint(handOffset));
  }
  void OffAttackHim() { calls.push_back("OffAttackHim"); }
};

class AnimAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAnimTypes(Registry::Default());
    AnimationSystem::Install(world);
  }
  template <class T>
  std::shared_ptr<const T> Load(const std::string& name) {
    // Errors are reported without stopping the test, and the result can still be null, so callers
    // assert on it before using it.
    std::vector<DataError> errors;
    auto a = assets.Load<T>(name, &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    return a;
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  // Declared before assets, which is constructed with a reference to it and must be destroyed
  // first.
  World world;
  Assets assets{world, AssetRoot()};
};

TEST_F(AnimAssets, EveryClipAndControllerLoadsAndChecksClean) {
  int files = 0;
  for (const char* folder : {"clips", "anim"}) {
    for (auto& entry : fs::directory_iterator(fs::path(AssetRoot()) / folder)) {
      // Other files in the folders are skipped and do not count towards the total checked at the
      // end.
      if (entry.path().extension() != ".json") continue;
      ++files;
      std::string name = std::string(folder) + "/" + entry.path().stem().string();
      std::vector<std::string> problems;
      // One side is made a std::string so that the text is compared and not two pointers.
      if (folder == std::string("clips")) {
        auto clip = Load<AnimationClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        problems = clip->Problems();
      } else {
        auto controller = Load<AnimatorController>(name);
        ASSERT_NE(controller, nullptr) << name;
        problems = controller->Problems();
      }
      for (auto& p : problems) ADD_FAILURE() << name << ": " << p;
    }
  }
  // Two empty folders would pass the loop without checking anything.
  EXPECT_GT(files, 0);
}

TEST_F(AnimAssets, HumanoidClipsNameOnlyBonesOfTheRig) {
  for (const char* name : {"clips/humanoid_idle", "clips/humanoid_run", "clips/humanoid_punch"}) {
    auto clip = Load<AnimationClip>(name);
    ASSERT_NE(clip, nullptr);
    for (auto& track : clip->bones) {
      bool known = false;
      // A track whose bone name is not in the rig table has nothing to move, so a misspelt name is
      // caught here by comparing it with every entry.
      for (auto& b : rig::kHumanoidBones) known = known || b.name == track.bone;
      EXPECT_TRUE(known) << name << ": " << track.bone;
    }
  }
}

TEST_F(AnimAssets, TheFistsPunchLandsAtItsAttackEventAndEndsWithOffAttackHim) {
  GameObject& fists = world.CreateObject("Fists");
  // The clips address the hands by name, so both children must carry the rig's names even though
  // only the right one is measured.
  world.CreateObject(std::string(rig::kHandL), &fists.transform());
  GameObject& right = world.CreateObject(std::string(rig::kHandR), &fists.transform());
  auto& witness = fists.AddComponent<BlowWitness>();
  witness.hand = &right.transform();
  auto& animator = fists.AddComponent<Animator>();
  animator.controller = Load<AnimatorController>("anim/fists");
  ASSERT_NE(animator.controller, nullptr);

  struct Step {
    int indexAnim;
    // Each value is held for 30 frames, half a second. The last step leaves the punch for a guard,
    // so the single Attack and OffAttackHim expected afterwards come from the one Punch step.
    std::string state;
  } steps[] = {{3, "Guard3"}, {4, "Guard4"}, {5, "Guard5"}, {1, "Punch"}, {3, "Guard3"}};
  for (auto& s : steps) {
    animator.SetInteger("IndexAnim", s.indexAnim);
    Frames(30);
    EXPECT_EQ(animator.currentState(), s.state) << "IndexAnim " << s.indexAnim;
  }
  EXPECT_EQ(witness.calls, (std::vector<std::string>{"Attack", "OffAttackHim"}));
  ASSERT_EQ(witness.handAt.size(), 1u);
  // The fists object is at the origin, so these world positions are also positions relative to the
  // view.
  EXPECT_GT(witness.handAt[0].z, 1.0f);  // at full stretch
  // Beside and below the centre of the view, so the sleeve does not hide the body it hits.
  EXPECT_GT(witness.handAt[0].x, 0.12f);
  EXPECT_LT(witness.handAt[0].x, 0.3f);
  EXPECT_LT(witness.handAt[0].y, -0.15f);
  EXPECT_LT(right.transform().localPosition().z, 0.8f);  // back in guard

  animator.SetInteger("IndexAnim", 6);
  // A full second for the longer punch. The count goes from two calls to four: one more blow and
  // its end.
  Frames(60);
  EXPECT_EQ(animator.currentState(), "SuperPunch");
  EXPECT_EQ(witness.calls.size(), 4u);
  EXPECT_EQ(witness.calls[2], "Attack");
}

TEST_F(AnimAssets, TheHumanoidPunchReachesForwardAtTheBlow) {
  GameObject& enemy = world.CreateObject("Enemy");
  std::map<std::string_view, GameObject*> bones;
  for (auto& b : rig::kHumanoidBones) {
    // Relies on the table listing every parent before its children. With a child first, the lookup
    // would insert a null entry and then dereference it.
    Transform* parent = b.parent.empty() ? &enemy.transform() : &bones[b.parent]->transform();
    GameObject& o = world.CreateObject(std::string(b.name), parent);
    o.transform().SetLocalPosition({b.rest[0], b.rest[1], b.rest[2]});
    bones[b.name] = &o;
  }
  auto& witness = enemy.AddComponent<BlowWitness>();
  witness.hand = &bones[rig::kLowerArmR]->transform();
  // The rig has no hand object, so the hand is taken as the far end of the lower arm, its length
  // down the bone's own axis. Entry 6 of the table has to be that same bone.
  witness.handOffset = {0, -rig::kHumanoidBones[6].length, 0};
  Vec3 restHand = witness.hand->TransformPoint(witness.handOffset);
  // The sum is 0.82: up to the shoulder, then down both halves of the arm. The blow must later be
  // above 1.2, so the arm has really been raised.
  EXPECT_NEAR(restHand.y, 0.93f + 0.12f + 0.41f - 0.3f - 0.34f, 1e-4);  // hanging at rest

  auto& player = enemy.AddComponent<ClipPlayer>();
  player.Play(Load<AnimationClip>("clips/humanoid_punch"));
  // One and a half seconds, in which the clip must raise Attack exactly once and no OffAttackHim.
  Frames(90);
  ASSERT_EQ(witness.calls, (std::vector<std::string>{"Attack"}));
  EXPECT_GT(witness.handAt[0].z, 0.4f);
  EXPECT_GT(witness.handAt[0].y, 1.2f);  // at shoulder height
  // A pelvis key at another height would lift the body off the ground or sink it, as the clip
  // overwrites the rest position.
  EXPECT_NEAR(bones[rig::kPelvis]->transform().localPosition().y, rig::kHumanoidBones[0].rest[1],
              1e-4);  // the clip's pelvis height is the rig's
}

struct PanelHook : Component, AnimatedProperties {
  float alpha = -1, scale = -1;
  // Takes the values the panel clips animate that are not bones; names other than these two are
  // ignored.
  void SetAnimatedFloat(std::string_view name, float v) override {
    if (name == "alpha") alpha = v;
    if (name == "scale") scale = v;
  }
};

TEST_F(AnimAssets, PanelInFadesAndScalesAPanelUpAndPanelOutFadesItAway) {
  GameObject& panel = world.CreateObject("Panel");
  auto& hook = panel.AddComponent<PanelHook>();
  auto& animator = panel.AddComponent<Animator>();
  animator.controller = Load<AnimatorController>("anim/panel");
  animator.Play("Panel In");
  // One frame in, the panel must still be nearly transparent and visibly smaller than full size;
  // half a second later both values must have arrived at 1.
  Frames(1);
  EXPECT_LT(hook.alpha, 0.2f);
  EXPECT_LT(hook.scale, 0.95f);
  Frames(30);
  EXPECT_FLOAT_EQ(hook.alpha, 1);
  EXPECT_FLOAT_EQ(hook.scale, 1);
  animator.Play("Panel Out");
  Frames(30);
  EXPECT_FLOAT_EQ(hook.alpha, 0);
}

}  // namespace
}  // namespace fw::test
