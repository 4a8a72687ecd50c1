// The chicken's attack loop: the timing of the rise and the leap, one point per strike, the walk
// back and the next rise, a chicken spared while the player punches one, death and chains of
// dead chickens, and the group that never counts them.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/bosses/BossScene.h"
#include "game/player/SuperPunch.h"

namespace fw::game::test {
namespace {

TEST(Chicken, RisesLeapsStrikesOnceWalksBackAndRisesAgainFourSecondsLater) {
  BossScene s;
  GamePlay& play = s.BuildRun();
  Chicken& c = s.SpawnChicken({0, 0, 4});
  double spawn = s.world.time.time;
  double rise = s.RunUntil([&] { return ChickenProbe::Rising(c); }, 3);
  EXPECT_NEAR(rise - spawn, 1.75, 0.03);
  // Read as the rise begins, so the height of the leap can be measured against it.
  float ground = c.transform().position().y;
  double leap = s.RunUntil([&] { return ChickenProbe::Leapt(c); }, 1);
  EXPECT_NEAR(leap - rise, 0.4, 0.03);
  // LastPos is the point it leapt from, already in the air after the climb of 0.4 s.
  EXPECT_GT(ChickenProbe::LastPos(c).y, ground + 0.2f) << "it climbed before the leap";
  EXPECT_FALSE(c.boxCollider->isTrigger()) << "the striking collider is out";

  double strike = s.RunUntil([&] { return play.damage > 0; }, 2);
  ASSERT_EQ(play.damage, 1) << "the leap reaches the player";
  EXPECT_TRUE(ChickenProbe::Back(c));
  // The striking collider is solid only for the leap. Once it is a trigger again, the same leap
  // cannot score a second point.
  EXPECT_TRUE(c.boxCollider->isTrigger());
  EXPECT_EQ(s.totals().playerHits("Chicken"), 1);
  s.Seconds(1);
  EXPECT_EQ(play.damage, 1) << "one point for one strike";

  // Distance over the floor only: the point it leapt from lies above the ground it walks back on,
  // so a full distance would never close.
  auto flatTo = [&](Vec3 p) {
    Vec3 d = p - c.transform().position();
    return glm::length(Vec2(d.x, d.z));
  };
  float away = flatTo(ChickenProbe::LastPos(c));
  s.Seconds(0.5);
  EXPECT_LT(flatTo(ChickenProbe::LastPos(c)), away) << "walking back to where it leapt from";

  // Some 1.5 s have passed since the strike, so the next rise is about 2.5 s away. A rising flag
  // left set from the first attack would end this at once, and the check for 4 s would fail.
  double again = s.RunUntil([&] { return ChickenProbe::Rising(c); }, 5);
  EXPECT_NEAR(again - strike, 4, 0.05);
}

TEST(Chicken, TouchingThePlayerWhileHePunchesAChickenHurtsNobody) {
  BossScene s;
  GamePlay& play = s.BuildRun();
  Chicken& c = s.SpawnChicken({0, 0, 4});
  s.RunUntil([&] { return ChickenProbe::Rising(c); }, 3);
  play.attackChicken = true;  // as the punch aim sets it on a chicken under the view
  // The leap comes 0.4 s after the rise, so 2 s take in the whole of it and its landing on the
  // player.
  s.Seconds(2);
  EXPECT_EQ(play.damage, 0);
  // Without a strike it is not sent back either.
  EXPECT_FALSE(ChickenProbe::Back(c));
}

TEST(Chicken, AChickenStruckDeadWhileRisingNeverLeapsAndLooksDead) {
  BossScene s;
  GamePlay& play = s.BuildRun();
  Chicken& c = s.SpawnChicken({0, 0, 4});
  s.RunUntil([&] { return ChickenProbe::Rising(c); }, 3);
  c.death = true;
  // Far longer than the 0.4 s between rise and leap, so a leap still pending when it died would
  // show.
  s.Seconds(3);
  EXPECT_FALSE(ChickenProbe::Leapt(c));
  EXPECT_EQ(play.damage, 0);
  EXPECT_TRUE(c.boxCollider->isTrigger());
  EXPECT_FALSE(c.anim->enabled());
  // The body's mesh is found by its place as the template's second child, so reordering the
  // template's children breaks this lookup.
  auto* mesh = c.transform().GetChild(1).gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(mesh && !mesh->materials.empty());
  EXPECT_EQ(mesh->materials[0].color, c.deathMaterial->color);
  EXPECT_EQ(s.totals().knockedOut("Chicken"), 1) << "counted once";
}

TEST(Chicken, ADeadChickenKillsALiveOneItFliesIntoAndBouncesOffAReturningOne) {
  struct Case {
    const char* what;
    bool struckCollidesSolid;
    bool struckDies;
  };
  // The flier kills only a chicken whose striking collider is solid, which is its state during a
  // leap; one on its way back has that collider as a trigger and survives.
  for (Case c : {Case{"leaping, striking collider out", true, true},
                 Case{"returning, striking collider a trigger", false, false}}) {
    BossScene s;
    s.BuildRun();
    Chicken& flying = s.SpawnChicken({0, 0, 6});
    Chicken& struck = s.SpawnChicken({0, 0, 7});
    s.Frames(2);
    flying.death = true;
    flying.rb->SetVelocity({0, 0, 3});
    // Sets the collider by hand to stand for the phase of the attack, which spares the test from
    // playing the loop up to it.
    struck.boxCollider->SetTrigger(!c.struckCollidesSolid);
    Contact contact;
    contact.gameObject = &struck.gameObject();
    // The contact names the body collider in both cases, so the outcome can depend only on the
    // state of the striking collider. It is handed straight to the flier, with no need for the two
    // to meet in the simulation.
    contact.collider = struck.Body();
    contact.rigidbody = struck.rb.get();
    flying.OnContactBegin(contact);
    EXPECT_EQ(struck.death, c.struckDies) << c.what;
    if (c.struckDies) {
      // The struck chicken takes over the flier's speed of 3 along Z, which is how a chain of dead
      // chickens carries on.
      EXPECT_NEAR(struck.rb->velocity().z, 3, 1e-3f) << c.what;
    } else {
      EXPECT_LT(flying.rb->velocity().z, 3) << c.what << ": pushed back off the other";
    }
  }
}

TEST(Chicken, OutOfViewItHasOneMarkerAtTheScreenEdgeFromTheFrameItAppears) {
  BossScene s;
  s.BuildRun();
  Chicken& c = s.SpawnChicken({-3, 0, -4});  // behind the camera, which looks along +Z
  // A single frame, so a marker first drawn mid-screen and moved to the edge later would be
  // caught.
  s.Frames(1);
  ASSERT_EQ(s.waypoint.imgEnemy.size(), 1u);
  auto* rect = s.waypoint.imgEnemy[0]->gameObject().GetComponent<RectTransform>();
  Rect r = rect->screenRect();
  float x = (r.min.x + r.max.x) / 2;
  // At the edge means that the marker's centre is within one marker width of either side of a
  // screen 540 wide: a marker 60 wide must be centred below 60 or above 480.
  EXPECT_TRUE(x < r.size().x || x > 540 - r.size().x) << "at the edge, not mid-screen: " << x;
  s.Frames(3);
  EXPECT_EQ(s.waypoint.imgEnemy.size(), 1u) << "one marker";
  c.death = true;
  s.Frames(1);
  EXPECT_TRUE(s.waypoint.imgEnemy.empty()) << "none for a dead chicken";
}

TEST(Chicken, IsNoMemberOfItsGroup) {
  BossScene s;
  GamePlay& play = s.BuildRun();
  GameObject& group = s.Group();
  UsuallyEnemy& man = *s.Copy("templates/enemies/UsuallyEnemy", {3, 0, 8}, 180, &group.transform())
                           .GetComponent<UsuallyEnemy>();
  man.timeAttack = 100;
  Chicken& chicken = s.SpawnChicken({-3, 0, 8}, &group.transform());
  ObjectGroup& og = BossScene::Count(group);
  // The group has two children but counts one, the man.
  EXPECT_EQ(og.allEnemy, 1);
  play.WaitForKill(&group.transform());
  man.death = true;
  s.Seconds(2);
  EXPECT_TRUE(og.allEnemyIsDead) << "released with the chicken still alive";
  EXPECT_FALSE(chicken.death);
  EXPECT_EQ(play.HeldGroups(), 0);
}

TEST(Chicken, APunchedChickenNeverChargesTheSuperPunchMeterWhileAnEnemyDoes) {
  BossScene s;
  GamePlay& play = s.BuildRun();
  auto& meter = s.superPunch.AddComponent<SuperPunch>();
  meter.settingsProject = MakeSettings({{"deathForSuperPunch", 10}});
  // Close in front of the camera, within the punch's reach.
  Chicken& c = s.SpawnChicken({0, 0, 1.5f});
  UsuallyEnemy& man =
      *s.Copy("templates/enemies/UsuallyEnemy", {4, 0, 8}).GetComponent<UsuallyEnemy>();
  s.Frames(2);
  s.superPunch.SetActive(true);  // the meter hides itself until play begins
  Vec3 eye = s.cam.transform().position();
  // Turns the view down onto a point 0.15 above the chicken's origin, because the punch goes where
  // the camera looks.
  s.cam.transform().SetRotation(
      math::LookRotation(c.transform().position() + Vec3(0, 0.15f, 0) - eye));
  play.Attack();
  ASSERT_TRUE(c.death) << "the punch landed on the chicken";
  s.Seconds(1);
  EXPECT_FLOAT_EQ(meter.currentDeath, 0) << "a chicken is no enemy for the meter";
  EXPECT_EQ(s.totals().knockedOut("Chicken"), 1);

  // The control for the zero above: the same meter does count when an enemy dies, so it was
  // working and passed over the chicken.
  man.death = true;
  s.Frames(2);
  EXPECT_FLOAT_EQ(meter.currentDeath, 1) << "the meter counts an enemy";
}

}  // namespace
}  // namespace fw::game::test
