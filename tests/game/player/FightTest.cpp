// Group engagement and the super punch meter on tiny scenes: a run controller, a group of
// common enemies, and the meter's object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/GameSetup.h"
#include "game/enemies/CupEnemy.h"
#include "game/enemies/UsuallyEnemy.h"
#include "game/player/GamePlay.h"
#include "game/player/ObjectGroup.h"
#include "game/player/SuperPunch.h"
#include "tests/game/player/PlayerScene.h"

namespace fw::game {
namespace {

constexpr float kFrame = 1.0f / 60;

struct FightScene {
  World world;
  // Members are initialised in the order they are declared, so the world must come first. MakeRun
  // runs before enemies and group exist and must not touch them.
  GamePlay& play = MakeRun();
  GameObject& groupObject = world.CreateObject("Group");
  std::vector<UsuallyEnemy*> enemies;
  ObjectGroup* group = nullptr;

  GamePlay& MakeRun() {
    GameObject& o = world.CreateObject("GamePlay");
    o.SetTag("GamePlay");
    return o.AddComponent<GamePlay>();
  }
  /// A group of `n` common enemies; `withTarget` gives each a target point.
  ObjectGroup& Group(int n, bool withTarget = false) {
    GameObject& point = world.CreateObject("Target");
    for (int i = 0; i < n; ++i) {
      GameObject& e = world.CreateObject("Enemy", &groupObject.transform());
      e.SetTag("UsuallyEnemy");
      // Starts on a layer other than 0, so that the change to 0 on engagement can be seen.
      e.layer = 2;
      auto& enemy = e.AddComponent<UsuallyEnemy>();
      if (withTarget) enemy.targetPoint = Ref<Transform>(&point.transform());
      enemies.push_back(&enemy);
    }
    world.CreateObject("Lamp", &groupObject.transform()).layer = 2;  // not an enemy
    // Added last, once the children are in place: the first test reads allEnemy straight after
    // this call, without running a frame, and expects the enemies to be counted already.
    group = &groupObject.AddComponent<ObjectGroup>();
    return *group;
  }
  // Only sets the flags. The group does not hear of it here but finds out at its next poll, which
  // is why the tests wait for allEnemyIsDead afterwards.
  void KillAll() {
    for (auto* e : enemies) e->death = true;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  // Tests the condition before each frame, so it returns at once if it already holds. A timeout is
  // not reported: the returned world time is then just at or past the limit, and the caller has to
  // check the condition itself.
  double RunUntil(const std::function<bool()>& done, double seconds) {
    double end = world.time.time + seconds;
    while (!done() && world.time.time < end) world.Frame(kFrame);
    return world.time.time;
  }
};

TEST(GroupEngagement, CountsOnlyEnemiesAndSetsEveryChildInReach) {
  FightScene s;
  ObjectGroup& g = s.Group(3);
  EXPECT_EQ(g.allEnemy, 3);
  s.play.WaitForKill(&s.groupObject.transform());
  EXPECT_EQ(s.play.HeldGroups(), 1);
  // Runs over four children, the three enemies and the lamp. The lamp is left out of the count but
  // still changes layer with the rest.
  for (int i = 0; i < s.groupObject.transform().childCount(); ++i)
    EXPECT_EQ(s.groupObject.transform().GetChild(i).gameObject().layer, 0);
  for (auto* e : s.enemies) EXPECT_TRUE(e->attack);
  EXPECT_TRUE(g.gp);
}

// The group must have noticed the deaths by its own poll before it is engaged, so the wait comes
// first and is asserted. WaitForKill then leaves both the hold count and gp untouched.
TEST(GroupEngagement, AGroupKilledBeforeItsTriggerDoesNotStopTheRun) {
  FightScene s;
  ObjectGroup& g = s.Group(2);
  s.KillAll();
  s.RunUntil([&] { return g.allEnemyIsDead; }, 3);
  ASSERT_TRUE(g.allEnemyIsDead);
  s.play.WaitForKill(&s.groupObject.transform());
  EXPECT_EQ(s.play.HeldGroups(), 0);
  EXPECT_FALSE(g.gp);
}

TEST(GroupEngagement, CompletesTheFrameAfterTheLastDeathAndReleasesSoonAfterInRealTime) {
  // The wait from the last death to the release, in real seconds: the closing delay, with a
  // fan's extra time but never longer than kLongestWait, and the same in a slow motion.
  struct Case {
    const char* what;
    float timeScale, dopTime;
    double release;
  };
  for (Case c : {Case{"plain", 1, 0, ObjectGroup::kClosingDelay},
                 Case{"in an extinguisher's slow motion", 0.2f, 0, ObjectGroup::kClosingDelay},
                 Case{"a fan's bit more", 1, 0.1f, ObjectGroup::kClosingDelay + 0.1},
                 Case{"a fan's full second, cut short", 1, 1, ObjectGroup::kLongestWait},
                 Case{"two fans' runs, cut short", 0.2f, 2, ObjectGroup::kLongestWait}}) {
    SCOPED_TRACE(c.what);
    FightScene s;
    ObjectGroup& g = s.Group(2);
    s.play.WaitForKill(&s.groupObject.transform());
    s.play.damage = 2;
    s.Frames(70);
    s.world.time.timeScale = c.timeScale;
    g.dopTime = c.dopTime;
    s.KillAll();
    double killed = s.world.time.unscaledTime;
    s.Frames(1);
    EXPECT_TRUE(g.allEnemyIsDead) << "counted in the next frame, not at a poll";
    EXPECT_EQ(s.play.HeldGroups(), 1);
    while (s.play.HeldGroups() > 0 && s.world.time.unscaledTime < killed + 3) s.Frames(1);
    EXPECT_NEAR(s.world.time.unscaledTime - killed, c.release, 2 * kFrame);
    EXPECT_LE(s.world.time.unscaledTime - killed, ObjectGroup::kLongestWait + 2 * kFrame);
    EXPECT_EQ(s.play.damage, 0);  // healed
  }
}

// The hold is a plain count with no memory of which group raised it. Two calls for one group raise
// it to 2, the single completion takes off 1, and the run stays held.
TEST(GroupEngagement, WaitForKillTwiceHoldsTwiceButReleasesOnce) {
  FightScene s;
  ObjectGroup& g = s.Group(1);
  s.play.WaitForKill(&s.groupObject.transform());
  s.play.WaitForKill(&s.groupObject.transform());
  EXPECT_EQ(s.play.HeldGroups(), 2);
  s.KillAll();
  s.RunUntil([&] { return g.allEnemyIsDead; }, 3);
  // Two seconds cover the half-second release delay and further polls, so a second release would
  // have had time to show.
  s.Frames(120);
  EXPECT_EQ(s.play.HeldGroups(), 1);
}

// ForKill adds the three enemies to a separate count and leaves gp false. The group still
// completes when they die, but the hold count stays at 0 throughout.
TEST(GroupEngagement, ForKillCountsEnemiesWithoutStoppingAndNeverReleases) {
  FightScene s;
  ObjectGroup& g = s.Group(3, /*withTarget*/ true);
  s.play.ForKill(&s.groupObject.transform());
  EXPECT_EQ(s.play.ForKillEnemies(), 3);
  EXPECT_EQ(s.play.HeldGroups(), 0);
  EXPECT_FALSE(g.gp);
  s.KillAll();
  s.RunUntil([&] { return g.allEnemyIsDead; }, 3);
  EXPECT_TRUE(g.allEnemyIsDead);  // completes all the same
  s.Frames(60);
  EXPECT_EQ(s.play.HeldGroups(), 0);
}

TEST(GroupEngagement, APassingFightNeverWaitsForItsCupThrowerWhoIsEngagedAllTheSame) {
  FightScene s;
  GameObject& thrower = s.world.CreateObject("CupEnemy", &s.groupObject.transform());
  thrower.SetTag("CupEnemy");
  auto& cups = thrower.AddComponent<CupEnemy>();
  s.Group(2, /*withTarget*/ true);
  s.play.ForKill(&s.groupObject.transform());
  EXPECT_EQ(s.play.ForKillEnemies(), 2) << "the punch never counts a cup thrower down";
  EXPECT_TRUE(cups.attack);
}

TEST(GroupEngagement, EngagingANewGroupHandsThePreviousOneOff) {
  FightScene s;
  s.Group(2);
  s.play.ForKill(&s.groupObject.transform());
  GameObject& other = s.world.CreateObject("Other");
  // This group has no children and is engaged by the other call, so the handover depends neither
  // on the new group's size nor on both groups being engaged the same way.
  other.AddComponent<ObjectGroup>();
  s.play.WaitForKill(&other.transform());
  for (auto* e : s.enemies) EXPECT_TRUE(e->otherOG);
}

// ---------------------------------------------------------------- the meter

struct MeterScene {
  World world;
  GameObject& run = Run();
  GameObject& meterObject = world.CreateObject("SuperPunch");
  // Has to follow meterObject, because Meter uses it and members are initialised in declaration
  // order.
  SuperPunch& meter = Meter();

