// The run controller: creation, the run control rules, hits and the overlay, death, finish and
// the automatic looks with their hand-back timing.
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/Assets.h"
#include "game/enemies/UsuallyEnemy.h"
#include "game/player/ObjectGroup.h"
#include "tests/game/player/PlayerScene.h"

namespace fw::game::test {
namespace {

using P = GamePlayProbe;

// Reads the object's own flag, so a panel counts as shown here even if one of its parents is
// switched off.
bool Active(const Component& c) {
  return c.gameObject().activeSelf();
}

TEST(GamePlay, CreationShowsTheStartMenuOnlyAndTakesTheSettingsAndTheAppsCamera) {
  PlayerScene s;
  // The panels and the view are first put into the opposite of the expected state, so the checks
  // below pass only if creation really sets them.
  s.win.gameObject().SetActive(true);
  s.menu.gameObject().SetActive(false);
  s.look.playerLook = false;
  GamePlay& g = s.Build();

  EXPECT_TRUE(Active(s.menu));
  EXPECT_FALSE(Active(s.failed));
  EXPECT_FALSE(Active(s.win));
  EXPECT_FALSE(Active(s.progress));
  EXPECT_FALSE(g.start);
  EXPECT_FLOAT_EQ(s.follower->followSpeed, 5);
  EXPECT_FLOAT_EQ(s.follower->startPosition, 0);
  EXPECT_FLOAT_EQ(s.look.speedRotate, 3);
  EXPECT_FLOAT_EQ(g.speedRot, 8);
  EXPECT_EQ(g.playerHealth, 4);
  EXPECT_EQ(g.damage, 0);
  EXPECT_FALSE(g.death);
  EXPECT_FLOAT_EQ(s.overlay.color.a, 0);
  // The level cannot point into the app scene: the rig, the camera and its look are found by
  // tag, and the view starts as the player's.
  EXPECT_EQ(g.transPlayer.get(), &s.rig.transform());
  EXPECT_EQ(g.transCamera.get(), &s.cam.transform());
  EXPECT_EQ(g.cameraController.get(), &s.look);
  EXPECT_EQ(g.fixedTouchField.get(), &s.touch);
  EXPECT_TRUE(s.look.playerLook);
}

TEST(GamePlay, BeforePlayBeginsTheFollowerStaysStoppedThenTheRunCarriesThePlayer) {
  PlayerScene s;
  GamePlay& g = s.Build();
  s.Frames(60);
  // The same 60 frames run before and after start is set, so the flag alone accounts for the
  // difference.
  EXPECT_FALSE(s.follower->follow);
  EXPECT_NEAR(s.rig.transform().position().z, 0, 1e-3);
  g.start = true;
  s.Frames(60);
  EXPECT_TRUE(s.follower->follow);
  // Five units per second for about a second, and the rig rides at the path position.
  EXPECT_NEAR(s.rig.transform().position().z, 5, 0.25);
}

// One frame of the run control from a given state.
struct RunCase {
  const char* what;
  bool start, finish, door, electro, doubleElectro;
  int hits, groups, forKill;
  // The follower's state before the call. Some rules leave the follower as it is instead of
  // setting it, and their rows expect this same value back: a held group keeps a stopped run
  // stopped but does not itself stop a moving one.
  bool followBefore;
  // expected
  bool follow, doubleElectroAfter, attack, aim;
};

// The electric hold stops the follower once and marks doubleElectro; with the mark already set,
// the run goes on. A door look during a started, unfinished run takes precedence, so the follower
// is left alone and no mark is made. Groups set both attack and aim, while for-kill enemies set
// only aim.
TEST(GamePlay, TheRunControlFollowsItsRulesForEveryCombinationThatMatters) {
  // clang-format off
  const RunCase cases[] = {
      // what                         st  fin door el  dEl hit grp fk  before  follow dEl att aim
      {"not started",                 0,  0,  0,  0,  0,  0,  0,  0,  1,      0,     0,  0,  0},
      {"running",                     1,  0,  0,  0,  0,  0,  0,  0,  0,      1,     0,  0,  0},
      {"finished",                    1,  1,  0,  0,  0,  0,  0,  0,  1,      0,     0,  0,  0},
      {"dead, left to the death step",1,  0,  0,  0,  0,  4,  0,  0,  1,      1,     0,  0,  0},
      {"dead and stopped",            1,  0,  0,  0,  0,  5,  0,  0,  0,      0,     0,  0,  0},
      {"door look leaves follower",   1,  0,  1,  0,  0,  0,  0,  0,  1,      1,     0,  0,  0},
      {"first electric hold stops",   1,  0,  0,  1,  0,  0,  0,  0,  1,      0,     1,  0,  0},
      {"second hold does not",        1,  0,  0,  1,  1,  0,  0,  0,  1,      1,     1,  0,  0},
      {"electric before start",       0,  0,  0,  1,  0,  0,  0,  0,  1,      0,     1,  0,  0},
      {"door and electric: started",  1,  0,  1,  1,  0,  0,  0,  0,  1,      1,     0,  0,  0},
      {"door and electric: finished", 1,  1,  1,  1,  0,  0,  0,  0,  1,      0,     1,  0,  0},
      {"door and electric: unstarted",0,  0,  1,  1,  0,  0,  0,  0,  1,      0,     1,  0,  0},
      {"a group holds the run",       1,  0,  0,  0,  0,  0,  1,  0,  0,      0,     0,  1,  1},
      {"a group holds while moving",  1,  0,  0,  0,  0,  0,  2,  0,  1,      1,     0,  1,  1},
      {"for-kill enemies: run on",    1,  0,  0,  0,  0,  0,  0,  2,  0,      1,     0,  0,  1},
  };
  // clang-format on
  for (const auto& c : cases) {
    // A new scene for each row, because RunControl changes the follower and the flags and would
    // carry them into the next row.
    PlayerScene s;
    GamePlay& g = s.Build();
    g.start = c.start;
    P::Finished(g) = c.finish;
    g.door = c.door;
    g.doorTrans = Ref<Transform>(&s.superPunch.transform());
    g.electro = c.electro;
    P::DoubleElectro(g) = c.doubleElectro;
    // Written directly instead of through Damage, so the rows with 4 and 5 hits show what the
    // control does from the count alone, with a health of 4.
    g.damage = c.hits;
    P::Groups(g) = c.groups;
    P::ForKill(g) = c.forKill;
    s.follower->follow = c.followBefore;
    // Called directly and once, since a whole frame would also run the death step and the
    // follower. The result says whether the player should aim.
    bool aim = P::RunControl(g);
    EXPECT_EQ(s.follower->follow, c.follow) << c.what;
    EXPECT_EQ(P::DoubleElectro(g), c.doubleElectroAfter) << c.what;
    EXPECT_EQ(g.attack, c.attack) << c.what;
    EXPECT_EQ(aim, c.aim) << c.what;
  }
}

TEST(GamePlay, AnElectricHoldStopsTheRunOnlyForABeatOnceNoFightHoldsIt) {
  // A trap caught a body during a fight; the fight is over. The body goes on sparking, but the
  // run waits kElectroStop real seconds at most, also in a slow motion.
  for (float scale : {1.0f, 0.2f}) {
    SCOPED_TRACE(scale);
    PlayerScene s;
    GamePlay& g = s.Build();
    g.start = true;
    s.Frames(2);
    ASSERT_TRUE(s.follower->follow);
    s.world.time.timeScale = scale;
    g.electro = true;
    double caught = s.world.time.unscaledTime;
    s.Frames(1);
    ASSERT_FLOAT_EQ(s.world.time.timeScale, scale);
    EXPECT_FALSE(s.follower->follow) << "the hold stops the run";
    while (!s.follower->follow && s.world.time.unscaledTime < caught + 3) s.Frames(1);
    EXPECT_NEAR(s.world.time.unscaledTime - caught, GamePlay::kElectroStop,
                3 * PlayerScene::kFrame);
    EXPECT_TRUE(g.electro) << "still held: the run went on without waiting for the release";
    g.electro = false;
    g.electro = true;  // a second hold before the next fight does not stop it again
    s.Frames(5);
    EXPECT_TRUE(s.follower->follow);
  }
}

TEST(GamePlay, TheDoorLookTakesTheViewAndTurnsTheCameraTowardsTheDoor) {
  PlayerScene s;
  GamePlay& g = s.Build();
  GameObject& door = s.world.CreateObject("Door");
  door.transform().SetPosition({10, 1.6f, 0});  // straight to the right of the camera
  g.start = true;
  g.door = true;
  g.doorTrans = Ref<Transform>(&door.transform());
  s.Frames(1);
  EXPECT_FALSE(s.look.playerLook);
  // The door is 90 degrees away, and the first frame may turn 8 x 1/60 x 20, about 2.67 degrees.
  float first = math::Angle(s.cam.transform().forward(), Vec3{0, 0, 1});
  // At most speedRot x frame step x 20 degrees a frame.
  EXPECT_NEAR(first, 8 * PlayerScene::kFrame * 20, 0.05);
  // At 2.67 degrees a frame the quarter turn takes at least 34 frames, so 120 leave room to settle
  // on the door.
  s.Frames(120);
  EXPECT_NEAR(math::Angle(s.cam.transform().forward(), Vec3{1, 0, 0}), 0, 0.1);
}

TEST(GamePlay, TheOverlayAlphaIsTheShareOfHealthTakenAndIsNotClamped) {
  PlayerScene s;
  GamePlay& g = s.Build();
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
  // Hits add up across the loop: with a health of 4 each adds a quarter, and the fifth gives 5/4,
  // which shows the missing upper limit.
  for (float a : expected) {
    g.Damage(1);
    EXPECT_FLOAT_EQ(s.overlay.color.a, a);
    EXPECT_EQ(s.overlay.color.r, 1);
  }
  // A hit of zero leaves the count at 5, so the alpha stays as it was.
  g.Damage(0);
  EXPECT_FLOAT_EQ(s.overlay.color.a, 1.25f);
}

TEST(GamePlay, WithoutHealthThePlayerIsDeadFromTheStartAndTheOverlayOpaque) {
  PlayerScene s;
  s.settings = MakeSettings({{"playerHealth", 0}});
  // The settings have to be replaced before Build, since health is read and death decided during
  // creation.
  s.level.GetComponentInChildren<GamePlay>(true)->settingsProject = s.settings;
  GamePlay& g = s.Build();
  EXPECT_TRUE(g.death);
  EXPECT_FLOAT_EQ(s.overlay.color.a, 1);  // a number, not 0 / 0
  g.start = true;
  s.Frames(2);
  EXPECT_TRUE(Active(s.failed));
  EXPECT_FALSE(s.follower->follow);
}

// Three hits of four leave the player alive and the fourth kills. Damage sets the death flag
// itself, while the panel, the button, the view and the follower change only in the next frame's
// death step.
TEST(GamePlay, TheHitThatReachesHealthKillsAtOnceAndTheNextFrameShowsTheFailedPanel) {
  PlayerScene s;
  GamePlay& g = s.Build();
  g.start = true;
  s.Frames(10);
  ASSERT_TRUE(s.follower->follow);
  g.Damage(3);
  EXPECT_FALSE(g.death);
  g.Damage(1);
  EXPECT_TRUE(g.death);
  EXPECT_FALSE(Active(s.failed)) << "the panel waits for the death step";
  s.Frames(1);
  EXPECT_TRUE(Active(s.failed));
  EXPECT_FALSE(s.superBtn.activeSelf());
  EXPECT_FALSE(s.look.playerLook);
  EXPECT_FALSE(s.follower->follow);
  // Death is final: healing the count does not bring the player back.
  g.damage = 0;
  s.Frames(1);
  EXPECT_TRUE(g.death);
}

TEST(GamePlay, FinishShowsTheWinPanelHidesTheMeterAndStopsTheRun) {
  PlayerScene s;
  GamePlay& g = s.Build();
  g.start = true;
  s.Frames(10);
  g.Finish();
  EXPECT_TRUE(g.IsFinished());
  EXPECT_TRUE(Active(s.win));
  EXPECT_FALSE(s.superPunch.activeSelf());
  // Finish shows the panel at once but only marks the run as finished; the run control stops the
  // follower in the following frame.
  s.Frames(1);
  EXPECT_FALSE(s.follower->follow);
}

// ---- The end of a level

/// The run stops at 10 for a group of two standing at `at` and `at` + (2, 0, 0); `more` adds a
/// second fight at 20; the Finish is at 35.
struct LastRoomScene : PlayerScene {
  GameObject* group = nullptr;
  std::vector<UsuallyEnemy*> enemies;
  Path* path = nullptr;

