// The player's settings: what the stored keys read as, the settings panel as a player uses it in
// the app scene (open, switch, pause, reset behind its confirm step), and the vibration pulses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ads/BannerView.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/RunTotals.h"
#include "game/Tags.h"
#include "game/levels/LevelLog.h"
#include "game/levels/LevelManagement.h"
#include "game/player/CameraController.h"
#include "game/player/GamePlay.h"
#include "game/services/ADS.h"
#include "game/ui/FitPanel.h"
#include "game/ui/GameSettings.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/PlayerSettings.h"
#include "game/ui/UIManager.h"

namespace fw::game::test {
namespace {

namespace fs = std::filesystem;

TEST(PlayerSettings, AMissingOrOutOfRangeKeyReadsAsItsDefault) {
  struct Case {
    const char* key;
    int stored;  // INT_MIN: not stored
    PlayerSettings want;
  };
  const PlayerSettings d;
  auto with = [&](auto edit) {
    PlayerSettings s = d;
    edit(s);
    return s;
  };
  const Case cases[] = {
      {"nothing", INT_MIN, d},
      {PlayerSettings::PREFS_KEY_SOUND, 0, with([](auto& s) { s.sound = false; })},
      {PlayerSettings::PREFS_KEY_SOUND, 2, d},
      {PlayerSettings::PREFS_KEY_MUSIC, 0, with([](auto& s) { s.music = false; })},
      {PlayerSettings::PREFS_KEY_MUSIC, -1, d},
      {PlayerSettings::PREFS_KEY_VIBRATION, 0, with([](auto& s) { s.vibration = false; })},
      {PlayerSettings::PREFS_KEY_REDUCE_MOTION, 1, with([](auto& s) { s.reduceMotion = true; })},
      {PlayerSettings::PREFS_KEY_REDUCE_MOTION, 7, d},
      {PlayerSettings::PREFS_KEY_LOOK_SENSITIVITY, 40,
       with([](auto& s) { s.lookSensitivity = 40; })},
      {PlayerSettings::PREFS_KEY_LOOK_SENSITIVITY, 180,
       with([](auto& s) { s.lookSensitivity = 180; })},
      {PlayerSettings::PREFS_KEY_LOOK_SENSITIVITY, 39, d},
      {PlayerSettings::PREFS_KEY_LOOK_SENSITIVITY, 181, d},
      {PlayerSettings::PREFS_KEY_LOOK_SENSITIVITY, 0, d},
  };
  for (const Case& c : cases) {
    Prefs prefs(MemoryPrefsBacking());
    if (c.stored != INT_MIN) prefs.SetInt(c.key, c.stored);
    EXPECT_EQ(PlayerSettings::Read(prefs), c.want) << c.key << " = " << c.stored;
  }
}

TEST(PlayerSettings, EveryValueIsStoredAsAnIntegerAndReadBackFromTheFile) {
  fs::path save = fs::temp_directory_path() / "fistway-settings-roundtrip";
  // Clears what an interrupted earlier run may have left, since the folder name is fixed.
  fs::remove_all(save);
  PlayerSettings s;
  s.sound = false;
  s.music = false;
  s.vibration = false;
  s.lookSensitivity = 150;
  s.reduceMotion = true;
  {
    Prefs prefs(FilePrefsBacking(save.string()));
    // A key that isn't a setting, to show that writing the settings leaves the rest of the store
    // alone.
    prefs.SetInt("ALL_LEVELS", 4);
    s.Write(prefs);
  }
  std::ifstream in(save / "prefs.json");
  nlohmann::json j = nlohmann::json::parse(in);
  // The keys are spelled out here instead of taken from the constants, so renaming one, which
  // would lose the value players have stored, fails this test. The switches are stored as 0 and 1.
  EXPECT_EQ(j, nlohmann::json({{"ALL_LEVELS", 4},
                               {"SettingsSound", 0},
                               {"SettingsMusic", 0},
                               {"SettingsVibration", 0},
                               {"SettingsLookSensitivity", 150},
                               {"SettingsReduceMotion", 1}}));
  Prefs again(FilePrefsBacking(save.string()));
  EXPECT_EQ(PlayerSettings::Read(again), s);
  fs::remove_all(save);
}

// One step is 10 in a value held in hundredths, so the default 100 becomes 110 and the scale 1.1.
// A hundred steps would lead far past the range and are held at its end.
TEST(PlayerSettings, TheLookStepsInTenthsAndStopsAtItsEnds) {
  PlayerSettings s;
  s.StepLook(1);
  EXPECT_EQ(s.lookSensitivity, 110);
  EXPECT_FLOAT_EQ(s.LookScale(), 1.1f);
  s.StepLook(100);
  EXPECT_EQ(s.lookSensitivity, PlayerSettings::kLookMax);
  s.StepLook(-100);
  EXPECT_EQ(s.lookSensitivity, PlayerSettings::kLookMin);
}

// The environment variable wins over the path built in at compile time, even when it is set but
// empty. The built-in path is joined from two literals, so the macro has to be a string literal.
std::string AssetRoot() {
  const char* env = std::getenv("FISTWAY_ASSETS");
  return env ? env : FISTWAY_SOURCE_DIR "/assets";
}

/// The app scene on a save folder, with the front ends' rule that the player's pause holds the
/// world still.
struct SettingsApp {
  static constexpr float kFrame = 1.0f / 60;
  explicit SettingsApp(const fs::path& save, IVec2 screen = {540, 960}) {
    RegisterTypes();
    world->screenSize = screen;
    Random::Of(*world).Seed(1);
    Prefs::Open(*world, FilePrefsBacking(save.string()));
    world->AddSystem<InputSystem>(*world);
    world->AddSystem<UiSystem>(*world);
    world->AddSystem<PhysicsSystem>(*world);
    AnimationSystem::Install(*world);
    audio = &world->AddSystem<AudioSystem>(*world);
    assets = std::make_unique<Assets>(*world, AssetRoot());
    GameSettings::Of(*world);
    std::vector<DataError> errors;
    GameObject* scene = assets->LoadTemplate("scenes/App", &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (scene) world->Instantiate(*scene);
    Frames(30);
  }
  ~SettingsApp() {
    assets.reset();
    world.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->Pause(GameSettings::Of(*world).pausedByPlayer());
      world->Frame(kFrame);
    }
  }
  GameObject& Find(const char* path) {
    GameObject* ui = world->FindWithTag(tag::UiManager);
    Transform* t = ui ? ui->transform().Find(path) : nullptr;
    if (!t) throw std::runtime_error(std::string("no ") + path);
    return t->gameObject();
  }
  /// A finger's tap on the middle of `button`.
  void Tap(GameObject& button) {
    Vec2 at = button.GetComponent<RectTransform>()->screenRect().center();
    InputState& input = InputSystem::Of(*world)->state();
    input.FingerDown(77, at);
    Frames(1);
    input.FingerUp(77, at);
    Frames(1);
  }
  void Tap(const char* path) { Tap(Find(path)); }
  /// A press of Escape (a phone's back key arrives as the same key).
  void Back() {
    InputState& input = InputSystem::Of(*world)->state();
    input.SetKey(Key::Escape, true);
    Frames(1);
    input.SetKey(Key::Escape, false);
    Frames(1);
  }
  /// Start pressed, and frames until the run is under way.
  void Play() {
    Tap("PanelMainMenu/StartButton");
    for (int i = 0; i < 300 && UIManager::Of(*world)->CurState() != UIManager::State::Play; ++i)
      Frames(1);
    ASSERT_EQ(UIManager::Of(*world)->CurState(), UIManager::State::Play);
  }
  PanelSettings& panel() { return *Find("PanelSettings").GetComponent<PanelSettings>(); }
  std::string Label(const char* path) { return Find(path).GetComponent<Text>()->text; }