  GameObject& Run() {
    GameObject& o = world.CreateObject("GamePlay");
    o.SetTag("GamePlay");
    o.AddComponent<GamePlay>();
    return o;
  }
  SuperPunch& Meter() {
    meterObject.SetTag("SuperPunch");
    auto& m = meterObject.AddComponent<SuperPunch>();
    // Set after the component is added but before the first frame, which is when the meter takes
    // its need of 4 from here.
    m.settingsProject = test::MakeSettings({{"deathForSuperPunch", 4}});
    return m;
  }
  GamePlay& play() { return *run.GetComponent<GamePlay>(); }
  /// Starts the meter (its start hides it) and shows it again, as the start of play does.
  void Begin() {
    world.Frame(kFrame);
    meterObject.SetActive(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
};

TEST(SuperPunchMeter, HidesItselfOnStartAndTakesItsNeedFromTheSettings) {
  MeterScene s;
  s.world.Frame(kFrame);
  EXPECT_FALSE(s.meterObject.activeSelf());
  EXPECT_EQ(s.meter.needDeath, 4);
}

TEST(SuperPunchMeter, APressOneDeathShortDoesNothing) {
  MeterScene s;
  s.Begin();
  s.meter.currentDeath = 3;
  s.meter.Punch();
  // Slow motion shows up only when a frame runs, as the full-meter test below relies on, so frames
  // are needed before an unchanged time scale means anything.
  s.Frames(2);
  EXPECT_FALSE(s.meter.punch);
  EXPECT_FALSE(s.play().superPunch);
  EXPECT_EQ(s.world.time.timeScale, 1);
  EXPECT_EQ(s.meter.currentDeath, 3);
}

TEST(SuperPunchMeter, SeveralDeathsInOneFrameAreCappedAndAFullMeterFires) {
  MeterScene s;
  s.Begin();
  // Six deaths arrive with no frame between them. The cap is applied when the meter updates,
  // giving 4, and 4 of 4 is a charge of 1.
  s.meter.currentDeath += 3;
  s.meter.currentDeath += 3;
  s.Frames(1);
  EXPECT_EQ(s.meter.currentDeath, 4);
  EXPECT_FLOAT_EQ(s.meter.Charge(), 1);
  s.meter.Punch();
  EXPECT_TRUE(s.meter.punch);
  EXPECT_TRUE(s.play().superPunch);
  s.Frames(1);
  EXPECT_FLOAT_EQ(s.world.time.timeScale, SuperPunch::kSlowMotion);
}

TEST(SuperPunchMeter, DrainsWhileTheBlowIsUnderWayAndHoldsEmptyForTwoSecondsAfter) {
  MeterScene s;
  s.Begin();
  s.meter.currentDeath = 4;
  s.Frames(1);
  s.meter.Punch();
  // Half a real second is about 0.039 s of scaled time, so roughly 2 of the 4 deaths drain away.
  // The bounds below only ask that the drain has begun and has not passed zero.
  s.Frames(30);  // 50 deaths per scaled second, at 0.078 of real time
  EXPECT_LT(s.meter.currentDeath, 4);
  EXPECT_GE(s.meter.currentDeath, 0);
  s.meter.punch = false;  // the blow lands
  s.Frames(1);
  EXPECT_EQ(s.world.time.timeScale, 1);
  s.meter.currentDeath += 1;  // a death within the hold is lost
  s.Frames(1);
  EXPECT_EQ(s.meter.currentDeath, 0);
  // Slow motion has kept world time close to zero, so 3 s lies beyond the two-second hold. The
  // limit of 200 frames, about 3.3 s at normal speed, ends the loop even if time stands still.
  for (int i = 0; i < 200 && s.world.time.time < 3; ++i) s.Frames(1);
  s.meter.currentDeath += 1;
  s.Frames(1);
  EXPECT_EQ(s.meter.currentDeath, 1);  // charging again
}

}  // namespace
}  // namespace fw::game

namespace fw::game {
namespace {

// ---------------------------------------------------------------- the super punch's blow

struct BlowScene {
  World world;
  PhysicsSystem& physics = world.AddSystem<PhysicsSystem>(world);
  GameObject& cam = Camera();
  // Run reads cam, so this member has to stay below it.
  GamePlay& play = Run();

