// The two bosses: the wave boss calls until its last man walks and then walks up itself, goes
// limp from its own bones when knocked out; the chicken boss throws its chickens, walks up
// after the last, and takes them with it when it goes down.
#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.h"
#include "game/bosses/BossScene.h"

namespace fw::game::test {
namespace {

/// A group of one common enemy and a boss of `kind`, engaged at the start of the test.
template <class B>
struct BossFight {
  // Members initialise in declaration order and depend on it: the scene comes first because
  // everything else is built in it, and the group comes before the man and the boss because both
  // are parented to it.
  BossScene s;
  GamePlay& play = s.BuildRun();
  GameObject& group = s.Group();
  UsuallyEnemy& man = *s.Copy("templates/enemies/UsuallyEnemy", {3, 0, 9}, 180, &group.transform())
                           .GetComponent<UsuallyEnemy>();
  B& boss;
  SuperPunch& meter = s.superPunch.AddComponent<SuperPunch>();
  double engaged = 0;

  BossFight(const char* kind, Vec3 at = {0, 0, 12})
      : boss(s.Boss<B>(kind, at, &group.transform())) {
    // The tests read the meter's count up to 2, well under the 10 set here.
    meter.settingsProject = MakeSettings({{"deathForSuperPunch", 10}});
  }
  // Call this once the man and the boss have their settings. The group is counted only after both
  // are its children, and the clock is read right after WaitForKill, so Since() measures from the
  // engagement and not from the start of the scene.
  void Engage() {
    BossScene::Count(group);
    s.Frames(2);
    s.superPunch.SetActive(true);
    play.WaitForKill(&group.transform());
    engaged = s.world.time.time;
  }
  double Since() const { return s.world.time.time - engaged; }
  // Both conditions matter: the wave clip can still be the current one after it has finished
  // playing.
  bool Waving() {
    auto* clips = boss.gameObject().template GetComponent<ClipPlayer>();
    return clips->clip == boss.animWave && clips->isPlaying();
  }
  // Looks only at the group's direct children, so a chicken spawned outside the group is left out,
  // and one that is struck dead still counts while it stays there.
  int Chickens() {
    int n = 0;
    for (int i = 0; i < group.transform().childCount(); ++i)
      if (group.transform().GetChild(i).gameObject().CompareTag("Chicken")) ++n;
    return n;
  }
};

TEST(UsuallyBoss, WavesFromTimeWaveAndWalksUpTimeAfterLastEnemyAfterItsLastManSetsOff) {
  BossFight<UsuallyBoss> f("UsuallyBoss");
  f.man.timeAttack = 3;
  f.boss.enemies = {Ref<GameObject>(&f.man.gameObject())};
  f.boss.timeAfterLastEnemy = 2;
  f.boss.timeWave = 1.5f;
  f.Engage();
  f.s.Seconds(1.4);
  EXPECT_FALSE(f.Waving()) << "the first wave comes timeWave after engagement, not at once";
  f.s.RunUntil([&] { return f.Waving(); }, 0.3);
  EXPECT_NEAR(f.Since(), 1.5, 0.05);
  Vec3 start = f.boss.transform().position();
  // The man sets off at 3 s and the boss 2 s later, at 5 s. About 1.5 s have gone by here, so the
  // limit of 5 s leaves room to see a late start as a wrong time.
  f.s.RunUntil([&] { return BossProbe::Go(f.boss); }, 5);
  EXPECT_NEAR(f.Since(), 3 + 2, 0.05) << "its last man's delay, then its own";
  f.s.Seconds(1);
  EXPECT_LT(f.boss.transform().position().z, start.z - 1) << "walking up";
}

TEST(UsuallyBoss, KnockedOutBeforeItsMenStartItNeverWalksAndGoesLimpFromItsOwnBones) {
  BossFight<UsuallyBoss> f("UsuallyBoss");
  f.man.timeAttack = 3;
  f.boss.enemies = {Ref<GameObject>(&f.man.gameObject())};
  f.Engage();
  // Half a second is well inside the man's delay of 3 s, so the boss goes down before its last man
  // has set off.
  f.s.Seconds(0.5);
  f.boss.death = true;
  f.s.Frames(1);
  EXPECT_TRUE(BossProbe::Rag(f.boss));
  EXPECT_TRUE(f.boss.gameObject().GetComponent<BoxCollider>()->isTrigger());
  EXPECT_FLOAT_EQ(f.meter.currentDeath, 1);
  ASSERT_EQ(f.boss.skeletonRd.size(), 11u);
  EXPECT_TRUE(f.boss.skeletonRd[0]->isKinematic()) << "held for 0.1 s";
  f.s.Seconds(0.15);
  for (auto& bone : f.boss.skeletonRd) EXPECT_FALSE(bone->isKinematic());
  // The man dies too, so both members of the group are down. The 6 s that follow run past his 3 s
  // delay, when a boss still on its feet could have been started.
  f.man.death = true;
  f.s.Seconds(6);
  EXPECT_FALSE(BossProbe::Go(f.boss));
  EXPECT_EQ(f.s.totals().knockedOut("UsuallyBoss"), 1);
  // One for the boss and one for the man; a boss counted again during the 6 s would make it 3.
  EXPECT_FLOAT_EQ(f.meter.currentDeath, 2) << "the boss counted once";
  EXPECT_EQ(f.play.HeldGroups(), 0) << "the group counted it dead";
}

TEST(ChickenBoss, ThrowsItsChickensOnePerWaveThenWalksUpAfterTheLast) {
  BossFight<ChickenBoss> f("ChickenBoss");
  f.man.timeAttack = 100;
  // With these settings the waves start at 1, 3 and 5 s and throw at 1.48, 3.48 and 5.48 s. The
  // samples at 1.7, 3.7 and 5.7 s each fall just after a throw, and the one at 8.5 s shows that no
  // fourth follows.
  f.boss.countChicken = 3;
  f.boss.timeAttack = 1;
  f.boss.timeWave = 2;
  f.boss.timeAfterLastChicken = 4;
  f.play.settingsProject = MakeSettings({{"playerHealth", 100}});
  f.Engage();
  // Each wave's clip throws at 0.48 s.
  for (auto [at, thrown] : {std::pair{0.9, 0}, {1.7, 1}, {3.7, 2}, {5.7, 3}, {8.5, 3}}) {
    // Advances only by what is left until `at`, so rounding to whole frames does not add up from
    // one sample to the next.
    f.s.Seconds(at - f.Since());
    EXPECT_EQ(f.Chickens(), thrown) << "at " << at << " s";
  }
  EXPECT_EQ(f.boss.countChicken, 0);
  // At 8.5 s the boss must still wait: its last wave began at 5 s, and 4 s more make 9.
  EXPECT_FALSE(BossProbe::Go(f.boss));
  f.s.RunUntil([&] { return BossProbe::Go(f.boss); }, 1.5);
  EXPECT_NEAR(f.Since(), 5 + 4, 0.1) << "timeAfterLastChicken after the last wave";
}

TEST(ChickenBoss, ItsOwnChickensPunchedIntoItNeitherShoveNorSlowIt) {
  // The shipped boss as it comes: three throws, then the walk-up. Each chicken is punched as it
  // leaps, as the punch sends one (along the view, hard), here straight at its boss behind it.
  BossFight<ChickenBoss> f("ChickenBoss", {0, 0, 6});
  f.man.timeAttack = 100;
  f.play.settingsProject = MakeSettings({{"playerHealth", 100}});
  const Vec3 start = f.boss.transform().position();
  const Vec3 eye = f.s.cam.transform().position();
  int punched = 0;
  // A chicken counts as leaping when it moves at 1.5 or faster within 3 of the camera. Slower,
  // farther and dead ones are skipped, and since a punch sets death, none is punched twice.
  auto punchLeapers = [&] {
    for (Chicken* c : f.s.world.FindComponents<Chicken>()) {
      if (c->death || !c->rb || glm::length(c->rb->velocity()) < 1.5f ||
          glm::distance(c->transform().position(), eye) > 3)
        continue;
      c->death = true;
      // Aims 1 above the boss's origin, so the chicken flies into its body and not at its feet.
      Vec3 chest = f.boss.transform().position() + Vec3(0, 1, 0);
      c->rb->SetVelocity(36.0f * glm::normalize(chest - c->transform().position()));
      c->rb->SetFreezeRotation(false);
      ++punched;
    }
  };
  f.Engage();
  // The condition does the punching as well as the asking, so chickens are struck while the scene
  // runs towards the boss's start.
  ASSERT_TRUE(f.s.RunUntil(
      [&] {
        punchLeapers();
        return BossProbe::Go(f.boss);
      },
      12));
  EXPECT_GE(punched, 2) << "chickens punched into their boss before it set off";
  EXPECT_LT(glm::distance(f.boss.transform().position(), start), 0.05f)
      << "it stood where it threw from";
  double go = f.s.world.time.time;
  ASSERT_TRUE(f.s.RunUntil(
      [&] {
        punchLeapers();
        return glm::distance(f.boss.transform().position(), Vec3(0)) <= WalkUpEnemy::kReach;
      },
      6));
  // The player stands at the origin and the boss starts 6 away, so it has 6 less kReach to cover
  // at its own speed. A boss slowed by a hit would arrive later than this.
  float walk = (glm::distance(start, Vec3(0)) - WalkUpEnemy::kReach) / f.boss.speed;
  EXPECT_NEAR(f.s.world.time.time - go, walk, 0.1) << "at its full speed the whole way";
  // Only two punches are required before the boss sets off, because the last chicken may leap once
  // it is already walking; by the end all three have been struck.
  EXPECT_EQ(punched, 3);
}

TEST(ChickenBoss, TakesItsChickensWithItAndLeavesNoMarkerBehind) {
  // Behind the camera, so its marker shows while it throws.
  BossFight<ChickenBoss> f("ChickenBoss", {0, 0, -10});
  f.man.timeAttack = 100;
  // Two throws, at about 0.7 and 1.5 s, fit easily within the 3 s allowed below.
  f.boss.countChicken = 2;
  f.boss.timeAttack = 0.2f;
  f.boss.timeWave = 0.8f;
  // This one has no parent, so it is the control: the boss's fall must reach the chickens of its
  // own group and no others.
  Chicken& elsewhere = f.s.SpawnChicken({6, 0, 6});
  f.Engage();
  f.s.RunUntil([&] { return f.Chickens() == 2; }, 3);
  ASSERT_EQ(f.Chickens(), 2);
  GameObject* marker = BossProbe::Marker(f.boss);
  EXPECT_TRUE(marker) << "engaged and out of view";
  f.s.Frames(3);
  // Compares the pointers, since a marker destroyed and remade at each step would still pass a
  // plain check that one is shown.
  EXPECT_EQ(BossProbe::Marker(f.boss), marker) << "one marker kept, not one made afresh each step";
  f.boss.death = true;
  f.s.Frames(1);
  for (int i = 0; i < f.group.transform().childCount(); ++i) {
    // The man and the boss are children of the group as well; they have no Chicken component and
    // are passed over.
    if (auto* c = f.group.transform().GetChild(i).gameObject().GetComponent<Chicken>()) {
      EXPECT_TRUE(c->death);
    }
  }
  EXPECT_FALSE(elsewhere.death);
  EXPECT_FALSE(BossProbe::Marker(f.boss));
  f.s.Seconds(1);
  EXPECT_FALSE(BossProbe::Marker(f.boss)) << "a boss down points the player nowhere";
  EXPECT_EQ(f.s.totals().knockedOut("ChickenBoss"), 1);
  // The two chickens that went down with the boss are counted as knocked out, and the one
  // elsewhere is not.
  EXPECT_EQ(f.s.totals().knockedOut("Chicken"), 2);
}

}  // namespace
}  // namespace fw::game::test