  // Created by its initialiser, so the constructor's body can already use it.
  std::unique_ptr<World> world = std::make_unique<World>();
  AudioSystem* audio = nullptr;
  std::unique_ptr<Assets> assets;
};

class SettingsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so tests run side by side don't share a save.
    save = fs::temp_directory_path() /
           ("fistway-settings-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(save);
    Log::SetQuiet(true);
  }
  void TearDown() override {
    // The app is a local of the test's body and has been destroyed by now, so nothing still uses
    // the folder.
    fs::remove_all(save);
    Log::SetQuiet(false);
  }
  fs::path save;
};

TEST_F(SettingsPanelTest, TheGearOpensThePanelWhichHoldsTheGameStillUntilResumed) {
  SettingsApp app(save);
  EXPECT_FALSE(app.panel().isOpen());
  app.Tap("PanelMainMenu/GearButton");
  ASSERT_TRUE(app.panel().isOpen());
  // The tap opened the panel during a frame whose pause had already been set; this frame passes
  // the new one on.
  app.Frames(1);
  EXPECT_TRUE(app.world->paused());
  double time = app.world->time.time;
  app.Frames(30);
  // An exact comparison is right here, since a paused frame adds nothing to the time.
  EXPECT_EQ(app.world->time.time, time) << "no game time passes under the panel";

  // The interface has to go on taking taps while the world is paused, or the player could not get
  // out of the panel.
  app.Tap("PanelSettings/Card/ResumeButton");
  EXPECT_FALSE(app.panel().isOpen());
  app.Frames(2);
  EXPECT_FALSE(app.world->paused());
  EXPECT_GT(app.world->time.time, time);
}

TEST_F(SettingsPanelTest, SwitchesAndTheLookAreStoredAppliedAndShownAndReadAtTheNextStart) {
  {
    SettingsApp app(save);
    app.Tap("PanelMainMenu/GearButton");
    EXPECT_EQ(app.Label("PanelSettings/Card/Sound/Switch/Label"), "ON");
    app.Tap("PanelSettings/Card/Sound/Switch");
    app.Tap("PanelSettings/Card/Music/Switch");
    app.Tap("PanelSettings/Card/Vibration/Switch");
    // Reduced motion is off by default, so one tap turns it on, while the three taps before it
    // turn their settings off.
    app.Tap("PanelSettings/Card/Motion/Switch");
    app.Tap("PanelSettings/Card/Look/Down");
    app.Tap("PanelSettings/Card/Look/Down");
    EXPECT_EQ(app.Label("PanelSettings/Card/Sound/Switch/Label"), "OFF");
    EXPECT_EQ(app.Label("PanelSettings/Card/Motion/Switch/Label"), "ON");
    // Two steps down take the look from 100 to 80, shown as 0.8x. The cameras below must have the
    // same scale already, with the panel still open.
    EXPECT_EQ(app.Label("PanelSettings/Card/Look/Value"), "0.8x");
    EXPECT_FALSE(app.audio->soundOn());
    EXPECT_FALSE(app.audio->musicOn());
    for (auto* look : app.world->FindComponents<CameraController>())
      EXPECT_FLOAT_EQ(look->lookSensitivity, 0.8f);
    const Prefs& prefs = Prefs::Of(*app.world);
    // The fallback of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(prefs.GetInt(PlayerSettings::PREFS_KEY_SOUND, -1), 0);
    EXPECT_EQ(prefs.GetInt(PlayerSettings::PREFS_KEY_MUSIC, -1), 0);
    EXPECT_EQ(prefs.GetInt(PlayerSettings::PREFS_KEY_VIBRATION, -1), 0);
    EXPECT_EQ(prefs.GetInt(PlayerSettings::PREFS_KEY_REDUCE_MOTION, -1), 1);
    EXPECT_EQ(prefs.GetInt(PlayerSettings::PREFS_KEY_LOOK_SENSITIVITY, -1), 80);
  }
  // The next run starts with them: the sound is off before any panel is opened.
  SettingsApp again(save);
  // A new world on the same folder, made after the first app has gone, so these values can have
  // come from the store alone.
  EXPECT_FALSE(again.audio->soundOn());
  EXPECT_FALSE(again.audio->musicOn());
  for (auto* look : again.world->FindComponents<CameraController>())
    EXPECT_FLOAT_EQ(look->lookSensitivity, 0.8f);
}

// One switch changes its own setting and no other: the sound switch leaves the music playing.
TEST_F(SettingsPanelTest, EachSwitchAloneChangesOnlyItsOwnSetting) {
  struct Row {
    const char* name;  // the switch's card row
    const char* key;
    int stored;  // the key's value after one tap
  };
  const Row rows[] = {
      {"Sound", PlayerSettings::PREFS_KEY_SOUND, 0},
      {"Music", PlayerSettings::PREFS_KEY_MUSIC, 0},
      {"Vibration", PlayerSettings::PREFS_KEY_VIBRATION, 0},
      {"Motion", PlayerSettings::PREFS_KEY_REDUCE_MOTION, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(save);
    SettingsApp app(save);
    app.Tap("PanelMainMenu/GearButton");
    app.Tap((std::string("PanelSettings/Card/") + row.name + "/Switch").c_str());
    const Prefs& prefs = Prefs::Of(*app.world);
    for (const Row& other : rows) {
      int expected = &other == &row ? row.stored : 1 - other.stored;
      EXPECT_EQ(prefs.GetInt(other.key, 1 - other.stored), expected) << other.key;
      std::string label = std::string("PanelSettings/Card/") + other.name + "/Switch/Label";
      EXPECT_EQ(app.Label(label.c_str()), expected == 1 ? "ON" : "OFF") << label;
    }
    EXPECT_EQ(app.audio->soundOn(), std::string(row.name) != "Sound");
    EXPECT_EQ(app.audio->musicOn(), std::string(row.name) != "Music");
  }
}

TEST_F(SettingsPanelTest, ResetForgetsProgressOnlyAfterItsConfirmAndKeepsTheSettings) {
  {
    Prefs prefs(FilePrefsBacking(save.string()));
    prefs.SetInt(LevelManagement::PREFS_KEY_ALL_LEVELS, 5);
    prefs.SetInt(LevelManagement::PREFS_KEY_LEVEL_ID, 4);
    prefs.SetInt(PlayerSettings::PREFS_KEY_LOOK_SENSITIVITY, 150);
    prefs.SetInt(LevelResults::BestTimeKey(2), 41000);
  }
  SettingsApp app(save);
  ASSERT_EQ(LevelManagement::Of(*app.world)->CurrentLevelIndex, 4);
  const Prefs& prefs = Prefs::Of(*app.world);

  app.Tap("PanelMainMenu/GearButton");
  app.Tap("PanelSettings/Card/ResetButton");
  EXPECT_EQ(prefs.GetInt(LevelManagement::PREFS_KEY_ALL_LEVELS), 5) << "the first press only asks";
  EXPECT_TRUE(app.Find("PanelSettings/Card/Confirm").activeSelf());
  // Keep: nothing forgotten, and the question goes away.
  app.Tap("PanelSettings/Card/Confirm/No");
  EXPECT_FALSE(app.Find("PanelSettings/Card/Confirm").activeSelf());
  EXPECT_EQ(prefs.GetInt(LevelManagement::PREFS_KEY_ALL_LEVELS), 5);
  // The confirm's own operation does nothing while the question is not on screen.
  app.panel().ConfirmReset();
  EXPECT_EQ(prefs.GetInt(LevelManagement::PREFS_KEY_ALL_LEVELS), 5);

  app.Tap("PanelSettings/Card/ResetButton");
  app.Tap("PanelSettings/Card/Confirm/Yes");
  EXPECT_FALSE(app.panel().isOpen());
  app.Frames(5);
  EXPECT_FALSE(app.world->paused());
  EXPECT_EQ(prefs.GetInt(LevelManagement::PREFS_KEY_ALL_LEVELS), 1);
  EXPECT_FALSE(prefs.HasKey(LevelManagement::PREFS_KEY_LEVEL_ID));
  EXPECT_EQ(LevelManagement::Of(*app.world)->CurrentLevelIndex, 0);
  EXPECT_EQ(LevelManagement::Of(*app.world)->CurrentLevelCount(), 1);
  EXPECT_EQ(prefs.GetInt(PlayerSettings::PREFS_KEY_LOOK_SENSITIVITY), 150);
  EXPECT_FALSE(prefs.HasKey(LevelResults::BestTimeKey(2))) << "best times are progress too";
  EXPECT_TRUE(app.Find("PanelMainMenu").activeSelf()) << "the first level waits at its menu";
}

TEST_F(SettingsPanelTest, TheBackKeyPausesAndResumesPlayAndOnTheMenuOnlyClosesTheSettings) {
  SettingsApp app(save);
  int unused = 0;
  GameSettings::Of(*app.world).onUnusedBack = [&] { ++unused; };

  // The start menu: nothing to close, so the front end decides (the desktop quits).
  app.Back();
  EXPECT_FALSE(app.panel().isOpen());
  EXPECT_EQ(unused, 1);
  // Settings opened from the gear: back closes them, and does not open them again.
  app.Tap("PanelMainMenu/GearButton");
  app.Back();
  EXPECT_FALSE(app.panel().isOpen());
  EXPECT_FALSE(GameSettings::Of(*app.world).pausedByPlayer());
  EXPECT_EQ(unused, 1);

  app.Play();
  GameObject& pause = app.Find("PanelProgress/PauseButton");
  app.Back();
  ASSERT_TRUE(app.panel().isOpen()) << "back during play pauses";
  EXPECT_TRUE(app.world->paused());
  EXPECT_FALSE(pause.activeSelf()) << "the pause button is not left under the card";
  double time = app.world->time.time;
  // With the reset's question showing, back answers it (Keep) and the panel stays.
  app.Tap("PanelSettings/Card/ResetButton");
  app.Back();
  EXPECT_TRUE(app.panel().isOpen());
  EXPECT_FALSE(app.Find("PanelSettings/Card/Confirm").activeSelf());
  EXPECT_TRUE(app.Find("PanelSettings/Card/ResetButton").activeSelf());
  EXPECT_EQ(app.world->time.time, time);

  app.Back();
  EXPECT_FALSE(app.panel().isOpen()) << "back again resumes";
  EXPECT_TRUE(pause.activeSelf());
  app.Frames(2);
  EXPECT_GT(app.world->time.time, time);
  EXPECT_EQ(unused, 1);
}

TEST_F(SettingsPanelTest, SentAwayDuringPlayTheGameComesBackToThePausePanel) {
  SettingsApp app(save);
  // On the start menu there is no play to pause.
  EXPECT_FALSE(UIManager::Of(*app.world)->OpenPause());
  EXPECT_FALSE(app.panel().isOpen());
  app.Play();
  ASSERT_TRUE(UIManager::Of(*app.world)->OpenPause());
  EXPECT_TRUE(app.panel().isOpen());
  app.Frames(1);
  double time = app.world->time.time;
  // A second call (hidden twice before a frame) leaves the one panel open.
  EXPECT_TRUE(UIManager::Of(*app.world)->OpenPause());
  app.Frames(30);
  EXPECT_TRUE(app.world->paused());
  EXPECT_EQ(app.world->time.time, time) << "nothing moves until the player resumes";
  app.Tap("PanelSettings/Card/ResumeButton");
  app.Frames(2);
  EXPECT_GT(app.world->time.time, time);
}

TEST_F(SettingsPanelTest, TheSystemsReducedMotionIsTheDefaultUntilThePlayerChooses) {
  {
    SettingsApp app(save);
    GameSettings& settings = GameSettings::Of(*app.world);
    settings.SetSystemReducedMotion(true);
    EXPECT_TRUE(settings.current().reduceMotion);
    app.Tap("PanelMainMenu/GearButton");
    EXPECT_EQ(app.Label("PanelSettings/Card/Motion/Switch/Label"), "ON");
    EXPECT_FALSE(Prefs::Of(*app.world).HasKey(PlayerSettings::PREFS_KEY_REDUCE_MOTION))
        << "following the system is not a choice to store";
    settings.SetSystemReducedMotion(false);
    EXPECT_FALSE(settings.current().reduceMotion);
    // The player turns it on: from then on the stored choice wins over the system.
    app.Tap("PanelSettings/Card/Motion/Switch");
    settings.SetSystemReducedMotion(false);
    EXPECT_TRUE(settings.current().reduceMotion);
  }
  SettingsApp again(save);
  GameSettings::Of(*again.world).SetSystemReducedMotion(false);
  EXPECT_TRUE(GameSettings::Of(*again.world).current().reduceMotion);
}

TEST_F(SettingsPanelTest, WhereNothingVibratesTheCardHasNoVibrationRowAndNoGap) {
  SettingsApp app(save);
  app.Tap("PanelMainMenu/GearButton");
  auto rect = [&](const char* path) {
    return app.Find(path).GetComponent<RectTransform>()->screenRect();
  };
  // The spacing of two rows next to each other, with the vibration row there.
  float pitch = rect("PanelSettings/Card/Sound").min.y - rect("PanelSettings/Card/Music").min.y;
  float cardHeight = rect("PanelSettings/Card").size().y;
  app.Tap("PanelSettings/Card/ResumeButton");

  GameSettings::Of(*app.world).canVibrate = false;
  app.Tap("PanelMainMenu/GearButton");
  EXPECT_FALSE(app.Find("PanelSettings/Card/Vibration").activeSelf());
  EXPECT_NEAR(rect("PanelSettings/Card/Music").min.y - rect("PanelSettings/Card/Look").min.y, pitch,
              0.5f)
      << "the rows around it close up";
  EXPECT_NEAR(cardHeight - rect("PanelSettings/Card").size().y, pitch, 0.5f);
  // Every other control still answers where it now is; closing and opening moves nothing twice.
  app.Tap("PanelSettings/Card/Motion/Switch");
  EXPECT_EQ(app.Label("PanelSettings/Card/Motion/Switch/Label"), "ON");
  app.Tap("PanelSettings/Card/ResumeButton");
  app.Tap("PanelMainMenu/GearButton");
  EXPECT_NEAR(rect("PanelSettings/Card").size().y, cardHeight - pitch, 0.5f);
  app.Tap("PanelSettings/Card/Sound/Switch");
  EXPECT_EQ(app.Label("PanelSettings/Card/Sound/Switch/Label"), "OFF");
}

/// Pixel rectangles overlap (touching edges do not count).
bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(SettingsPanelTest, WhereTheRunCanBeSavedTheCardShowsAReplayButtonThatSavesIt) {
  SettingsApp app(save);
  app.Tap("PanelMainMenu/GearButton");
  EXPECT_FALSE(app.Find("PanelSettings/Card/ReplayButton").activeSelf())
      << "no replay button where the front end cannot save one";
  app.Tap("PanelSettings/Card/ResumeButton");

  int saved = 0;
  GameSettings::Of(*app.world).replaySaver = [&saved] { ++saved; };
  app.Tap("PanelMainMenu/GearButton");
  GameObject& button = app.Find("PanelSettings/Card/ReplayButton");
  ASSERT_TRUE(button.activeSelf());
  auto rect = [&](GameObject& o) { return o.GetComponent<RectTransform>()->screenRect(); };
  Rect at = rect(button), card = rect(app.Find("PanelSettings/Card"));
  EXPECT_TRUE(at.min.x >= card.min.x && at.max.x <= card.max.x && at.min.y >= card.min.y &&
              at.max.y <= card.max.y)
      << "on the card";
  for (Button* b : app.panel().gameObject().GetComponentsInChildren<Button>()) {
    if (&b->gameObject() == &button) continue;
    EXPECT_FALSE(Overlap(rect(b->gameObject()), at)) << "over " << b->gameObject().name;
  }
  app.Tap(button);
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(app.panel().isOpen()) << "saving leaves the panel open";
}

TEST_F(SettingsPanelTest, TheCardIsWholeOnScreenBelowTheAdAndClearOfEveryOtherControl) {
  struct Case {
    IVec2 screen;
    float leastScale;  // portrait screens show the card at (nearly) its full size
  };
  for (const Case& c : {Case{{390, 844}, 0.9f}, Case{{1170, 2532}, 0.9f}, Case{{540, 960}, 1},
                        Case{{1280, 720}, 0.1f}, Case{{1920, 600}, 0.1f}}) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    fs::remove_all(save);
    SettingsApp app(save, c.screen);
    // The house banner arrives after its load (a little over a second).
    app.Frames(100);
    ADS* ads = ADS::Instance(*app.world);
    ASSERT_TRUE(ads && ads->bannerView() && ads->bannerView()->view()) << "no banner on screen";
    Rect strip = ads->bannerView()
                     ->view()
                     ->transform()
                     .Find("Strip")
                     ->gameObject()
                     .GetComponent<RectTransform>()
                     ->screenRect();
    app.Play();
    // The start menu fades out and the progress panel in.
    app.Frames(60);
    app.Tap("PanelProgress/PauseButton");
    ASSERT_TRUE(app.panel().isOpen());
    app.Frames(1);

    GameObject& card = app.Find("PanelSettings/Card");
    Rect r = card.GetComponent<RectTransform>()->screenRect();
    EXPECT_GE(r.min.x, 0);
    EXPECT_GE(r.min.y, 0);
    EXPECT_LE(r.max.x, float(c.screen.x));
    EXPECT_LE(r.max.y, float(c.screen.y));
    EXPECT_FALSE(Overlap(r, strip)) << "the ad strip covers the card";
    EXPECT_GE(card.transform().localScale().x, c.leastScale);
    // Every control still shown outside the panel lies clear of the card (a closed panel's
    // buttons stay in place, faded out).
    Transform& panel = app.panel().transform();
    for (Button* b : app.world->FindComponents<Button>()) {
      bool inPanel = false;
      for (Transform* t = &b->transform(); t && !inPanel; t = t->parent()) inPanel = t == &panel;
      if (inPanel || ui::Place(b->gameObject()).alpha <= 0.01f) continue;
      EXPECT_FALSE(Overlap(b->gameObject().GetComponent<RectTransform>()->screenRect(), r))
          << b->gameObject().name << " lies under the card";
    }
    // The bottom button stays reachable and closes the panel.
    app.Tap("PanelSettings/Card/ResumeButton");
    EXPECT_FALSE(app.panel().isOpen());
  }
}

/// The screens the layout is tried on, each with the safe area a device of its shape might have.
struct LayoutCase {
  IVec2 screen;
  World::Insets safe;  // top, right, bottom, left, pixels
};
const LayoutCase kLayoutCases[] = {
    {{390, 844}, {47, 0, 34, 0}},      // a phone with a notch and a home bar, in points
    {{1170, 2532}, {141, 0, 102, 0}},  // the same phone in its pixels
    {{540, 960}, {}},                  // the desktop window: no insets
    {{1280, 720}, {0, 0, 0, 0}},
    {{1920, 600}, {0, 60, 21, 60}},  // a phone on its side: the notch at one end, a bar below
};

/// The ad strip on screen, once the house banner has come (a little over a second).
Rect StripOf(SettingsApp& app) {
  ADS* ads = ADS::Instance(*app.world);
  if (!ads || !ads->bannerView() || !ads->bannerView()->view()) return {};
  Transform* s = ads->bannerView()->view()->transform().Find("Strip");
  return s ? s->gameObject().GetComponent<RectTransform>()->screenRect() : Rect{};
}

/// What an element takes on screen: a button its rectangle, a text its line(s) (its box may be
/// wider or taller than what it draws).
Rect Drawn(GameObject& o) {
  Rect r = o.GetComponent<RectTransform>()->screenRect();
  if (const Text* t = o.GetComponent<Text>()) {
    Vec2 unit = glm::abs(ui::Place(o).scale);
    Vec2 ink = glm::min(r.size(), t->PreferredSize() * unit);
    r = {r.center() - ink * 0.5f, r.center() + ink * 0.5f};
  }
  return r;
}

/// Every control and text of the interface that shows lies inside the safe area and off the ad
/// strip, can be pressed where it shows, and lies clear of the others of its panel; the number
/// of them.
int ExpectShownOnFreeArea(SettingsApp& app, const Rect& safe, const Rect& strip) {
  GameObject* ui = app.world->FindWithTag(tag::UiManager);
  auto* raycaster = app.world->GetSystem<UiSystem>();
  int shown = 0;
  std::vector<std::pair<GameObject*, Rect>> parts;  // of the panels, side by side
  for (RectTransform* rt : ui->GetComponentsInChildren<RectTransform>()) {
    GameObject& o = rt->gameObject();
    Text* text = o.GetComponent<Text>();
    bool control =
        o.GetComponent<Button>() || o.name == "GroupDots" || (text && !text->text.empty());
    if (!control || !o.activeInHierarchy() || ui::Place(o).alpha <= 0.01f) continue;
    ++shown;
    Rect r = Drawn(o);
    EXPECT_FALSE(Overlap(r, strip)) << o.name << " lies under the ad strip";
    EXPECT_GE(r.min.x, safe.min.x - 0.5f) << o.name << " past the safe area's left";
    EXPECT_LE(r.max.x, safe.max.x + 0.5f) << o.name << " past the safe area's right";
    EXPECT_GE(r.min.y, safe.min.y - 0.5f) << o.name << " below the safe area";
    EXPECT_LE(r.max.y, safe.max.y + 0.5f) << o.name << " above the safe area";
    if (o.GetComponent<Button>() && ui::Place(o).interactable) {
      GameObject* hit = raycaster->Raycast(r.center());
      EXPECT_TRUE(hit && hit->transform().IsChildOf(o.transform()))
          << o.name << " is covered where it shows";
    }
    if (o.parent() && o.parent()->GetComponent<Panel>() && o.parent() != ui) {
      for (auto& [other, rect] : parts)
        EXPECT_FALSE(Overlap(r, rect)) << o.name << " lies on " << other->name;
      parts.emplace_back(&o, r);
    }
  }
  return shown;
}

TEST_F(SettingsPanelTest, TheAdStripAndTheSafeAreaLeaveEveryControlTextAndTheViewClear) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(testing::Message()
                 << c.screen.x << "x" << c.screen.y << " with insets " << c.safe.top << ","
                 << c.safe.right << "," << c.safe.bottom << "," << c.safe.left);
    fs::remove_all(save);
    SettingsApp app(save, c.screen);
    app.world->safeInsets = c.safe;
    app.Frames(100);
    Rect strip = StripOf(app);
    ASSERT_GT(strip.height(), 0) << "no banner on screen";
    Rect safe{{c.safe.left, c.safe.bottom},
              {float(c.screen.x) - c.safe.right, float(c.screen.y) - c.safe.top}};
    // The strip keeps inside the safe area, across it, at its top.
    EXPECT_NEAR(strip.max.y, safe.max.y, 0.5f) << "the strip sits under the notch";
    EXPECT_NEAR(strip.min.x, safe.min.x, 0.5f);
    EXPECT_NEAR(strip.max.x, safe.max.x, 0.5f);
    EXPECT_GE(ExpectShownOnFreeArea(app, safe, strip), 4) << "the start menu's texts and buttons";
    // Upright, a phone's menu keeps its size (a long line shrinks itself, not the menu).
    if (c.screen.y > c.screen.x) {
      EXPECT_FLOAT_EQ(app.Find("PanelMainMenu").GetComponent<FitPanel>()->scale(), 1);
    }

