// The shared enemy body on the common enemy's template: the ragdoll switch, the markers as the
// view changes, knock-on between bodies, floors and walls.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/RagdollJoint.h"
#include "game/enemies/CupEnemy.h"
#include "game/enemies/EnemyScene.h"

namespace fw::game::test {
namespace {

/// Knocks `e` out and throws it with `velocity`, as the punch does at the hit.
void ThrowDown(UsuallyEnemy& e, const Vec3& velocity) {
  e.death = true;
  e.rb->AddForce(velocity, ForceMode::VelocityChange);
  e.RigidbodyIsKinematicOff();
}

TEST(EnemyBody, RunsTheRagdollSwitchOncePerKnockOut) {
  EnemyScene s;
  s.BuildRun();
  auto& meter = s.superPunch.AddComponent<SuperPunch>();
  meter.settingsProject = MakeSettings({{"deathForSuperPunch", 10}});
  UsuallyEnemy& e = s.Enemy({0, 0, 6});
  BoxCollider& box = *EnemyBodyProbe::Box(e);
  Vec3 size = box.size();
  s.Frames(2);
  s.superPunch.SetActive(true);  // the meter hides itself until play begins
  ASSERT_GE(e.GetRigidbodies.size(), 12u) << "main body and the eleven bones";
  EXPECT_EQ(&e.GetRigidbodies[1]->gameObject(),
            e.transform().Find("pelvis") ? &e.transform().Find("pelvis")->gameObject() : nullptr);
  for (size_t i = 1; i < e.GetRigidbodies.size(); ++i)
    EXPECT_TRUE(e.GetRigidbodies[i]->isKinematic()) << "bones are held while alive";
  ASSERT_TRUE(e.crossEyes && e.eyes);
  EXPECT_TRUE(e.eyes->activeSelf());

  e.death = true;
  s.Frames(1);
  EXPECT_TRUE(EnemyBodyProbe::Rag(e));
  EXPECT_FLOAT_EQ(meter.currentDeath, 1.0f);
  EXPECT_TRUE(e.crossEyes->activeSelf());
  EXPECT_FALSE(e.eyes->activeSelf());
  e.death = true;  // a second write while down
  s.Seconds(0.3);
  EXPECT_FLOAT_EQ(meter.currentDeath, 1.0f) << "the switch ran once";
  for (size_t i = 1; i < e.GetRigidbodies.size(); ++i)
    EXPECT_FALSE(e.GetRigidbodies[i]->isKinematic()) << "bones released";
  EXPECT_FALSE(e.rb->freezeRotation());
  // Halved by OnRag and divided by three by the delayed release: a sixth of the set size.
  EXPECT_NEAR(box.size().y, size.y / 6, 1e-4);
  EXPECT_NEAR(box.size().x, size.x / 6, 1e-4);
}

TEST(EnemyBody, ShowsOneMarkerWhileEngagedAndOutOfView) {
  EnemyScene s;
  s.BuildRun();
  UsuallyEnemy& e = s.Enemy({0, 0, -8});  // behind the camera, which looks along +Z
  e.timeAttack = 100;                     // stays where it is
  s.Frames(2);
  EXPECT_TRUE(s.waypoint.imgEnemy.empty()) << "not engaged: no marker";

  e.attack = true;
  s.Frames(3);
  ASSERT_EQ(s.waypoint.imgEnemy.size(), 1u);
  EXPECT_EQ(s.waypoint.transEnemy[0].get(), &e.transform());
  GameObject* marker = EnemyBodyProbe::Marker(e);
  ASSERT_TRUE(marker);
  EXPECT_NE(marker->name.find("WarningEnemy"), std::string::npos);
  // Behind and straight back: the marker sits on a screen edge, never off screen.
  Rect r = marker->GetComponent<RectTransform>()->screenRect();
  EXPECT_GE(r.min.x, -0.5f);
  EXPECT_LE(r.max.x, 540.5f);

  s.cam.transform().SetRotation(math::Euler(0, 180, 0));  // turn round to face it
  s.Frames(2);
  EXPECT_TRUE(s.waypoint.imgEnemy.empty());
  EXPECT_FALSE(EnemyBodyProbe::CreateMsg(e));

  s.cam.transform().SetRotation(math::Euler(0, 0, 0));  // and away again
  s.Frames(2);
  EXPECT_EQ(s.waypoint.imgEnemy.size(), 1u) << "a new marker";

  e.otherOG = true;  // the player moved on to another group
  s.Frames(2);
  EXPECT_TRUE(s.waypoint.imgEnemy.empty());
}

TEST(EnemyBody, LosesItsMarkerWhenKnockedOutOffScreenAndNeverGetsOneDead) {
  EnemyScene s;
  s.BuildRun();
  UsuallyEnemy& shown = s.Enemy({3, 0, -8});
  UsuallyEnemy& dead = s.Enemy({-3, 0, -8});
  shown.timeAttack = dead.timeAttack = 100;
  dead.death = true;
  shown.attack = dead.attack = true;
  s.Frames(3);
  ASSERT_EQ(s.waypoint.imgEnemy.size(), 1u);
  EXPECT_EQ(s.waypoint.transEnemy[0].get(), &shown.transform());
  shown.death = true;
  s.Frames(1);
  EXPECT_TRUE(s.waypoint.imgEnemy.empty());
  EXPECT_FALSE(EnemyBodyProbe::Marker(shown));
}

TEST(EnemyBody, APunchedBodyTipsOverBackwardsFromTheBlowOn) {
  // Thrown as the punch throws it (away from the player at the origin, and up), the body must
  // not fly upright like a statue: ten frames on, its head already lies back past its pelvis.
  struct Row {
    const char* how;
    Vec3 throwVelocity;
    float minLean;  // degrees back from upright after ten frames
  };
  const Row rows[] = {
      {"a punch straight ahead", {0, 3, 8}, 20},
      {"a punch to the side", {8, 3, 0}, 20},
      {"a super punch's throw", {0, 10, 60}, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    EnemyScene s;
    s.BuildRun();
    UsuallyEnemy& e = s.Enemy({0, 0, 3});
    s.Frames(2);
    ThrowDown(e, row.throwVelocity);
    Transform* pelvis = e.transform().Find("pelvis");
    Transform* head = e.headTrans.get();
    ASSERT_TRUE(pelvis && head);
    s.Frames(10);
    Vec3 up = head->position() - pelvis->position();
    Vec3 away = glm::normalize(Vec3(row.throwVelocity.x, 0, row.throwVelocity.z));
    float lean = glm::degrees(std::atan2(glm::dot(up, away), up.y));
    EXPECT_GT(lean, row.minLean) << "the head leans back from the blow";
  }
}

TEST(EnemyBody, AKnockedOutBodyThudsOnceWhenItLandsHard) {
  struct Row {
    const char* how;
    Vec3 throwVelocity;
    int thuds;
  };
  const Row rows[] = {
      {"thrown up and back", {0, 6, 8}, 1},
      {"knocked down where it stands", {0, 0, 0}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    EnemyScene s;
    auto& audio = s.world.AddSystem<AudioSystem>(s.world);
    s.BuildRun();
    UsuallyEnemy& e = s.Enemy({0, 0, 3});
    s.Frames(2);
    ThrowDown(e, row.throwVelocity);
    s.Seconds(3);
    EXPECT_EQ(audio.played().Count("thud"), row.thuds) << "one fall, however it bounces";
  }
}

TEST(EnemyBody, AFlyingDeadBodyKnocksDownTheEnemyItStrikes) {
  EnemyScene s;
  s.BuildRun();
  UsuallyEnemy& flying = s.Enemy({0, 0, 5});
  UsuallyEnemy& struck = s.Enemy({0, 0, 8});
  s.Frames(2);
  ThrowDown(flying, {0, 3, 12});
  double t = s.RunUntil([&] { return struck.death; }, 2.0);
  EXPECT_TRUE(struck.death) << "knocked down after " << t << " s";
  s.Seconds(3);
  EXPECT_TRUE(EnemyBodyProbe::Rag(struck));
}

TEST(EnemyBody, ADeadBodyLyingOnAFloorKnocksNobodyDown) {
  EnemyScene s;
  s.BuildRun();
  UsuallyEnemy& lying = s.Enemy({0, 0, 6});
  s.Frames(2);
  lying.death = true;
  s.Seconds(3);
  ASSERT_TRUE(lying.floor) << "the body rests on the floor named with Cube";
  // A live enemy walks through the heap.
  UsuallyEnemy& walker = s.Enemy({0, 0, 9});
  walker.timeAttack = 0;
  walker.speed = 3;
  walker.attack = true;
  s.Seconds(2.5);
  EXPECT_FALSE(walker.death);
}

TEST(EnemyBody, ADeadBodyStopsAtAWall) {
  EnemyScene s;
  s.BuildRun();
  GameObject& wall = s.world.CreateObject("Back wall");
  wall.transform().SetPosition({0, 1.5f, 9});
  wall.AddComponent<BoxCollider>().SetSize({10, 3, 0.4f});
  UsuallyEnemy& e = s.Enemy({0, 0, 6});
  s.Frames(2);
  ThrowDown(e, {0, 2, 14});
  s.Seconds(1.0);
  EXPECT_LT(e.rb->position().z, 9.0f) << "it never passes the wall";
  EXPECT_LT(e.rb->velocity().z, 1.0f) << "stopped where it hit";
}

/// Knocks `e` out for good and throws it with `velocity`, as a punch or the super punch does.
void KnockOutAndThrow(EnemyBody& e, const Vec3& velocity) {
  e.KnockOutForGood();
  e.rb->AddForce(velocity, ForceMode::VelocityChange);
  e.RigidbodyIsKinematicOff();
}

/// The lowest point of a body's collider above the floor (whose top is at 0).
float Lowest(const Rigidbody& body) {
  const Collider* c = body.gameObject().GetComponent<Collider>();
  return c ? c->bounds().Min().y : 0;
}

/// Whether every bone of the enemy lies frozen at rest. (The main body's collider, shrunk at the
/// knock-out, shows nothing: it may roll on alone.)
bool AtRest(const EnemyScene& s, const EnemyBody& e) {
  for (size_t i = 1; i < e.GetRigidbodies.size(); ++i)
    if (e.GetRigidbodies[i] && !s.physics.frozen(*e.GetRigidbodies[i])) return false;
  return true;
}

TEST(EnemyBody, EveryBodyLayoutLandsComesToRestWithinTwoSecondsAndLiesFlat) {
  // Each kind's shipped template, thrown as the blows throw bodies: it lands, lies still
  // (frozen) within two seconds of landing, with every limb on the floor and nothing left
  // standing or held up in the air.
  struct Throw {
    const char* how;
    Vec3 velocity;
  };
  const Throw throws[] = {
      {"a punch straight ahead", {0, 3, 8}},
      {"a punch to the side", {8, 3, 0}},
      {"a super punch's throw", {0, 5, 10}},
      {"knocked down where it stands", {0, 0, 0}},
  };
  const char* kinds[] = {"UsuallyEnemy", "DoubleEnemy", "CupEnemy"};
  constexpr float kOnTheFloor = 0.06f;  // m: a limb's lowest point at most this high
  for (const char* kind : kinds)
    for (const Throw& t : throws) {
      SCOPED_TRACE(std::string(kind) + ", " + t.how);
      EnemyScene s;
      s.BuildRun();
      EnemyBody* e = nullptr;
      if (std::string(kind) == "DoubleEnemy")
        e = &s.Spawn<DoubleEnemy>({0, 0, 3});
      else if (std::string(kind) == "CupEnemy")
        e = &s.Spawn<CupEnemy>({0, 0, 3});
      else
        e = &s.Spawn<UsuallyEnemy>({0, 0, 3});
      s.Frames(2);
      KnockOutAndThrow(*e, t.velocity);
      // Landed: the pelvis (the ragdoll's root) is down on the floor.
      Rigidbody& pelvis = *e->GetRigidbodies.at(1);
      double blow = s.world.time.time;
      double landed = s.RunUntil([&] { return Lowest(pelvis) < 0.1f; }, 5);
      double rested = s.RunUntil([&] { return AtRest(s, *e); }, 5) - landed;
      EXPECT_TRUE(AtRest(s, *e)) << "still moving " << rested << " s after landing";
      EXPECT_LE(rested, 2.0) << "landed " << landed - blow << " s after the blow";
      // Lying flat: the limbs (every bone but the pelvis, spine and head) reach the floor.
      for (size_t i = 1; i < e->GetRigidbodies.size(); ++i) {
        Rigidbody* b = e->GetRigidbodies[i].get();
        if (!b) continue;
        const std::string& name = b->gameObject().name;
        if (name == "pelvis" || name == "spine" || name == "head") {
          EXPECT_LT(Lowest(*b), 0.25f) << name << ": nothing is left standing";
          continue;
        }
        EXPECT_LT(Lowest(*b), kOnTheFloor) << name << " is held up off the floor";
      }
    }
}

}  // namespace
}  // namespace fw::game::test
