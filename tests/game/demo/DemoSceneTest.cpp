// The demo scene as shipped (scenes/Demo), run headless: it validates, its ride loops and logs
// each trigger call in path order, space and the button punch with the fists' clip events, and
// a drag on the touch panel turns the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/path/PathFollower.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/demo/DemoFists.h"
#include "game/demo/TriggerLog.h"

namespace fw::game::test {
namespace {

// Drives the shipped demo the way a player would and checks the outcome through components and log
// lines. DemoRun builds a World with input, UI, physics and animation, loads scenes/Demo through
// Assets and instantiates it. The tests then write to the shared InputState, step fixed frames of
// 1/60 s and read the results back. Tests that read the log create their LogCapture before the
// DemoRun, so lines written while the scene loads are captured too. The assets come from the
// folder in FISTWAY_ASSETS when that variable is set, otherwise from the source tree.
std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

struct DemoRun {
  static constexpr float kFrame = 1.0f / 60;
  DemoRun() {
    RegisterTypes();
    world->AddSystem<InputSystem>(*world);
    world->AddSystem<UiSystem>(*world);
    world->AddSystem<PhysicsSystem>(*world);
    AnimationSystem::Install(*world);
    assets = std::make_unique<Assets>(*world, AssetRoot());
    std::vector<DataError> errors;
    GameObject* scene = assets->LoadTemplate("scenes/Demo", &errors);
    // A constructor cannot use the fatal ASSERT macros, so load errors are recorded as plain
    // failures and root stays null if nothing was loaded. That is why the tests assert on root
    // before they call Find.
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (scene) root = &world->Instantiate(*scene);
  }
  // The assets were built from the world, so they are released first. After this root points to
  // nothing.
  ~DemoRun() {
    assets.reset();
    world.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kFrame);
  }
  InputState& input() { return InputSystem::Of(*world)->state(); }
  template <class T>
  T& Find() {
    // A function that returns a reference cannot use ASSERT either. The exception makes gtest fail
    // the test and name the absent component.
    T* c = root->GetComponentInChildren<T>();
    if (!c) throw std::runtime_error("the demo has no " + std::string(T::TypeName));
    return *c;
  }
  Transform& Camera() { return world->FindWithTag("MainCamera")->transform(); }

  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<Assets> assets;
  GameObject* root = nullptr;
};

std::vector<std::string> Triggers(const LogCapture& log) {
  std::vector<std::string> out;
  // rfind with position 0 matches only at the start of the line, and 9 is the length of the
  // prefix: "trigger: Finish()" becomes "Finish()".
  for (auto& t : log.texts())
    if (t.rfind("trigger: ", 0) == 0) out.push_back(t.substr(9));
  return out;
}

TEST(DemoScene, theSceneFileValidates) {
  RegisterTypes();
  auto errors = Assets::ValidateFile(AssetRoot() + "/scenes/Demo.json", AssetRoot());
  for (auto& e : errors) ADD_FAILURE() << e.ToString();
}

TEST(DemoScene, theRideLoopsAndLogsEveryTriggerCallInPathOrderOnEachLap) {
  LogCapture log;
  DemoRun run;
  ASSERT_NE(run.root, nullptr);
  PathFollower& ride = run.Find<PathFollower>();
  Path& path = *ride.ResolvePath();
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(path.Problems().empty()) << path.Problems().front();
  std::vector<std::string> lap;
  // The expected lap is built from the path's own triggers, so editing the scene does not break
  // the test as long as the first and last calls stay. A trigger without an object gives empty
  // brackets, except ChangeSpeed, whose argument is a number.
  for (auto& placed : path.TriggerOrder()) {
    const PathTrigger& t = path.triggers[placed.index];
    std::string arg = t.object ? t.object->name : "";
    if (t.operation == "ChangeSpeed") arg = "2.5";
    lap.push_back(t.operation + "(" + arg + ")");
  }
  ASSERT_GE(lap.size(), 4u);
  EXPECT_EQ(lap.front(), "LookToward(Picture)");
  EXPECT_EQ(lap.back(), "Finish()");

  Vec3 start = run.Camera().position();
  run.Frames(200);
  EXPECT_GT(glm::distance(run.Camera().position(), start), 2.0f) << "the camera rides";
  auto seen = Triggers(log);
  ASSERT_GE(seen.size(), 2u) << "the first triggers fire within 200 frames";
  // Only the calls seen so far are compared, so seen must not be longer than one lap.
  EXPECT_TRUE(std::equal(seen.begin(), seen.end(), lap.begin()));

  // Two laps at most cost the ride's length at its slower speed, twice.
  int frames = int(2 * path.Length() / std::min(ride.followSpeed, 1.5f) / DemoRun::kFrame) + 60;
  // The frame count is only an upper limit. For a path of length 30 at speed 1.5 it is 40 s, or
  // 2400 frames, plus 60 spare; the loop stops as soon as two laps are logged.
  for (int i = 0; i < frames && Triggers(log).size() < 2 * lap.size(); ++i) run.Frames(1);
  seen = Triggers(log);
  ASSERT_GE(seen.size(), 2 * lap.size());
  std::vector<std::string> twice = lap;
  twice.insert(twice.end(), lap.begin(), lap.end());
  seen.resize(twice.size());
  EXPECT_EQ(seen, twice) << "the second lap fires every trigger again, in the same order";
  EXPECT_EQ(run.Find<TriggerLog>().calls(), seen);
  EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
}

TEST(DemoScene, spaceAndTheButtonPunchAndTheClipsEndBringTheGuardBack) {
  LogCapture log;
  DemoRun run;
  ASSERT_NE(run.root, nullptr);
  DemoFists& fists = run.Find<DemoFists>();
  Animator& anim = *fists.gameObject().GetComponent<Animator>();
  run.Frames(2);
  EXPECT_EQ(anim.currentState(), "Idle");

  run.input().SetKey(Key::Space, true);
  run.Frames(1);
  EXPECT_EQ(anim.GetInteger("IndexAnim"), 1);
  EXPECT_EQ(anim.currentState(), "Punch");
  // With the frame above, the key is down for 11 frames, so a punch started per frame would show
  // in the count below.
  run.Frames(10);
  run.input().SetKey(Key::Space, false);
  run.Frames(30);  // the clip is 0.4 s: its blow and its end have passed
  EXPECT_TRUE(log.Contains("fists: the blow lands"));
  EXPECT_EQ(anim.GetInteger("IndexAnim"), 0);
  EXPECT_EQ(fists.punches(), 1) << "holding the key is one punch";

  GameObject* button = run.root->FindDescendant("PunchButton");
  ASSERT_NE(button, nullptr);
  Vec2 at = button->GetComponent<RectTransform>()->screenRect().center();
  // Press and release use the same finger id in separate frames, so the UI sees a complete tap
  // before the count is read.
  run.input().FingerDown(5, at);
  run.Frames(1);
  run.input().FingerUp(5, at);
  run.Frames(1);
  EXPECT_EQ(fists.punches(), 2);
  EXPECT_EQ(anim.currentState(), "Punch");
  EXPECT_TRUE(log.Contains("fists: punch 2"));
}

TEST(DemoScene, aDragOnTheTouchPanelTurnsTheCameraOnItsRide) {
  DemoRun run;
  ASSERT_NE(run.root, nullptr);
  run.Frames(2);
  float yaw = run.Camera().localEulerAngles().y;
  Vec2 from{100, 600};  // above the button
  run.input().FingerDown(9, from);
  run.Frames(1);
  // Ten steps of 12 pixels end at 120, the point where the finger is lifted, so the release adds
  // no movement of its own.
  for (int i = 1; i <= 10; ++i) {
    run.input().FingerMove(9, from + Vec2(float(i) * 12, 0));
    run.Frames(1);
  }
  run.input().FingerUp(9, from + Vec2(120, 0));
  run.Frames(1);
  float turned = run.Camera().localEulerAngles().y - yaw;
  EXPECT_GT(turned, 5.0f) << "a drag to the right turns right";
}

}  // namespace
}  // namespace fw::game::test