    app.Play();
    app.Frames(60);
    // The pause and super punch buttons, the level number and the dots.
    EXPECT_GE(ExpectShownOnFreeArea(app, safe, strip), 4);
    // The 3D view is drawn below the strip, edge to edge (the strip covers none of it); its
    // middle is where the punches go and where the aim cue shows.
    Camera* cam = Camera::Main(*app.world);
    ASSERT_NE(cam, nullptr);
    CameraView view = cam->View();
    EXPECT_NEAR(view.viewOrigin().y + view.viewSize().y, strip.min.y, 0.5f)
        << "the view's top is the strip's lower edge";
    EXPECT_NEAR(view.viewOrigin().y, 0, 0.5f);
    EXPECT_NEAR(view.viewSize().x, float(c.screen.x), 0.5f);
    // The picture keeps the scale it has on the whole screen: the strip takes a band of it.
    float wholeTanHalf = std::tan(view.fieldOfView * math::kDeg2Rad / 2);
    EXPECT_NEAR(view.ViewTanHalf() / view.viewSize().y, wholeTanHalf / float(c.screen.y), 1e-6f);
    Vec2 centre = cam->ViewCentre();
    EXPECT_NEAR(centre.y, strip.min.y / 2, 0.5f);
    Ray ray = cam->ScreenPointToRay(Vec3(centre, 0));
    EXPECT_GT(glm::dot(ray.direction, cam->transform().forward()), 0.99999f)
        << "the ray through the view's middle is the view's axis";
    GameObject& cue = app.Find("AimCue");
    Vec2 at = cue.GetComponent<RectTransform>()->screenPosition();
    EXPECT_NEAR(at.x, centre.x, 0.5f) << "the aim cue on the view's middle";
    EXPECT_NEAR(at.y, centre.y, 0.5f) << "the aim cue on the view's middle";

