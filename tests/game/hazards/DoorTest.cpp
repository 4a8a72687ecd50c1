// The door across the path: the kick, the push away from the player, and when a door is a
// danger to the enemies it touches.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/render/MeshRenderer.h"
#include "game/bosses/BossScene.h"

namespace fw::game::test {
namespace {

/// A door 8 units up the path, across it; the run going.
struct DoorRun {
  // The order of these members is the order of the set-up: the scene, then the audio system, then
  // the run, and only then the door, which is copied into a world already built.
  BossScene s;
  AudioSystem& audio = s.world.AddSystem<AudioSystem>(s.world);
  GamePlay& play = s.BuildRun();
  Door& door = *s.Copy("templates/hazards/Door", {0, 0.8f, 8}, 0).GetComponent<Door>();

  DoorRun() { s.Frames(2); }
  /// Runs until the kick; the game time of it.
  double Kick() {
    play.start = true;
    // Gives the game time at which the wait ended. It does not fail when 5 s pass without a kick,
    // so a test that depends on the kick has to check play.door itself.
    return s.RunUntil([&] { return play.door; }, 5);
  }
  int LegAnim() { return s.leg.GetComponent<Animator>()->GetInteger("IndexAnim"); }
  float LookOff() {
    Transform& cam = s.cam.transform();
    // The angle between the view direction and the line from the camera to the door: 0 when the
    // camera looks straight at the door's position.
    return math::Angle(cam.forward(), door.transform().position() - cam.position());
  }
  /// Where the kicking leg's foot end is drawn, in screen pixels (z: depth in front).
  Vec3 FootOnScreen() {
    Transform& t = s.leg.GetComponentInChildren<MeshRenderer>()->transform();
    Vec3 foot = t.position() + t.forward() * 0.95f;  // the sole, along the model's length
    return s.cam.GetComponent<Camera>()->WorldToScreenPoint(foot);
  }
  /// Degrees the door's leaf leans from upright.
  float Lean() { return math::Angle(door.transform().up(), Vec3(0, 1, 0)); }
};

// Follows one kick through its phases: the run stops at the trigger, the view turns while
// play.door is set, the push comes 0.25 s later, and by 0.35 s after that the leg is hidden and
// the door solid again.
TEST(Door, AKickStopsTheRunAndTurnsTheViewThenTheDoorFliesAwayAndTheRunGoesOn) {
  DoorRun r;
  EXPECT_TRUE(r.door.danger) << "a door not kicked yet is dangerous";
  double kick = r.Kick();
  ASSERT_TRUE(r.play.door);
  // The door stands at z = 8, so the rig should stop at 8 - 1.5 - 0.35 = 6.15, give or take 0.15.
  EXPECT_NEAR(r.s.rig.transform().position().z, 8 - 1.5f - 0.35f, 0.15f) << "at the trigger";
  EXPECT_FALSE(r.s.follower->follow);
  EXPECT_FALSE(r.s.look.playerLook);
  EXPECT_TRUE(r.s.leg.activeSelf());
  EXPECT_EQ(r.LegAnim(), 1);
  EXPECT_EQ(r.audio.played().Count("kick"), 1) << "the kick is heard";
  EXPECT_EQ(r.s.totals().doorsKicked(), 1);
  EXPECT_EQ(r.play.doorTrans.get(), &r.door.transform());

  // Measured at the kick and compared six frames later. The turn is still under way then, so the
  // test asks only for a smaller angle, not for zero.
  float off = r.LookOff();
  r.s.Frames(6);
  EXPECT_LT(r.LookOff(), off) << "the view turns to the door";
  EXPECT_FALSE(r.door.rb->isKinematic());

  // RunUntil returns a point in game time, not the length of the wait, so subtracting the kick's
  // time gives the delay between kick and push, whatever frames ran in between.
  double push = r.s.RunUntil([&] { return !r.play.door; }, 1);
  EXPECT_NEAR(push - kick, 0.25, 0.02);
  EXPECT_TRUE(r.s.follower->follow);
  EXPECT_TRUE(r.s.look.playerLook);
  EXPECT_EQ(r.LegAnim(), 0);
  // Has to be taken before any more frames run, as it describes the leg at the moment of the push.
  Vec3 foot = r.FootOnScreen();
  IVec2 screen = r.s.world.screenSize;
  EXPECT_GT(foot.z, 0) << "the foot is in front of the eye as it lands";
  EXPECT_TRUE(foot.x > 0 && foot.x < screen.x && foot.y > 0 && foot.y < screen.y)
      << "the foot lands inside the view, at " << foot.x << ", " << foot.y;
  EXPECT_EQ(r.audio.played().Count("crash"), 1) << "the door is heard breaking loose";
  Vec3 v = r.door.rb->velocity();
  EXPECT_GT(v.z, 8) << "straight away from the player";
  EXPECT_NEAR(v.x, 0, 0.1f);
  EXPECT_GT(v.y, 0) << "the player stands lower than the door's middle: it flies up as well";
  // A speed of 9 to 11 with z above 8 and hardly any x leaves less than about 7.6 for the upward
  // part, so the flight is mainly forward.
  EXPECT_NEAR(glm::length(v), 10, 1);
  EXPECT_TRUE(r.door.gameObject().GetComponent<BoxCollider>()->isTrigger())
      << "it passes through as it goes";

  r.s.Seconds(0.35);
  EXPECT_FALSE(r.door.gameObject().GetComponent<BoxCollider>()->isTrigger());
  EXPECT_FALSE(r.s.leg.activeSelf());
  // Time for the run to carry the player on past the spot; the counts below must not have moved.
  r.s.Seconds(2);
  EXPECT_EQ(r.s.totals().doorsKicked(), 1) << "walking on through it is no second kick";
  EXPECT_EQ(r.audio.played().Count("kick"), 1);
}

TEST(Door, TheBlowTipsTheDoorOverAwayFromThePlayerAsItFlies) {
  DoorRun r;
  r.Kick();
  r.s.RunUntil([&] { return !r.play.door; }, 1);
  ASSERT_LT(r.Lean(), 1) << "upright until the blow";
  r.s.Seconds(0.3);
  EXPECT_GT(r.Lean(), 30) << "tipping within the first moments of its flight";
  // A point one unit along the door's own up axis. At a lean of 30 degrees it is already sin 30 =
  // 0.5 away sideways from the door's position, and the sign of z shows which way.
  Vec3 top = r.door.transform().position() + r.door.transform().up();
  EXPECT_GT(top.z, r.door.transform().position().z) << "its top falls away from the player";
}

TEST(Door, AGroupEngagedWhileTheDoorFliesKeepsTheRunStopped) {
  DoorRun r;
  GameObject& group = r.s.Group();
  UsuallyEnemy& e = *r.s.Copy("templates/enemies/UsuallyEnemy", {3, 0, 3}, 180, &group.transform())
                         .GetComponent<UsuallyEnemy>();
  e.timeAttack = 100;
  BossScene::Count(group);
  r.Kick();
  // The push comes 0.25 s after the kick, so at 0.1 s the group is engaged while the kick is still
  // in progress, before anything would restart the run.
  r.s.Seconds(0.1);
  r.play.WaitForKill(&group.transform());
  // Long enough to take in both the push and the end of the door's flight, the two moments that
  // restart the run when no group is waiting.
  r.s.Seconds(1);
  EXPECT_FALSE(r.s.follower->follow) << "neither the push nor the door's end restarts it";
  e.death = true;
  r.s.Seconds(2.5);
  EXPECT_TRUE(r.s.follower->follow) << "the group's release does";
}

TEST(Door, IsDangerousUntilItLiesStillTippedOverAfterTheKick) {
  struct Case {
    const char* what;
    bool kickedLongAgo;
    Vec3 euler;
    Vec3 velocity;
    bool danger;
  };
  // The second row meets all three conditions for a harmless door: kicked long ago, tipped over
  // and still. Each of the other rows breaks exactly one of them and so stays dangerous.
  const Case cases[] = {
      {"not kicked", false, {90, 0, 0}, {0, 0, 0}, true},
      {"still on its side", true, {90, 0, 0}, {0, 0, 0}, false},
      {"still, upright, turned about the vertical", true, {0, 35, 0}, {0, 0, 0}, true},
      {"on its side but sliding", true, {90, 0, 0}, {0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    BossScene s;
    s.BuildRun();
    Door& door = *s.Copy("templates/hazards/Door", {0, 3, 8}, 0).GetComponent<Door>();
    door.transform().SetRotation(math::Euler(c.euler));
    door.rb->SetKinematic(false);
    // The door hangs at y = 3. With gravity on it would pick up speed, and the rows meant to be
    // still would be moving.
    door.rb->SetUseGravity(false);
    if (c.kickedLongAgo) DoorProbe::Settle(door);
    s.Frames(1);
    door.rb->SetVelocity(c.velocity);
    // The velocity is set after the first frame, so a further one is needed for the door to judge
    // it.
    s.Frames(1);
    EXPECT_EQ(door.danger, c.danger) << c.what;
  }
}

TEST(Door, AFlyingDoorKnocksOutTheEnemyItStrikes) {
  DoorRun r;
  UsuallyEnemy& e =
      *r.s.Copy("templates/enemies/UsuallyEnemy", {0, 0, 13}).GetComponent<UsuallyEnemy>();
  r.s.Frames(2);
  r.Kick();
  // The enemy stands 5 units behind the door. At about 10 units a second that is half a second of
  // flight after the 0.25 s before the push, well within 2 s.
  r.s.RunUntil([&] { return e.death; }, 2);
  EXPECT_TRUE(e.death);
}

TEST(Door, ADoorLyingStillOnItsSideKnocksNobodyOut) {
  BossScene s;
  s.BuildRun();
  Door& door = *s.Copy("templates/hazards/Door", {0, 0.3f, 8}, 0).GetComponent<Door>();
  door.transform().SetRotation(math::Euler(90, 0, 0));
  door.rb->SetKinematic(false);
  DoorProbe::Settle(door);
  s.RunUntil([&] { return !door.danger; }, 6);
  ASSERT_FALSE(door.danger);
  // Held where it lies, so the body landing on it cannot stir it.
  door.rb->SetKinematic(true);
  UsuallyEnemy& e =
      *s.Copy("templates/enemies/UsuallyEnemy", {0, 0.6f, 8}).GetComponent<UsuallyEnemy>();
  s.Seconds(1.5);
  EXPECT_FALSE(e.death);
  // The body starts at 0.6, right above a door placed at 0.3, so a height under 0.2 means that it
  // went through the door instead of resting on it.
  EXPECT_LT(e.transform().position().y, 0.2f) << "let through to the floor";
}

// What a touch of the door does to an enemy: a door that is a danger knocks him out; a harmless
// one lets him through but stops him where he stands; a body already down flies on.
TEST(Door, ATouchKnocksOutOnlyByADangerousDoorAndStopsALiveEnemy) {
  struct Row {
    const char* what;
    bool dangerous;
    bool down;
    bool knockedOut;
    bool stopped;
  };
  const Row rows[] = {
      {"a dangerous door, a live enemy", true, false, true, true},
      {"a settled door, a live enemy", false, false, false, true},
      {"a settled door, a body already down", false, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BossScene s;
    s.BuildRun();
    Door& door = *s.Copy("templates/hazards/Door", {0, 0.8f, 8}, 0).GetComponent<Door>();
    UsuallyEnemy& e =
        *s.Copy("templates/enemies/UsuallyEnemy", {0, 0, 6}).GetComponent<UsuallyEnemy>();
    s.Frames(2);
    // Set after the frames have run, and no frame follows before the contact, so the door has no
    // chance to work out its own value over this one.
    door.danger = row.dangerous;
    e.death = row.down;
    e.rb->SetKinematic(false);
    e.rb->SetVelocity({0, 0, 2});
    Contact contact;
    contact.gameObject = &door.gameObject();
    contact.collider = door.gameObject().GetComponent<Collider>();
    contact.rigidbody = door.rb.get();
    e.OnContactBegin(contact);
    // For the body already down this says only that death stays set, as the row itself put it
    // there.
    EXPECT_EQ(e.death, row.knockedOut);
    // The body moves at 2 before the touch, so the tiny limit separates a full stop from any
    // motion left over.
    EXPECT_EQ(glm::length(e.rb->velocity()) < 1e-4f, row.stopped) << glm::length(e.rb->velocity());
  }
}

}  // namespace
}  // namespace fw::game::test
