// The double enemy: what its first knock-down does by each cause, getting up on time and
// walking up at once, and the second knock-down that kills it for good and only then counts.
#include <gtest/gtest.h>

#include <functional>

#include "game/RunTotals.h"
#include "game/enemies/DoubleEnemy.h"
#include "game/enemies/EnemyScene.h"
#include "game/player/ObjectGroup.h"

namespace fw::game::test {
namespace {

// Knocks a double enemy down in several ways and checks whether it rises or stays dead, reading
// the enemy's flags, the SuperPunch meter, RunTotals and, in one test, its ObjectGroup.
// DoubleFight creates the run, the meter and the enemy in the order its members are declared,
// because each initialiser uses the scene declared first. A knock-down is only started by Punch,
// KnockOutForGood or a flag, so the tests step frames before they read its results. The last test
// uses a bare EnemyScene instead, because there the enemy has to attack.
struct DoubleFight {
  EnemyScene s;
  GamePlay& play;
  SuperPunch& meter;
  DoubleEnemy& e;

  explicit DoubleFight(float timeDeathVent = 2.5f)
      : play(s.BuildRun(20, timeDeathVent)),
        meter(s.superPunch.AddComponent<SuperPunch>()),
        e(s.Spawn<DoubleEnemy>({0, 0, 6})) {
    meter.settingsProject = MakeSettings({{"deathForSuperPunch", 10}});
    e.timeAttack = 100;  // stands where it is until it has got up
    s.Frames(2);
    // The meter hides itself until play begins, so it is switched on only after the first frames
    // have run.
    s.superPunch.SetActive(true);
    e.attack = true;
  }
  // Does what a fist's hit does: marks the enemy as down, pushes it up and away from the player at
  // the origin, and frees its bodies at once rather than waiting for the enemy's own update.
  void Punch() {
    e.death = true;
    e.rb->AddForce({0, 3, 10}, ForceMode::Impulse);
    e.RigidbodyIsKinematicOff();
  }
};

TEST(DoubleEnemy, FirstKnockDownByEachCause) {
  struct Case {
    const char* cause;
    std::function<void(DoubleFight&)> knock;
    bool getsUp;
    float meter;  // the meter's charge afterwards (a flying common enemy counts its own death)
  };
  // The first two causes only stun, while the last two kill at the first knock-down. Each lambda
  // receives the fight because every case runs on a fresh one.
  const Case cases[] = {
      {"a punch", [](DoubleFight& f) { f.Punch(); }, true, 0},
      {"a flying body",
       [](DoubleFight& f) {
         // The body starts between the player and the enemy. At 14 units per second it covers the
         // 3 units in about 0.2 s, well inside the 1.5 s limit.
         UsuallyEnemy& body = f.s.Enemy({0, 0, 3});
         f.s.Frames(2);
         body.death = true;
         body.rb->AddForce({0, 1, 14}, ForceMode::VelocityChange);
         body.RigidbodyIsKinematicOff();
         f.s.RunUntil([&] { return f.e.death; }, 1.5);
       },
       true, 1},
      {"the super punch", [](DoubleFight& f) { f.e.KnockOutForGood(); }, false, 1},
      {"a fan (a dangerous hazard)", [](DoubleFight& f) { f.e.vent = true; }, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    DoubleFight f;
    c.knock(f);
    // The fan case sets only vent and death may follow later, so either flag will do here.
    ASSERT_TRUE(f.e.death || f.e.vent);
    f.s.Frames(2);
    EXPECT_EQ(f.e.KnockDowns(), 1);
    f.s.Seconds(3.2);  // past timeKnockout + the rise, and past the fan's TimeDeathVent
    if (c.getsUp) {
      EXPECT_FALSE(f.e.death) << "it stood up again";
      EXPECT_FALSE(f.e.CountsDead());
      EXPECT_TRUE(f.e.eyes->activeSelf());
      EXPECT_FLOAT_EQ(f.meter.currentDeath, c.meter) << "a stun does not charge the meter";
      EXPECT_EQ(RunTotals::Of(f.s.world).knockedOut("DoubleEnemy"), 0);
    } else {
      EXPECT_TRUE(f.e.deathFull);
      EXPECT_TRUE(f.e.crossEyes->activeSelf());
      EXPECT_FLOAT_EQ(f.meter.currentDeath, c.meter);
      EXPECT_EQ(f.meter.check, 1);
      EXPECT_EQ(RunTotals::Of(f.s.world).knockedOut("DoubleEnemy"), 1);
    }
  }
}

TEST(DoubleEnemy, GetsUpOnTimeWalksUpAtOnceAndDiesAtTheSecondKnockDown) {
  DoubleFight f;
  GameObject& groupObject = f.s.world.CreateObject("Group");
  // The enemy becomes a child before the ObjectGroup is added, because the group's count is
  // expected to be 1 straight away.
  f.e.transform().SetParent(&groupObject.transform(), true);
  ObjectGroup& group = groupObject.AddComponent<ObjectGroup>();
  ASSERT_EQ(group.allEnemy, 1);
  GameObject* hat = nullptr;
  // The helmet is looked up while it still hangs on the head. The pointer is kept because after
  // the fall it can no longer be found among the head's children.
  for (int i = 0; i < f.e.headTrans->childCount(); ++i)
    if (f.e.headTrans->GetChild(i).gameObject().CompareTag("Hats"))
      hat = &f.e.headTrans->GetChild(i).gameObject();
  ASSERT_TRUE(hat) << "the template gives it a helmet";
  Vec3 size = EnemyBodyProbe::Box(f.e)->size();
  f.Punch();
  f.s.Frames(1);
  double fell = f.s.world.time.time;
  EXPECT_TRUE(EnemyBodyProbe::Rag(f.e));
  EXPECT_TRUE(f.e.eyes->activeSelf()) << "stunned, not dead: open eyes";
  // Two waits separate the stun from the rise: Rising() starts after timeKnockout, and death
  // clears kRiseTime later.
  double rose = f.s.RunUntil([&] { return f.e.Rising(); }, 3);
  double stood = f.s.RunUntil([&] { return !f.e.death; }, 3);
  EXPECT_NEAR(rose - fell, f.e.timeKnockout, 0.05);
  EXPECT_NEAR(stood - fell, f.e.timeKnockout + DoubleEnemy::kRiseTime, 0.06);
  EXPECT_NE(hat->transform().parent(), f.e.headTrans.get()) << "the helmet fell off";
  // A common enemy's box ends at a sixth of its size once it is down; this one must fight again at
  // full size.
  EXPECT_NEAR(EnemyBodyProbe::Box(f.e)->size().y, size.y, 1e-4) << "the box is not shrunk";
  // Upright, with the bones held under the clip again, and on its way at once.
  EXPECT_NEAR(f.e.transform().up().y, 1.0f, 1e-3);
  // Index 0 is the main body, so the bones start at 1.
  for (size_t i = 1; i < f.e.GetRigidbodies.size(); ++i)
    EXPECT_TRUE(f.e.GetRigidbodies[i]->isKinematic());
  f.s.Frames(3);
  // timeAttack is 100 s in this fight, so walking after three frames proves that the wait was
  // skipped.
  EXPECT_TRUE(EnemyBodyProbe::Go(f.e)) << "no second timeAttack wait";
  // The fan's delay of every knock-down is long over by now: it stays up.
  f.s.Seconds(1.5);
  EXPECT_FALSE(f.e.death);
  EXPECT_FALSE(f.e.CountsDead());
  EXPECT_FALSE(group.allEnemyIsDead) << "its group never counted the stun";

  f.Punch();
  f.s.Frames(2);
  EXPECT_TRUE(f.e.deathFull);
  EXPECT_TRUE(f.e.crossEyes->activeSelf());
  EXPECT_FLOAT_EQ(f.meter.currentDeath, 1);
  EXPECT_EQ(RunTotals::Of(f.s.world).knockedOut("DoubleEnemy"), 1);
  f.s.Seconds(3);
  EXPECT_TRUE(f.e.death) << "it never gets up a second time";
  EXPECT_FALSE(f.e.Rising());
  EXPECT_FLOAT_EQ(f.meter.currentDeath, 1) << "counted once";
  EXPECT_TRUE(group.allEnemyIsDead) << "counted by its group once dead for good";
}

/// Each limb bone's distance from where its joint holds it on its parent, at rest (metres).
float WidestJointGap(const DoubleEnemy& e, const GameObject& rest) {
  float widest = 0;
  for (const char* bone : {"spine", "head", "upperArmL", "lowerArmL", "upperArmR", "lowerArmR",
                           "upperLegL", "lowerLegL", "upperLegR", "lowerLegR"}) {
    GameObject* live = e.gameObject().FindDescendant(bone);
    GameObject* shipped = rest.FindDescendant(bone);
    if (!live || !shipped) {
      ADD_FAILURE() << "no bone " << bone;
      continue;
    }
    widest = std::max(widest, glm::length(live->transform().localPosition() -
                                          shipped->transform().localPosition()));
  }
  return widest;
}

/// The flat distance from the player's stand (the origin) to `e`.
float FromPlayer(const EnemyBody& e) {
  Vec3 p = e.transform().position();
  return glm::length(Vec2(p.x, p.z));
}

TEST(DoubleEnemy, TheFirstPunchThrowsItShortAndOnceUpItRunsBackToTheFistsWithinASecondAndAHalf) {
  // Where the fists' first blow sends each kind, 2 ahead of the camera: the bruiser only
  // staggers back and falls.
  auto landing = [](bool twice) {
    EnemyScene s;
    GamePlay& play = s.BuildRun();
    EnemyBody& e = twice ? static_cast<EnemyBody&>(s.Spawn<DoubleEnemy>({0, 0, 2}))
                         : static_cast<EnemyBody&>(s.Enemy({0, 0, 2}));
    s.Frames(2);
    play.Attack();
    s.Seconds(1.2);
    return FromPlayer(e);
  };
  float common = landing(false), bruiser = landing(true);
  EXPECT_GT(common, 6.0f);
  EXPECT_LT(bruiser, 0.45f * common) << "the common enemy lands " << common << " off";

  // Up again, in a fight the run stops for, from as far as a flying body can knock it (10 off)
  // and with a target point off to the side: it runs straight back at the player.
  for (float off : {6.0f, 10.0f}) {
    SCOPED_TRACE(off);
    EnemyScene s;
    GamePlay& play = s.BuildRun();
    DoubleEnemy& e = s.Spawn<DoubleEnemy>({0, 0, off});
    GameObject& point = s.world.CreateObject("Target");
    point.transform().SetPosition({6, 0, off});
    e.targetPoint = Ref<Transform>(&point.transform());
    e.timeAttack = 100;  // it stays where it stands until it has got up
    GameObject& groupObject = s.world.CreateObject("Group");
    e.transform().SetParent(&groupObject.transform(), true);
    groupObject.AddComponent<ObjectGroup>();
    s.Frames(2);
    play.WaitForKill(&groupObject.transform());
    e.death = true;
    e.RigidbodyIsKinematicOff();
    double stood = s.RunUntil([&] { return e.KnockDowns() == 1 && !e.death; }, 4);
    ASSERT_FALSE(e.death) << "up again";
    float reach = play.settingsProject->PlayerAttackDistance();
    double back = s.RunUntil([&] { return FromPlayer(e) <= reach; }, 3);
    EXPECT_LT(back - stood, 1.5) << "back at the fists from " << off;
    EXPECT_LE(e.BackPace(), DoubleEnemy::kSprint);
    EXPECT_NEAR(e.transform().position().x, 0, 0.5f) << "straight back, not by its target point";
    EXPECT_EQ(e.animRun, e.animRunBack) << "at a run";
    ASSERT_TRUE(e.animRunBack);
  }
}

TEST(DoubleEnemy, StandsUpWithEveryLimbJoinedToItsBody) {
  struct Case {
    const char* how;
    Vec3 blow;
  };
  const Case cases[] = {{"punched back", {0, 3, 10}}, {"thrown high", {1, 12, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    DoubleFight f;
    GameObject* shipped = f.s.assets.LoadTemplate("templates/enemies/DoubleEnemy");
    ASSERT_TRUE(shipped);
    f.e.death = true;
    f.e.rb->AddForce(c.blow, ForceMode::Impulse);
    f.e.RigidbodyIsKinematicOff();
    f.s.RunUntil([&] { return f.e.Rising(); }, 3);
    f.s.RunUntil([&] { return !f.e.death; }, 3);
    ASSERT_FALSE(f.e.death) << "it stood up";
    // Through the get-up and the first steps of its walk, shins stay on thighs and forearms
    // on upper arms.
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
      f.s.Frames(1);
      widest = std::max(widest, WidestJointGap(f.e, *shipped));
    }
    EXPECT_LT(widest, 0.02f);
  }
}

TEST(DoubleEnemy, AFullDeathDuringTheRiseDropsItForGood) {
  DoubleFight f;
  f.Punch();
  f.s.RunUntil([&] { return f.e.Rising(); }, 3);
  // These 0.2 s must be shorter than kRiseTime, or the blow would meet an enemy already on its
  // feet.
  f.s.Seconds(0.2);
  f.e.KnockOutForGood();  // the super punch lands mid-rise
  f.s.Seconds(2);
  EXPECT_TRUE(f.e.death);
  EXPECT_FALSE(f.e.Rising());
  // Rising holds the bones kinematic again, so a death in the middle of it has to release every
  // one of them.
  for (size_t i = 1; i < f.e.GetRigidbodies.size(); ++i)
    EXPECT_FALSE(f.e.GetRigidbodies[i]->isKinematic()) << "the head lets go too";
}

TEST(DoubleEnemy, ItsPunchesCountAsItsOwnHits) {
  EnemyScene s;
  GamePlay& play = s.BuildRun();
  DoubleEnemy& e = s.Spawn<DoubleEnemy>({0, 0, 2});
  e.timeAttack = 0;
  s.Frames(2);
  e.attack = true;
  // The run stops at the second hit, so exactly 2 is expected, all of it booked under the enemy's
  // own type name.
  s.RunUntil([&] { return play.damage >= 2; }, 5);
  EXPECT_EQ(play.damage, 2);
  EXPECT_EQ(RunTotals::Of(s.world).playerHits("DoubleEnemy"), 2);
  EXPECT_EQ(RunTotals::Of(s.world).playerHits("UsuallyEnemy"), 0);
}

}  // namespace
}  // namespace fw::game::test
