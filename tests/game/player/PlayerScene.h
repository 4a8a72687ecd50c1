// A tiny app scene for the player tests: the interface root with its four panels, the touch
// panel, the damage overlay and the super punch meter's object; the player rig with the camera;
// and a level template with the run controller, a straight 40-unit path and its follower.
// Build() makes the level copy, as the level list does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/path/Path.h"
#include "engine/path/PathFollower.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/CameraController.h"
#include "game/player/FixedTouchField.h"
#include "game/player/GamePlay.h"
#include "game/player/SettingsProject.h"
#include "game/ui/Panel.h"
#include "game/ui/ProcessorDeferredOperation.h"
#include "game/ui/UIManager.h"

namespace fw::game {

/// Reaches the run controller's engagement state, which the fights own.
struct GamePlayProbe {
  // Groups, ForKill, DoubleElectro and Finished hand back references, so a test can set that state
  // as well as read it; the two rotation flags come back as copies and can only be observed.
  static int& Groups(GamePlay& g) { return g.countEnemiesGroup; }
  static int& ForKill(GamePlay& g) { return g.forKillEnemies; }
  static bool& DoubleElectro(GamePlay& g) { return g.doubleElectro; }
  static bool& Finished(GamePlay& g) { return g.finish; }
  static bool Rotating(GamePlay& g) { return g.rotate; }
  static bool RotatingToSpline(GamePlay& g) { return g.rotateToSpline; }
  // Calls the controller's own method instead of reading a field, so whatever work that method
  // does happens here too.
  static bool RunControl(GamePlay& g) { return g.RunControl(); }
};

namespace test {

/// Reads data values into a record the way the loader does; errors fail the test.
class TestReadContext final : public ReadContext {
 public:
  void Error(std::string message) override { ADD_FAILURE() << message; }
  void Push(std::string) override {}
  void Pop() override {}
  // Object and asset references both resolve to null, so fields read through this context should
  // hold plain values such as numbers.
  GameObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
  std::shared_ptr<const void> ResolveAsset(const nlohmann::json&, const TypeInfo&) override {
    return nullptr;
  }
};

/// Tuning settings from data text, e.g. {"playerHealth": 4}.
inline std::shared_ptr<const SettingsProject> MakeSettings(const nlohmann::json& fields) {
  // The record is filled while still mutable and handed out as a pointer to const, so the code
  // that shares it afterwards can't change it.
  auto s = std::make_shared<SettingsProject>();
  TestReadContext ctx;
  ReadRecord(s.get(), TypeInfoOf<SettingsProject>(), fields, ctx);
  return s;
}

struct PlayerScene {
  static constexpr float kFrame = 1.0f / 60;

  // Declared first so that it is destroyed last; the reference members below all point into it.
  World world;
  InputState& input = world.AddSystem<InputSystem>(world).state();
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  ProcessorDeferredOperation& processor =
      world.CreateObject("Deferred").AddComponent<ProcessorDeferredOperation>();

  GameObject& canvas = MakeCanvas();
  // Has to exist with its tag before MakeCamera() runs, because the camera controller looks the
  // panel up by tag when it is created.
  FixedTouchField& touch = Stretched("TouchPanel", "TouchPanel").AddComponent<FixedTouchField>();
  Image& overlay = MakeOverlay();
  Panel& progress = MakePanel("PanelProgress");
  Panel& failed = MakePanel("PanelLevelFailed");
  Panel& win = MakePanel("PanelLevelWin");
  Panel& menu = MakePanel("PanelMainMenu");
  GameObject& superBtn = world.CreateObject("SuperPunchButton", &progress.transform());
  // Comes after the four panels and the button because MakeManager() stores references to them.
  UIManager& manager = MakeManager();
  GameObject& superPunch = Tagged(world.CreateObject("SuperPunch"), "SuperPunch");

  GameObject& rig = Tagged(world.CreateObject("Player"), "Player");
  GameObject& cam = MakeCamera();
  CameraController& look = *cam.GetComponent<CameraController>();