    // The run fails: the failed panel shows whole, and the pause button is neither shown nor
    // live.
    GameObject& pause = app.Find("PanelProgress/PauseButton");
    GamePlay* play = GamePlay::Current(*app.world);
    ASSERT_NE(play, nullptr);
    play->Damage(play->playerHealth);
    app.Frames(90);
    EXPECT_GE(ExpectShownOnFreeArea(app, safe, strip), 3) << "caption, report, retry button";
    EXPECT_LE(ui::Place(pause).alpha, 0.01f) << "the pause button shows over the failed panel";
    app.Tap(pause);
    EXPECT_FALSE(app.panel().isOpen()) << "the pause button opened the settings over the panel";
    app.Back();
    EXPECT_FALSE(app.panel().isOpen()) << "the back key opened the settings over the panel";
  }
}

TEST_F(SettingsPanelTest, TheWinPanelShowsWholeInsideTheSafeAreaWithoutThePauseButton) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    fs::remove_all(save);
    SettingsApp app(save, c.screen);
    app.world->safeInsets = c.safe;
    app.Frames(100);
    Rect strip = StripOf(app);
    Rect safe{{c.safe.left, c.safe.bottom},
              {float(c.screen.x) - c.safe.right, float(c.screen.y) - c.safe.top}};
    app.Play();
    app.Frames(60);
    GamePlay* play = GamePlay::Current(*app.world);
    ASSERT_NE(play, nullptr);
    play->Finish();
    app.Frames(90);
    EXPECT_GE(ExpectShownOnFreeArea(app, safe, strip), 3) << "caption, report, next button";
    if (c.screen.y > c.screen.x) {
      EXPECT_FLOAT_EQ(app.Find("PanelLevelWin").GetComponent<FitPanel>()->scale(), 1);
    }
    GameObject& pause = app.Find("PanelProgress/PauseButton");
    EXPECT_LE(ui::Place(pause).alpha, 0.01f) << "the pause button shows over the win panel";
    GameObject& next = app.Find("PanelLevelWin/NextButton");
    EXPECT_GT(ui::Place(next).alpha, 0.99f) << "the next button shows";
  }
}

TEST_F(SettingsPanelTest, KnockOutsAndHitsPulseOnlyWhileVibrationIsOn) {
  SettingsApp app(save);
  GameSettings& settings = GameSettings::Of(*app.world);
  std::vector<int> pulses;
  // The pulses are recorded in order instead of reaching a device. The save folder is empty, so
  // vibration is on by default.
  settings.vibrator = [&](int ms) { pulses.push_back(ms); };
  RunTotals::Of(*app.world).KnockedOut("UsuallyEnemy");
  RunTotals::Of(*app.world).PlayerHit("Cup");
  // One pulse per event: the knock-out's length comes first and the hit's second.
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_GT(pulses[1], pulses[0]) << "a hit on the player is felt longer than a knock-out";

  // Starts from a copy of the current settings so that just the one switch changes. Change applies
  // it to the running game, so the next hit must add no third pulse.
  PlayerSettings off = settings.current();
  off.vibration = false;
  settings.Change(off);
  RunTotals::Of(*app.world).PlayerHit("Cup");
  EXPECT_EQ(pulses.size(), 2u);
}

}  // namespace
}  // namespace fw::game::test
