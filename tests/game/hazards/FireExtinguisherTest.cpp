// The fire extinguisher: what sets it off, the slow motion, who the blast kills and moves.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/hazards/ExplosionPhysicsForce.h"
#include "game/hazards/FireExtinguisher.h"
#include "game/hazards/HazardScene.h"
#include "game/hazards/WallObjects.h"

namespace fw::game::test {
namespace {

// Sets off an extinguisher by a thrown body, by a contact made by hand or by switching on its
// explosion effect, then checks the slow motion, the removal and what the blast does to those
// around it. BlastRoom places the extinguisher and adds the meter with its settings before the run
// is built; the meter's boom flag marks the blast. The Ref `extinguisher` can be asked after the
// object is removed, while the plain references `ext` and `extinguisherObject` hold only until
// then.
struct BlastRoom : HazardScene {
  GameObject& extinguisherObject = Place("Extinguisher", {0, 0, 4});
  Ref<GameObject> extinguisher{&extinguisherObject};
  FireExtinguisher& ext = *extinguisherObject.GetComponent<FireExtinguisher>();
  SuperPunch& meter = superPunch.AddComponent<SuperPunch>();
  BlastRoom() {
    meter.settingsProject = MakeSettings({{"deathForSuperPunch", 10}});
    BuildRun();
  }
  bool Boom() { return meter.boom; }
};

TEST(FireExtinguisher, AThrownBodySetsItOffSlowingTheGameToAFifthForOneAndAHalfRealSeconds) {
  BlastRoom s;
  UsuallyEnemy& e = s.Enemy({0, 0, 2.5f});
  e.timeAttack = 100;
  s.Frames(2);
  s.superPunch.SetActive(true);
  s.Throw(e, {0, 1, 7});
  s.RunUntil([&] { return s.Boom(); }, 1.5);
  ASSERT_TRUE(s.Boom());
  // Both clocks are read at the same moment, because the test compares how far each gets during
  // the slow motion.
  double at = s.world.time.time, realAt = s.world.time.unscaledTime;
  s.Frames(2);
  EXPECT_FLOAT_EQ(s.world.time.timeScale, FireExtinguisher::kSlowMotion);
  EXPECT_TRUE(s.ext.effectExplosion->activeSelf());
  EXPECT_FALSE(s.ext.meshRenderer->enabled());
  EXPECT_EQ(s.SetOff("FireExtinguisher"), 1);
  s.RunUntil([&] { return !s.extinguisher; }, 3);
  ASSERT_FALSE(s.extinguisher) << "removed when the slow motion ends";
  // At a fifth of normal speed 0.3 s of game time lasts 0.3 / 0.2 = 1.5 s in real time, the figure
  // checked next.
  EXPECT_NEAR(s.world.time.time - at, 0.3, 0.05) << "timeSlowMotion of game time";
  // Five times as long really: long enough to watch the bodies fly, and no longer (a full
  // second of game time was five real seconds of a crawl).
  EXPECT_NEAR(s.world.time.unscaledTime - realAt, 1.5, 0.1);
  s.Frames(2);
  EXPECT_FLOAT_EQ(s.world.time.timeScale, 1.0f);
  EXPECT_FALSE(s.meter.boom);
}

TEST(FireExtinguisher, ALooseLimbSetsItOffButAnUntaggedBodyWithoutAJointDoesNot) {
  struct Case {
    const char* what;
    bool limb;
    const char* tag;
    bool setsOff;
  };
  // `tag` "cup": the shipped thrown cup.
  for (Case c : {Case{"the player", false, "Player", false}, Case{"a loose box", false, "", false},
                 Case{"a limb", true, "", true}, Case{"a thrown cup", false, "cup", true}}) {
    SCOPED_TRACE(c.what);
    BlastRoom s;
    UsuallyEnemy& e = s.Enemy({2, 0, 6});
    e.timeAttack = 100;
    // Compared through string_view because == on two const char pointers would compare addresses,
    // not text.
    bool cup = std::string_view(c.tag) == "cup";
    GameObject& other = c.limb ? e.leftArm->gameObject()
                        : cup  ? s.Place("templates/enemies/Cup", {-3, 0, 8})
                               : s.world.CreateObject("thing");
    // The arm and the cup come with their own tag and collider; only the object made from nothing
    // needs them here.
    if (!c.limb && !cup) {
      other.SetTag(c.tag);
      other.AddComponent<BoxCollider>();
    }
    s.Frames(2);
    Contact contact;
    contact.gameObject = &other;
    contact.collider = other.GetComponent<Collider>();
    s.ext.OnContactBegin(contact);
    EXPECT_EQ(s.SetOff("FireExtinguisher"), c.setsOff ? 1 : 0);
    // The same contact again. The total must stay at one for what sets it off and at zero for the
    // rest.
    s.ext.OnContactBegin(contact);
    EXPECT_EQ(s.SetOff("FireExtinguisher"), c.setsOff ? 1 : 0) << "it explodes once";
  }
}

TEST(FireExtinguisher, TheBlastKillsTheEnemyItsRayPassesThroughAndOnlyThrowsTheOneAlone) {
  BlastRoom s;
  // Seen from the blast, `front` stands between it and `behind`; `alone` has nobody around.
  UsuallyEnemy& front = s.Enemy({0, 0, 5.2f});
  // Blast, `front` and this enemy stand in line at x = 0, with z at 4, 5.2 and 6.6, so the ray to
  // this one crosses `front`. `alone` is off to the side, and no ray to another enemy crosses it.
  UsuallyEnemy& behind = s.Enemy({0, 0, 6.6f});
  UsuallyEnemy& alone = s.Enemy({-3, 0, 4});
  GameObject& picture = s.Place("templates/rooms/Picture", {3, 1.6f, 4}, {0, -90, 0});
  for (UsuallyEnemy* e : {&front, &behind, &alone}) e->timeAttack = 100;
  s.Frames(3);
  // Taken after the first frames have run, so that only movement caused by the blast is measured.
  Vec3 aloneAt = alone.transform().position();
  float pictureTop = picture.transform().position().y;
  s.ext.effectExplosion->SetActive(true);  // what the contact does, without a body in the way
  s.Frames(3);
  EXPECT_TRUE(front.death) << "the ray to the one behind passed through it";
  EXPECT_FALSE(alone.death);
  EXPECT_GT(glm::length(alone.rb->velocity()), 0.5f) << "thrown all the same";
  s.Seconds(0.5);
  EXPECT_GT(glm::length(alone.transform().position() - aloneAt), 0.05f);
  EXPECT_TRUE(picture.GetComponent<WallObjects>()->dropped());
  EXPECT_TRUE(picture.GetComponent<Rigidbody>()->useGravity());
  EXPECT_NE(picture.transform().position().y, pictureTop) << "knocked off the wall";
}

TEST(FireExtinguisher, ABlastAfterTheFinishStillEndsItsSlowMotionWithoutTheMeter) {
  BlastRoom s;
  s.superPunch.SetActive(false);  // hidden at the finish
  UsuallyEnemy& e = s.Enemy({0, 0, 2.5f});
  e.timeAttack = 100;
  s.Frames(2);
  s.Throw(e, {0, 1, 7});
  // With the meter hidden, the blast is recognised by the slowed clock and not by Boom().
  s.RunUntil([&] { return s.world.time.timeScale < 1; }, 1.5);
  ASSERT_LT(s.world.time.timeScale, 1);
  s.RunUntil([&] { return !s.extinguisher; }, 2);
  s.Frames(1);
  EXPECT_FALSE(s.extinguisher);
  EXPECT_FLOAT_EQ(s.world.time.timeScale, 1.0f);
}

}  // namespace
}  // namespace fw::game::test