  GameObject& Group(const char* name, Vec3 at) {
    GameObject& g = world.CreateObject(name);
    for (int i = 0; i < 2; ++i) {
      GameObject& e = world.CreateObject("Enemy", &g.transform());
      e.SetTag("UsuallyEnemy");
      e.transform().SetPosition(at + Vec3(2.0f * float(i), 0, 0));
      enemies.push_back(&e.AddComponent<UsuallyEnemy>());
    }
    g.AddComponent<ObjectGroup>();
    return g;
  }
  PathTrigger Call(float distance, const char* op, GameObject* object = nullptr) {
    PathTrigger t;
    t.distance = distance;
    t.target = Ref<GameObject>(&play->gameObject());
    t.operation = op;
    if (object) t.object = Ref<GameObject>(object);
    return t;
  }
  LastRoomScene(Vec3 at, bool more) {
    Build();
    group = &Group("Group 1", at);
    path = levelCopy->GetComponentInChildren<Path>();
    path->triggers = {Call(10, "WaitForKill", group), Call(35, "Finish")};
    if (more) path->triggers.push_back(Call(20, "WaitForKill", &Group("Group 2", {0, 0, 26})));
    play->start = true;
  }
  /// Plays until the run holds at the first group, knocks both of it out and plays on until
  /// the level is won or `seconds` have passed.
  void ClearTheFirstRoom(double seconds) {
    RunUntil([&] { return play->HeldGroups() == 1; }, 5);
    enemies[0]->death = enemies[1]->death = true;
    RunUntil([&] { return play->IsFinished(); }, seconds);
  }
};

TEST(GamePlay, TheLastRoomClearedWinsTheLevelThereWithTheViewTurnedToItsBodies) {
  LastRoomScene s({3, 0, 16}, false);
  s.ClearTheFirstRoom(3);
  ASSERT_TRUE(s.play->IsFinished());
  EXPECT_NEAR(s.follower->position(), 10, 0.01) << "the run walked on to the Finish";
  EXPECT_TRUE(Active(s.win));
  EXPECT_FALSE(s.look.playerLook);
  // Over the bodies' middle (4, 0, 16), from the eye at (0, 1.6, 10), looking a little down.
  ASSERT_TRUE(s.play->FramingTheRoom());
  Vec3 want = glm::normalize(Vec3(4, 0, 6));
  Vec3 dir = s.play->FrameDirection();
  EXPECT_NEAR(glm::dot(glm::normalize(Vec3(dir.x, 0, dir.z)), want), 1, 1e-4);
  float down = glm::degrees(std::asin(-dir.y));
  EXPECT_NEAR(down, glm::degrees(std::atan2(1.1f, glm::length(Vec2(4, 6)))), 0.1);
  s.Frames(120);
  EXPECT_NEAR(glm::dot(s.cam.transform().forward(), dir), 1, 1e-3);
  // A finger on the won panel's view turns nothing.
  s.look.playerLook = true;
  s.Frames(1);
  EXPECT_NEAR(glm::dot(s.cam.transform().forward(), dir), 1, 1e-3);
}

TEST(GamePlay, BodiesAtTheFeetKeepTheHeadingAndOnlyLowerTheView) {
  LastRoomScene s({-1, 0, 10.5f}, false);
  Vec3 before = s.cam.transform().forward();
  s.ClearTheFirstRoom(3);
  ASSERT_TRUE(s.play->FramingTheRoom());
  Vec3 dir = s.play->FrameDirection();
  EXPECT_NEAR(
      glm::dot(glm::normalize(Vec3(dir.x, 0, dir.z)), glm::normalize(Vec3(before.x, 0, before.z))),
      1, 1e-4);
  EXPECT_NEAR(glm::degrees(std::asin(-dir.y)), GamePlay::kFrameMaxDown, 0.1);
}

TEST(GamePlay, AFightLeftOnThePathLetsTheRunGoOnAfterARoomIsCleared) {
  LastRoomScene s({3, 0, 16}, true);
  s.ClearTheFirstRoom(3);
  EXPECT_FALSE(s.play->IsFinished());
  EXPECT_GT(s.follower->position(), 10.5f);
  EXPECT_FALSE(s.play->FramingTheRoom());
}

TEST(GamePlay, ChangeSpeedSetsTheFollowSpeed) {
  PlayerScene s;
  GamePlay& g = s.Build();
  g.ChangeSpeed(7.5f);
  EXPECT_FLOAT_EQ(s.follower->followSpeed, 7.5f);
}

// ---- Automatic looks

struct LookScene : PlayerScene {
  GameObject& point = world.CreateObject("LookPoint");
  // The point lies at camera height and straight to the right, so every turn to it is a level
  // quarter turn.
  LookScene() { point.transform().SetPosition({10, 1.6f, 0}); }

