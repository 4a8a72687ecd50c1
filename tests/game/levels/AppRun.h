// The app scene as the program builds it, on a save folder of its own: the shipped interface,
// player and level list, run frame by frame, with taps given through the input path.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/path/Path.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/levels/LevelManagement.h"
#include "game/player/GamePlay.h"
#include "game/ui/Panel.h"
#include "game/ui/UIManager.h"

namespace fw::game::test {

namespace fs = std::filesystem;

inline std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

/// One run of the program on a save folder, as the app builds it.
struct AppRun {
  static constexpr float kFrame = 1.0f / 60;
  explicit AppRun(const fs::path& save) {
    RegisterTypes();
    Random::Of(*world).Seed(1);
    Prefs::Open(*world, FilePrefsBacking(save.string()));
    world->AddSystem<InputSystem>(*world);
    world->AddSystem<UiSystem>(*world);
    world->AddSystem<PhysicsSystem>(*world);
    AnimationSystem::Install(*world);
    assets = std::make_unique<Assets>(*world, AssetRoot());
    std::vector<DataError> errors;
    GameObject* scene = assets->LoadTemplate("scenes/App", &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (scene) world->Instantiate(*scene);
  }
  ~AppRun() {
    assets.reset();
    // The world's store flushes as it goes: every change is stored before the next run.
    world.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kFrame);
  }
  template <class F>
  bool RunUntil(F done, double seconds) {
    double end = world->time.time + seconds;
    while (!done() && world->time.time < end) world->Frame(kFrame);
    return done();
  }
  /// The level being played without its fights (those have their own tests): its enemy
  /// groups and the path triggers that engage them are taken out.
  GamePlay& WithoutFights() {
    GamePlay& g = *play();
    Transform& level = *g.transform().parent();  // the run controller sits on the copy's top
    if (Transform* groups = level.Find("Enemy Groups"))
      world->DestroyImmediate(groups->gameObject());
    Path* path = g.pathFollower->ResolvePath();
    std::erase_if(path->triggers, [](const PathTrigger& t) {
      return t.operation == "WaitForKill" || t.operation == "ForKill";
    });
    return g;
  }
  LevelManagement& levels() { return *LevelManagement::Of(*world); }
  GamePlay* play() { return GamePlay::Current(*world); }
  UIManager& ui() { return *world->FindWithTag("UiManager")->GetComponent<UIManager>(); }
  /// A tap on a button through the input path, as a finger gives it.
  void Tap(GameObject& button) {
    // An interstitial covers the game until it is closed, as a player would close it first.
    if (auto* ads = ads::AdService::Find(*world))
      if (GameObject* close = ads->closeButton(); close && close != &button) Tap(*close);
    Vec2 at = button.GetComponent<RectTransform>()->screenRect().center();
    InputState& input = InputSystem::Of(*world)->state();
    input.FingerDown(77, at);
    Frames(1);
    input.FingerUp(77, at);
    Frames(1);
  }

  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<Assets> assets;
};

class AppSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    save = fs::temp_directory_path() /
           ("fistway-app-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(save);
    Log::SetQuiet(true);
  }
  void TearDown() override {
    fs::remove_all(save);
    Log::SetQuiet(false);
  }
  fs::path save;
};

inline GameObject& ButtonIn(const Ref<Panel>& panel, const char* name) {
  Transform* t = panel->transform().Find(name);
  EXPECT_NE(t, nullptr) << name;
  return t->gameObject();
}

}  // namespace fw::game::test
