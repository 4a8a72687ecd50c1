// The electric trap: which bodies it holds, the hold, the twitch, the release, one per level.
#include <gtest/gtest.h>

#include "game/hazards/Electro.h"
#include "game/hazards/HazardScene.h"
#include "game/player/GamePlay.h"

namespace fw::game::test {
namespace {

// Places a panel across the player's way and sends enemies into it, alive or thrown, to see which
// ones it takes. A catch shows in the enemy's electro mark, the run's electro flag, the spark
// effect and the count of hazards set off. The members depend on their order: the trap is read
// from the placed panel, and the run is built after it.
struct TrapRoom : HazardScene {
  // A wall panel facing the player, its face at z = 4.
  GameObject& trapObject = Place("ElectroPanel", {0, 1, 4.3f}, {0, 180, 0});
  Electro& trap = *trapObject.GetComponent<Electro>();
  GamePlay& gp = BuildRun();
  bool Sparking() { return trap.sparkEffect->activeSelf(); }
};

TEST(Electro, ALivingEnemyWalkingIntoItIsNotCaught) {
  TrapRoom s;
  UsuallyEnemy& e = s.Enemy({0, 0, 3.3f});
  e.timeAttack = 100;
  s.Frames(1);
  for (int i = 0; i < 60; ++i) {
    // Set again before each frame so that contact cannot bring the enemy to rest. At 2 units per
    // second the 0.7 to the panel's face takes about 0.35 s.
    e.rb->SetVelocity({0, 0, 2});  // it walks up against the panel
    s.Frames(1);
  }
  EXPECT_FALSE(e.electro);
  EXPECT_FALSE(s.Sparking());
  EXPECT_EQ(s.SetOff("Electro"), 0);
}

TEST(Electro, HoldsAThrownBodyStillWhileItsLimbsTwitchThenDropsItWithAPush) {
  TrapRoom s;
  UsuallyEnemy& e = s.Enemy({0, 0, 2.5f});
  e.timeAttack = 100;
  s.Frames(2);
  s.Throw(e, {0, 2, 6});
  s.RunUntil([&] { return e.electro; }, 1.5);
  ASSERT_TRUE(e.electro) << "caught on touching the panel";
  EXPECT_TRUE(s.gp.electro) << "the run stops for the hold";
  EXPECT_TRUE(s.Sparking());
  EXPECT_EQ(s.SetOff("Electro"), 1);
  s.Frames(2);
  Vec3 pelvis = e.GetRigidbodies[1]->position();
  // The arm is measured in local space and the pelvis in world space, so a twitch shows even
  // though the body as a whole stays put.
  Vec3 arm = e.leftArm->localPosition();
  EXPECT_TRUE(e.rb->isKinematic());
  s.Seconds(0.5);
  EXPECT_NEAR(glm::length(e.GetRigidbodies[1]->position() - pelvis), 0, 1e-3)
      << "the body stays where it was caught";
  EXPECT_GT(glm::length(e.leftArm->localPosition() - arm), 1e-4) << "the arm twitches";
  s.RunUntil([&] { return !s.Sparking(); }, s.trap.timeEnd + 0.5);
  EXPECT_FALSE(s.Sparking());
  EXPECT_FALSE(s.gp.electro);
  for (auto& body : e.GetRigidbodies) EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(e.electro) << "the body's mark stays";
}

TEST(Electro, ASpentTrapIgnoresTheNextBody) {
  TrapRoom s;
  UsuallyEnemy& first = s.Enemy({-0.4f, 0, 2.5f});
  UsuallyEnemy& second = s.Enemy({0.4f, 0, 2.5f});
  first.timeAttack = second.timeAttack = 100;
  s.Frames(2);
  s.Throw(first, {0, 2, 6});
  s.RunUntil([&] { return first.electro; }, 1.5);
  ASSERT_TRUE(first.electro);
  // Waits out the first hold, so the second body meets a trap that has finished, not one still
  // busy. It then gets the same 1.5 s in which the first was caught.
  s.Seconds(s.trap.timeEnd + 0.2);
  s.Throw(second, {0, 2, 6});
  s.Seconds(1.5);
  EXPECT_FALSE(second.electro);
  EXPECT_FALSE(s.Sparking());
  EXPECT_EQ(s.SetOff("Electro"), 1);
}

}  // namespace
}  // namespace fw::game::test