  /// Seconds from LookToward until the view is the player's again (or `limit`).
  double HandBack(GamePlay& g, double limit) {
    // Measures in world time from just before the turn. A result at or above the limit means that
    // the view was not handed back.
    double begun = world.time.time;
    g.LookToward(&point.transform());
    EXPECT_FALSE(look.playerLook);
    return RunUntil([&] { return look.playerLook; }, limit) - begun;
  }
  // The finger is not lifted again, so it counts as held for the rest of the test. The extra frame
  // lets the game take the touch in before a turn begins.
  void FingerDown() {
    input.FingerDown(9, {270, 480});
    Frames(1);
  }
};

TEST(GamePlay, ATurnToALookPointNeverEndsWhileNoFingerTouchesTheScreen) {
  LookScene s;
  GamePlay& g = s.Build();
  double t = s.HandBack(g, 4);
  // Reaching the limit is the pass here: after 4 s without a touch the turn is still marked as
  // running, even though the camera arrived long ago.
  EXPECT_GE(t, 4);
  EXPECT_TRUE(P::Rotating(g));
  EXPECT_NEAR(math::Angle(s.cam.transform().forward(), Vec3{1, 0, 0}), 0, 0.5)
      << "the camera has turned to the look point";
}

TEST(GamePlay, OutsideAFightAFingerTakesTheViewBackAfterOneAndAHalfSeconds) {
  LookScene s;
  GamePlay& g = s.Build();
  s.FingerDown();
  double t = s.HandBack(g, 3);
  EXPECT_GT(t, 1.45);
  EXPECT_LT(t, 1.6);
  EXPECT_FALSE(P::Rotating(g));
}

TEST(GamePlay, DuringAFightAFingerTakesTheViewBackAfterAQuarterSecond) {
  LookScene s;
  GamePlay& g = s.Build();
  // Attack is worked out anew by the run control in each frame, so the test raises the group count
  // and lets a frame derive the flag. LookToward then uses the short delay.
  P::Groups(g) = 1;
  s.FingerDown();  // also recomputes `attack`
  ASSERT_TRUE(g.attack);
  double t = s.HandBack(g, 3);
  EXPECT_GT(t, 0.2);
  EXPECT_LT(t, 0.35);
}

TEST(GamePlay, ANewTurnDuringAFightKeepsThePendingCallsOfTheLastOne) {
  LookScene s;
  GamePlay& g = s.Build();
  P::Groups(g) = 1;
  s.FingerDown();
  g.LookToward(&s.point.transform());
  s.RunUntil([] { return false; }, 0.1);
  double second = s.world.time.time;
  double t = s.HandBack(g, 1) - second;
  EXPECT_LT(t, 0.2) << "the first turn's calls end the second one early";
}

TEST(GamePlay, AFingerThatComesLateEndsTheTurnWithinAStep) {
  LookScene s;
  GamePlay& g = s.Build();
  g.LookToward(&s.point.transform());
  // A condition that is never true turns RunUntil into a plain wait. Two seconds go past the 1.5 s
  // mark, so the hand-back is now waiting only for a finger.
  s.RunUntil([] { return false; }, 2.0);
  EXPECT_FALSE(s.look.playerLook);
  double pressed = s.world.time.time;
  s.FingerDown();
  double t = s.RunUntil([&] { return s.look.playerLook; }, 1) - pressed;
  EXPECT_LT(t, 0.1) << "one call is pending for every step since the first 1.5 s";
}

TEST(GamePlay, ALookPointNamedEnemyIsAimedOneAndAHalfUnitsHigher) {
  for (const char* name : {"Enemy Guard", "Lamp"}) {
    LookScene s;
    s.point.name = name;
    s.point.transform().SetPosition({0, 1.6f, 10});
    GamePlay& g = s.Build();
    g.LookToward(&s.point.transform());
    s.RunUntil([] { return false; }, 3);
    // These are directions from the camera, not positions. The lamp is level with it, while the
    // raised aim is 1.5 up over 10 ahead, about 8.5 degrees, far more than the tolerance of 0.2.
    Vec3 aim = std::string(name) == "Lamp" ? Vec3{0, 0, 10} : Vec3{0, 1.5f, 10};
    EXPECT_NEAR(math::Angle(s.cam.transform().forward(), aim), 0, 0.2) << name;
  }
}

TEST(GamePlay, StopLookTurnsBackToThePathHeadingAndThenHandsTheViewBack) {
  LookScene s;
  GamePlay& g = s.Build();
  g.LookToward(&s.point.transform());
  s.RunUntil([] { return false; }, 2);
  // Makes sure the camera really has turned away, or the later check of the path heading would
  // pass without any turn back.
  ASSERT_GT(math::Angle(s.cam.transform().forward(), Vec3{0, 0, 1}), 80);
  g.StopLook();
  EXPECT_FALSE(P::Rotating(g));
  EXPECT_TRUE(P::RotatingToSpline(g));
  double begun = s.world.time.time;
  // No finger is put down in this test: unlike a turn to a look point, the turn back to the path
  // hands the view over by itself after 1.5 s.
  double t = s.RunUntil([&] { return s.look.playerLook; }, 3) - begun;
  EXPECT_NEAR(t, 1.5, 0.06);
  EXPECT_FALSE(P::RotatingToSpline(g));
  EXPECT_LT(math::Angle(s.cam.transform().forward(), Vec3{0, 0, 1}), 1);
}

// The fists with the game's own controller, found by their tag as the app scene has them.
struct FistsScene : PlayerScene {
  // The comma expression turns the call into a member initialiser, so the animation system is
  // installed after the base scene has made the world and before the assets and the fists below
  // are set up.
  bool animInstalled = (AnimationSystem::Install(world), true);
  Assets assets{world, FISTWAY_SOURCE_DIR "/assets"};
  Animator& fists = MakeFists();
  Animator& MakeFists() {
    // The animation types have to be registered before the controller asset that uses them is
    // loaded further down.
    RegisterAnimTypes(Registry::Default());
    GameObject& hands = world.CreateObject("Hands", &cam.transform());
    hands.SetTag("Hand");
    auto& a = hands.AddComponent<Animator>();
    a.controller = assets.Load<AnimatorController>("anim/fists");
    EXPECT_TRUE(a.controller);
    return a;
  }
};

TEST(GamePlay, AWaitingCupIsPunchedUntilBattedAndAFiredSuperPunchHoldsItsPose) {
  FistsScene s;
  GamePlay& g = s.Build();
  EXPECT_EQ(g.animHead.get(), &s.fists);
  g.attackCup = true;
  s.Frames(1);
  EXPECT_EQ(s.fists.GetInteger("IndexAnim"), 1);
  EXPECT_FALSE(g.attackAnim) << "the cup punch is not a punch of the aim";
  // The end of a punch that was under way as the cup came puts the fists on guard before
  // they bat it: the cup still waits, so they punch again (they stood so for good once).
  s.fists.SetInteger("IndexAnim", 3);
  s.Frames(1);
  EXPECT_EQ(s.fists.GetInteger("IndexAnim"), 1) << "the cup still waits in front of the camera";
  // Batted back: no more punches for it.
  g.attackCup = false;
  s.fists.SetInteger("IndexAnim", 3);
  s.Frames(1);
  EXPECT_EQ(s.fists.GetInteger("IndexAnim"), 3) << "one bat per cup";
  g.attackCup = true;
  g.superPunch = true;
  s.Frames(1);
  EXPECT_EQ(s.fists.GetInteger("IndexAnim"), 6) << "a fired super punch keeps its pose";
}

TEST(GamePlay, ADeadPlayerNeitherBatsACupNorStrikesTheSuperPunchPose) {
  FistsScene s;
  GamePlay& g = s.Build();
  // The marker value again: a cup punch would change it to 1 and a super punch to 6, so finding 3
  // shows that neither request was acted on after death.
  s.fists.SetInteger("IndexAnim", 3);
  g.Damage(4);
  g.attackCup = true;
  g.superPunch = true;
  s.Frames(1);
  EXPECT_EQ(s.fists.GetInteger("IndexAnim"), 3);
}

}  // namespace
}  // namespace fw::game::test
