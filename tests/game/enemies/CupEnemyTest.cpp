// The cup thrower and its cups on a small fight scene: a cup that strikes the player's body
// hurts once, one that enters the catch zone in front of the camera is batted back and knocks
// its thrower down, and cups that miss or outlive their thrower are cleared away.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/RunTotals.h"
#include "game/enemies/CupByEnemy.h"
#include "game/enemies/CupEnemy.h"
#include "game/enemies/EnemyScene.h"

namespace fw::game::test {
namespace {

std::vector<CupByEnemy*> Cups(EnemyScene& s) {
  std::vector<CupByEnemy*> out;
  for (CupByEnemy* c : s.world.FindComponents<CupByEnemy>())
    if (!c->gameObject().destroying()) out.push_back(c);
  return out;
}

struct CupFight {
  EnemyScene s;
  GamePlay& play = s.BuildRun();
  CupEnemy* thrower = nullptr;

  /// A thrower at `at`, engaged with the run held at its group. `facing` turns the view
  /// (degrees about the vertical) away from the thrower, which stands straight ahead.
  explicit CupFight(Vec3 at = {0, 0, 8}, float facing = 0) {
    s.PlayerBody();
    s.cam.transform().SetLocalRotation(math::Euler(0, facing, 0));
    thrower = &s.Spawn<CupEnemy>(at);
    thrower->timeAttack = 0.3f;
    s.Frames(2);
    thrower->attack = true;
    play.attack = true;
    GamePlayProbe::Groups(play) = 1;  // the run is held at the group
  }
  /// Runs until the first cup is thrown; the cup.
  CupByEnemy* FirstCup() {
    s.RunUntil([&] { return !Cups(s).empty(); }, 3);
    auto cups = Cups(s);
    return cups.empty() ? nullptr : cups[0];
  }
};

TEST(CupEnemy, ACupStrikingThePlayersBodyHurtsOnceAndCannotBeCaughtAfter) {
  CupFight f({0, 0, 8}, 120);  // looking away: the catch zone is not in the cup's way
  CupByEnemy* cup = f.FirstCup();
  ASSERT_TRUE(cup);
  f.s.RunUntil([&] { return f.play.damage > 0; }, 2);
  EXPECT_EQ(f.play.damage, 1);
  EXPECT_TRUE(cup->Spent());
  EXPECT_FALSE(f.play.attackCup);
  EXPECT_EQ(RunTotals::Of(f.s.world).playerHits("Cup"), 1);
  // The next cups hurt once each; none is ever counted twice.
  f.s.Seconds(1.0);
  int hits = f.play.damage;
  EXPECT_EQ(RunTotals::Of(f.s.world).playerHits("Cup"), hits);
  EXPECT_FALSE(f.thrower->death);
}

TEST(CupEnemy, ACupCaughtInFrontOfTheCameraIsBattedBackAndKnocksItsThrowerDown) {
  for (float distance : {5.0f, 8.0f, 11.0f}) {
    SCOPED_TRACE(distance);
    CupFight f({0.8f, 0, distance});
    CupByEnemy* cup = f.FirstCup();
    ASSERT_TRUE(cup);
    f.s.RunUntil([&] { return f.play.attackCup; }, 2);
    ASSERT_TRUE(f.play.attackCup) << "the cup reached the catch zone";
    EXPECT_TRUE(cup->Spent());
    EXPECT_EQ(f.play.attackCupObj.get(), &cup->transform());
    // It waits there for the fists, and cannot hurt the player meanwhile.
    f.s.Seconds(0.2);
    EXPECT_EQ(f.play.damage, 0);
    f.play.Attack();  // the fists' blow
    EXPECT_FALSE(f.play.attackCup);
    f.s.RunUntil([&] { return f.thrower->death; }, 2);
    EXPECT_TRUE(f.thrower->death) << "the batted cup knocked its thrower down";
    EXPECT_EQ(f.play.damage, 0);
    f.s.Frames(2);
    EXPECT_EQ(RunTotals::Of(f.s.world).knockedOut("CupEnemy"), 1);
  }
}

/// Whether `at` is drawn inside the view.
bool InView(EnemyScene& s, const Vec3& at) {
  Vec3 p = s.cam.GetComponent<Camera>()->WorldToScreenPoint(at);
  return p.z > 0 && p.x > 0 && p.x < s.world.screenSize.x && p.y > 0 && p.y < s.world.screenSize.y;
}

TEST(CupEnemy, TheCupIsSeenComingWaitsBeforeTheFistsAndIsSeenFlyingBack) {
  for (float distance : {5.0f, 8.0f, 11.0f}) {
    SCOPED_TRACE(distance);
    CupFight f({0.8f, 0, distance});
    CupByEnemy* cup = f.FirstCup();
    ASSERT_TRUE(cup);
    int coming = 0, comingSeen = 0;
    while (!f.play.attackCup && coming < 200) {
      f.s.Frames(1);
      ++coming;
      comingSeen += InView(f.s, cup->transform().position());
    }
    ASSERT_TRUE(f.play.attackCup);
    EXPECT_GE(comingSeen, coming - 1) << "seen on its way in";
    EXPECT_TRUE(cup->Held());
    // It is drawn in front of the fists, low in the middle of the view, clear of the centre
    // ray the punch casts.
    f.s.Seconds(0.3);
    Vec3 wait = f.s.cam.transform().InverseTransformPoint(cup->transform().position());
    EXPECT_LT(glm::length(wait - CupByEnemy::kBatPoint), 0.05f);
    Vec3 onScreen = f.s.cam.GetComponent<Camera>()->WorldToScreenPoint(cup->transform().position());
    EXPECT_NEAR(onScreen.x, f.s.world.screenSize.x / 2, 40);
    EXPECT_LT(onScreen.y, f.s.world.screenSize.y / 2 - 60);
    EXPECT_EQ(f.play.damage, 0);

    f.play.Attack();  // the fists' blow
    EXPECT_FALSE(cup->Held());
    int back = 0, backSeen = 0;
    while (!f.thrower->death && back < 120) {
      f.s.Frames(1);
      ++back;
      backSeen += InView(f.s, cup->transform().position());
    }
    ASSERT_TRUE(f.thrower->death) << "the batted cup knocked its thrower down";
    EXPECT_GE(backSeen, back - 1) << "seen all the way back";
  }
}

TEST(CupEnemy, ABattedCupMidThrowDoesNothingAndTheWindUpIsSeenFirst) {
  CupFight f;
  // Before the release the thrower shows its wind-up for a while.
  f.s.RunUntil([&] { return f.thrower->Cycling(); }, 2);
  double woundUp = f.s.world.time.time;
  CupByEnemy* cup = f.FirstCup();
  ASSERT_TRUE(cup);
  EXPECT_GT(f.s.world.time.time - woundUp, 0.5) << "the wind-up gives the player time";
  // A cup hitting it during the throw has no effect.
  ASSERT_TRUE(f.thrower->Throwing());
  auto* body = cup->gameObject().GetComponent<Rigidbody>();
  body->SetVelocity({0, 0, 0});
  cup->transform().SetPosition(f.thrower->transform().position() + Vec3(0, 1.2f, -0.2f));
  f.s.Frames(3);
  EXPECT_FALSE(f.thrower->death);
}

TEST(CupEnemy, CupsThatMissAreClearedAwayAndNeverPileUp) {
  CupFight f({0, 0, 8}, 120);
  GameObject& wall = f.s.world.CreateObject("wall between");
  wall.transform().SetPosition({0, 1.5f, 4});
  wall.AddComponent<BoxCollider>().SetSize({6, 3, 0.3f});
  f.s.Seconds(12);
  EXPECT_EQ(f.play.damage, 0) << "the wall stops every cup";
  EXPECT_LE(Cups(f.s).size(), 4u) << "older cups are gone";
  EXPECT_GE(Cups(f.s).size(), 1u);
}

TEST(CupEnemy, AThrowerKilledOrDestroyedWhileItsCupFliesLeavesNoHarm) {
  {
    SCOPED_TRACE("knocked down by a body");
    CupFight f({0.8f, 0, 8});
    CupByEnemy* cup = f.FirstCup();
    ASSERT_TRUE(cup);
    f.thrower->death = true;  // a flying body, a hazard
    f.s.RunUntil([&] { return f.play.attackCup; }, 2);
    ASSERT_TRUE(f.play.attackCup) << "its cup still flies into the catch zone";
    f.play.Attack();
    f.s.Seconds(2);
    EXPECT_EQ(f.play.damage, 0);
    EXPECT_TRUE(Cups(f.s).size() <= 1u) << "the dead thrower throws no more";
  }
  {
    SCOPED_TRACE("destroyed");
    CupFight f({0.8f, 0, 8});
    ASSERT_TRUE(f.FirstCup());
    f.s.world.Destroy(f.thrower->gameObject());
    f.s.Frames(1);
    EXPECT_TRUE(Cups(f.s).empty()) << "its cups go with it";
    f.play.attackCup = true;  // even with a catch under way, the blow finds nothing to bat
    f.play.Attack();
    f.s.Seconds(1);
    EXPECT_EQ(f.play.damage, 0);
  }
}

}  // namespace
}  // namespace fw::game::test