  GameObject& Camera() {
    GameObject& c = world.CreateObject("Main Camera");
    c.SetTag("MainCamera");
    c.transform().SetPosition({0, 1.6f, 0});
    // The full name is needed because inside this struct plain Camera means the method.
    c.AddComponent<fw::Camera>();
    return c;
  }
  GamePlay& Run() {
    GameObject& o = world.CreateObject("GamePlay");
    o.SetTag("GamePlay");
    auto& g = o.AddComponent<GamePlay>();
    g.transCamera = Ref<Transform>(&cam.transform());
    g.forceForSuperPunch = 20;
    return g;
  }
  UsuallyEnemy& Enemy(Vec3 at) {
    GameObject& e = world.CreateObject("Enemy");
    e.SetTag("UsuallyEnemy");
    e.transform().SetPosition(at);
    // Without gravity a body left alone keeps still, so the speeds measured later come from the
    // blow.
    e.AddComponent<Rigidbody>().SetUseGravity(false);
    e.AddComponent<BoxCollider>().SetSize({0.8f, 1.8f, 0.5f});
    return e.AddComponent<UsuallyEnemy>();
  }
  GameObject& Wall(Vec3 at) {
    GameObject& w = world.CreateObject("wall front");
    w.transform().SetPosition(at);
    w.AddComponent<BoxCollider>().SetSize({6, 3, 0.2f});
    return w;
  }
};

TEST(SuperPunchBlow, KnocksOutWhatTheCameraSeesAndSparesWhatAWallHides) {
  BlowScene s;
  UsuallyEnemy& front = s.Enemy({0, 1, 5});
  // The line from the camera at height 1.6 passes z 5 at about x 0.07 and y 1.17, well inside the
  // first enemy's box, so a check that stopped at the first body would miss this one.
  UsuallyEnemy& behindFront = s.Enemy({0.1f, 1, 7});  // seen only through the first body
  s.Wall({0, 1.5f, 9});
  // The line to this enemy passes z 9 at about x 1.64 and y 1.11, within the wall's 6 by 3 face.
  // At z 5 it is at x 0.91, clear of the front enemy, so the wall alone decides.
  UsuallyEnemy& hidden = s.Enemy({2, 1, 11});  // the wall is the first thing its line meets
  s.world.Frame(kFrame);                       // the physics world takes up the bodies
  s.play.superPunch = true;
  // The superPunch flag makes Attack deliver the wide blow, and Attack clears it again, so one
  // charge gives one blow.
  s.play.Attack();
  EXPECT_FALSE(s.play.superPunch);
  EXPECT_TRUE(front.death);
  EXPECT_TRUE(behindFront.death);
  EXPECT_FALSE(hidden.death);
  // Looking through a body sets nothing aside for later punches.
  EXPECT_EQ(front.gameObject().layer, 0);
  EXPECT_EQ(behindFront.gameObject().layer, 0);
  EXPECT_EQ(s.world.Find("wall front")->layer, 0);
  s.world.Frame(kFrame);
  EXPECT_GT(glm::length(front.gameObject().GetComponent<Rigidbody>()->velocity()), 0.1f);
  EXPECT_LT(glm::length(hidden.gameObject().GetComponent<Rigidbody>()->velocity()), 0.01f);
}

// What stands on the line from the camera to a body, nearest first, and whether the body is
// spared. Enemies stand at z 3 and 5, shields at 4 and 6, the body at 8; anything in the list
// not named "enemy" is a shield of that name. A wall anywhere on the line hides the body,
// whatever is first; one beyond it does not.
struct ShieldCase {
  const char* what;
  std::vector<const char*> inTheWay;
  bool spared;
};

void PrintTo(const ShieldCase& c, std::ostream* os) {
  *os << c.what;
}

class SuperPunchShield : public ::testing::TestWithParam<ShieldCase> {};

TEST_P(SuperPunchShield, AnyWallOnTheLineFromTheCameraSparesTheBody) {
  const ShieldCase& c = GetParam();
  BlowScene s;
  std::vector<UsuallyEnemy*> inFront;
  std::vector<GameObject*> shields;
  float enemyAt = 3, shieldAt = 4;
  for (const char* name : c.inTheWay) {
    if (std::string(name) == "enemy") {
      inFront.push_back(&s.Enemy({0, 1, enemyAt}));
      enemyAt += 2;
      continue;
    }
    GameObject& w = s.Wall({0, 1.5f, shieldAt});
    w.name = name;
    shields.push_back(&w);
    shieldAt += 2;
  }
  UsuallyEnemy& body = s.Enemy({0, 1, 8});
  s.world.Frame(kFrame);
  s.play.superPunch = true;
  s.play.Attack();
  EXPECT_EQ(!body.death, c.spared) << c.what;
  // The bodies in front of any shield are knocked out; those behind one are not.
  for (UsuallyEnemy* e : inFront) {
    float z = e->transform().position().z;
    bool hidden = std::any_of(shields.begin(), shields.end(),
                              [z](GameObject* w) { return w->transform().position().z < z; });
    EXPECT_EQ(e->death, !hidden) << c.what << ": the enemy at z " << z;
  }
  // The sight lines leave every shield on its own layer.
  for (GameObject* w : shields) EXPECT_EQ(w->layer, 0) << c.what;
  s.world.Frame(kFrame);
  float speed = glm::length(body.gameObject().GetComponent<Rigidbody>()->velocity());
  if (c.spared)
    EXPECT_LT(speed, 0.01f) << c.what;
  else
    EXPECT_GT(speed, 0.1f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SuperPunchShield,
    ::testing::Values(ShieldCase{"nothing in the way", {}, false},
                      ShieldCase{"a wall first", {"wall front"}, true},
                      ShieldCase{"an enemy, then a wall", {"enemy", "wall front"}, true},
                      ShieldCase{"an enemy, then a door", {"enemy", "Door"}, true},
                      ShieldCase{"two enemies, then a door", {"enemy", "enemy", "exit door"}, true},
                      ShieldCase{"an enemy, then an enemy", {"enemy", "enemy"}, false},
                      ShieldCase{"an enemy, then a column", {"enemy", "column"}, true},
                      ShieldCase{"an enemy, then a trap", {"enemy", "Electro panel"}, true},
                      ShieldCase{
                          "an enemy, then a piece named with a dot", {"enemy", "Cube.003"}, true},
                      // Only "Door" itself or a lower-case "door" inside a name shields.
                      ShieldCase{"an enemy, then a doorway's name", {"enemy", "Doorway"}, false},
                      ShieldCase{"an enemy, then a desk", {"enemy", "Desk"}, false}),
    [](const ::testing::TestParamInfo<ShieldCase>& info) {
      std::string name;
      bool wordStart = true;
      for (const char* c = info.param.what; *c; ++c) {
        auto ch = static_cast<unsigned char>(*c);
        if (std::isalnum(ch)) name += char(wordStart ? std::toupper(ch) : ch);
        wordStart = !std::isalnum(ch);
      }
      return name;
    });

TEST(SuperPunchBlow, AWallBeyondTheBodyOrOnTheLayerRaysSkipHidesNothing) {
  for (bool skipped : {false, true}) {
    BlowScene s;
    GameObject& wall = s.Wall({0, 1.5f, skipped ? 4.0f : 7.0f});
    if (skipped) wall.layer = kIgnoreRaycastLayer;
    UsuallyEnemy& body = s.Enemy({0, 1, 5});
    s.world.Frame(kFrame);
    s.play.superPunch = true;
    s.play.Attack();
    EXPECT_TRUE(body.death) << (skipped ? "a wall on the skipped layer" : "a wall beyond the body");
    EXPECT_EQ(wall.layer, skipped ? kIgnoreRaycastLayer : 0);
  }
}

TEST(SuperPunchBlow, ADoorsBodyShieldsThroughEveryColliderItHolds) {
  // A ray names what it meets by its body: a collider on a door's part is the door's.
  BlowScene s;
  UsuallyEnemy& front = s.Enemy({0, 1, 3});
  GameObject& door = s.world.CreateObject("Door");
  door.SetTag("Door");
  door.transform().SetPosition({0, 1.5f, 5});
  door.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& leaf = s.world.CreateObject("leaf", &door.transform());
  leaf.AddComponent<BoxCollider>().SetSize({6, 3, 0.2f});
  UsuallyEnemy& hidden = s.Enemy({0, 1, 8});
  s.world.Frame(kFrame);
  s.play.superPunch = true;
  s.play.Attack();
  EXPECT_TRUE(front.death);
  EXPECT_FALSE(hidden.death);
  EXPECT_EQ(leaf.layer, 0);
}

// The rule goes by name, so the pieces the levels are built from are checked as they ship: each
// stands between an enemy in front and one behind, as a room's wall, a doorway with its door,
// a column or a trap stands between two fights.
TEST(SuperPunchBlow, TheShippedWallsDoorsColumnsAndTrapsShield) {
  const char* root = std::getenv("FISTWAY_ASSETS");
  struct Piece {
    const char* templatePath;
    float height;
  };
  for (Piece piece :
       {Piece{"templates/rooms/Wall", 0}, Piece{"templates/rooms/Column", 0},
        Piece{"templates/hazards/DoorwayDoor", 0}, Piece{"templates/hazards/Door", 0.8f},
        Piece{"templates/hazards/ElectroPanel", 0.95f}}) {
    BlowScene s;
    Assets assets{s.world, (RegisterTypes(), root ? root : FISTWAY_SOURCE_DIR "/assets")};
    std::vector<DataError> errors;
    GameObject* t = assets.LoadTemplate(piece.templatePath, &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_NE(t, nullptr) << piece.templatePath;
    s.world.Instantiate(*t, Vec3(0, piece.height, 4.5f), Quat(1, 0, 0, 0));
    UsuallyEnemy& front = s.Enemy({0, 1, 2.5f});
    UsuallyEnemy& behind = s.Enemy({0, 1, 7});
    s.world.Frame(kFrame);
    s.play.superPunch = true;
    s.play.Attack();
    EXPECT_TRUE(front.death) << piece.templatePath;
    EXPECT_FALSE(behind.death) << piece.templatePath;
  }
}

TEST(SuperPunchBlow, ABodyWithSeveralCollidersIsPushedOnce) {
  BlowScene s;
  auto crate = [&](const char* name, float x, int colliders) -> Rigidbody& {
    GameObject& o = s.world.CreateObject(name);
    o.transform().SetPosition({x, 1, 6});
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    for (int i = 0; i < colliders; ++i) {
      // The colliders sit on child objects while the body is on the parent, so the blow meets
      // three colliders that lead to the same Rigidbody.
      GameObject& part = s.world.CreateObject("part", &o.transform());
      part.transform().SetLocalPosition({0, 0.3f * float(i), 0});
      part.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
    }
    return rb;
  };
  Rigidbody& one = crate("crate one", -1, 1);
  Rigidbody& three = crate("crate three", 1, 3);
  s.world.Frame(kFrame);
  s.play.superPunch = true;
  s.play.Attack();
  s.world.Frame(kFrame);
  // Equal mass, mirrored places: one push each gives equal speeds.
  EXPECT_GT(glm::length(one.velocity()), 0.1f);
  // The 35 percent leaves room for the different shape and centre of the taller stack. A push for
  // each collider would give about three times the speed, far outside it.
  EXPECT_NEAR(glm::length(three.velocity()), glm::length(one.velocity()),
              0.35f * glm::length(one.velocity()));
}

}  // namespace

TEST(SuperPunchMeter, ABlowStillInFlightEndsWithTheLevelAndNeverSlowsTheNextOne) {
  // Won as the last room is cleared: the blow has nothing left to land on, and the hidden
  // meter, shown again at the next level's start, must not bring its slow motion back.
  {
    MeterScene s;
    s.Begin();
    s.meter.currentDeath = 4;
    s.meter.Punch();
    s.Frames(1);
    ASSERT_FLOAT_EQ(s.world.time.timeScale, SuperPunch::kSlowMotion);
    s.play().Finish();
    EXPECT_FALSE(s.meter.punch);
    EXPECT_FALSE(s.play().superPunch);
    EXPECT_EQ(s.world.time.timeScale, 1);
    s.meterObject.SetActive(true);  // the next level's start
    s.Frames(3);
    EXPECT_EQ(s.world.time.timeScale, 1);
  }
  {
    // A meter hidden with its blow under way: the next level's own start ends it.
    MeterScene s;
    s.Begin();
    s.meter.currentDeath = 4;
    s.meter.Punch();
    s.Frames(1);
    s.meterObject.SetActive(false);
    GameObject& next = s.world.CreateObject("GamePlay");
    next.AddComponent<GamePlay>();
    EXPECT_FALSE(s.meter.punch);
    s.meterObject.SetActive(true);
    s.Frames(3);
    EXPECT_EQ(s.world.time.timeScale, 1);
  }
}

}  // namespace fw::game