  // Fixed numbers, so that tests can work out distances, turns and hits without depending on the
  // shipped tuning.
  std::shared_ptr<const SettingsProject> settings = MakeSettings({{"playerSpeed", 5},
                                                                  {"playerSpeedRotation", 3},
                                                                  {"toTargetSpeedRotation", 8},
                                                                  {"playerHealth", 4}});
  // A template, so the creation handlers of the components added in the constructor wait until
  // Build() makes a copy.
  GameObject& level = world.CreateTemplateObject("Level");
  // This pointer and the two after it stay null until Build() has run, and then point into the
  // copy, not the template.
  GamePlay* play = nullptr;
  PathFollower* follower = nullptr;
  GameObject* levelCopy = nullptr;

  PlayerScene() {
    GameObject& run = world.CreateObject("GamePlay", &level.transform());
    run.SetTag("GamePlay");
    GameObject& pathObject = world.CreateObject("Path", &level.transform());
    GameObject& pathTarget = world.CreateObject("PathTarget", &level.transform());
    auto& path = pathObject.AddComponent<Path>();
    path.points = {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}};
    auto& f = pathObject.AddComponent<PathFollower>();
    f.target = Ref<Transform>(&pathTarget.transform());
    auto& g = run.AddComponent<GamePlay>();
    g.settingsProject = settings;
    g.pathFollower = Ref<PathFollower>(&f);
    g.target = Ref<Transform>(&pathTarget.transform());
    g.followPosition = true;
  }

  /// Copies the level into the scene (its creation handlers run now).
  GamePlay& Build() {
    // A second call makes a further copy and moves the three pointers to it.
    levelCopy = &world.Instantiate(level);
    play = levelCopy->GetComponentInChildren<GamePlay>();
    follower = levelCopy->GetComponentInChildren<PathFollower>();
    return *play;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  /// Runs frames until `done` holds or `seconds` of game time have passed; the game time then.
  template <class F>
  double RunUntil(F done, double seconds) {
    // The condition is checked before each frame, so one that already holds costs no frame. The
    // result may pass the limit by part of a frame, and it does not tell success from running out
    // of time, so callers check the condition again.
    double end = world.time.time + seconds;
    while (!done() && world.time.time < end) world.Frame(kFrame);
    return world.time.time;
  }

  static GameObject& Tagged(GameObject& o, const char* tag) {
    o.SetTag(tag);
    return o;
  }
  GameObject& MakeCanvas() {
    GameObject& o = world.CreateObject("Interface");
    o.SetTag("UiManager");
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>();
    return o;
  }
  GameObject& Stretched(const char* name, const char* tag) {
    GameObject& o = world.CreateObject(name, &canvas.transform());
    if (tag) o.SetTag(tag);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    o.AddComponent<Image>().color = Color::Clear();
    return o;
  }
  Image& MakeOverlay() {
    Image& i = *Stretched("DamageIndicator", "DamageIndicator").GetComponent<Image>();
    i.raycastTarget = false;
    return i;
  }
  Panel& MakePanel(const char* name) {
    GameObject& o = world.CreateObject(name, &canvas.transform());
    auto& p = o.AddComponent<Panel>();
    p.hideOnStart = false;
    return p;
  }
  UIManager& MakeManager() {
    auto& m = canvas.AddComponent<UIManager>();
    m.panelProgress = Ref<Panel>(&progress);
    m.panelLevelFailed = Ref<Panel>(&failed);
    m.panelLevelWin = Ref<Panel>(&win);
    m.panelMainMenu = Ref<Panel>(&menu);
    m.superBtn = Ref<GameObject>(&superBtn);
    return m;
  }
  GameObject& MakeCamera() {
    GameObject& c = world.CreateObject("Main Camera", &rig.transform());
    c.SetTag("MainCamera");
    c.transform().SetLocalPosition({0, 1.6f, 0});
    c.AddComponent<Camera>();
    // As a scene's data would give it; the run controller hands one over to a camera without.
    c.AddComponent<CameraController>().fixedTouchField = Ref<FixedTouchField>(&touch);
    return c;
  }
};

}  // namespace test
}  // namespace fw::game
