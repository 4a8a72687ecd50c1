// The normal punch, the fists' blow at the moment of impact: what it does by what lies under
// the centre of the view within reach, and how it counts the enemies of a passing fight.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/CupByEnemy.h"
#include "game/enemies/CupEnemy.h"
#include "game/enemies/EnemyScene.h"
#include "game/player/ImpactFeel.h"

namespace fw::game {

struct GamePlayFightProbe {
  static bool Punch(const GamePlay& g) { return g.punch; }
  static float Reach(const GamePlay& g) { return g.playerAttackDistance; }
};

struct EnemyFaceProbe {
  static bool KnockedOutFace(const EnemyBody& e) {
    auto* mesh = e.skin->GetComponent<SkinnedMeshRenderer>();
    bool grey = mesh->materials.at(size_t(e.idSkin)).color == Color{0.5f, 0.5f, 0.5f, 1};
    return e.crossEyes->activeSelf() && !e.eyes->activeSelf() && grey;
  }
};

namespace test {
namespace {

TEST(NormalPunch, ActsByWhatLiesUnderTheCentreOfTheView) {
  struct Row {
    const char* under;
    /// Puts the thing 2 units ahead of the camera and lets the physics world take it up;
    /// returns the enemy body, if any.
    std::function<EnemyBody*(EnemyScene&, Transform& point)> place;
    bool knocksDown;
    int counted;  // how far the passing fight's count goes down
  };
  auto usual = [](EnemyScene& s, Transform& point) -> EnemyBody* {
    UsuallyEnemy& e = s.Enemy({0, 0, 2});
    e.targetPoint = Ref<Transform>(&point);
    s.world.Frame(EnemyScene::kFrame);
    return &e;
  };
  auto twice = [](int countDeath, bool death, bool deathFull) {
    return [=](EnemyScene& s, Transform& point) -> EnemyBody* {
      DoubleEnemy& e = s.Spawn<DoubleEnemy>({0, 0, 2});
      e.targetPoint = Ref<Transform>(&point);
      s.world.Frame(EnemyScene::kFrame);
      // Down (or dead) as the blow lands; its own next frame would make a ragdoll of it.
      EnemyBodyProbe::CountDeath(e) = countDeath;
      e.death = death;
      e.deathFull = deathFull;
      return &e;
    };
  };
  const Row rows[] = {
      {"a common enemy", usual, true, 1},
      {"a common enemy already down",
       [&usual](EnemyScene& s, Transform& point) -> EnemyBody* {
         EnemyBody* e = usual(s, point);
         e->death = true;  // knocked out by an earlier blow, and counted off then
         return e;
       },
       true, 0},
      {"a double enemy never down before", twice(0, false, false), true, 0},
      {"a knocked-down double enemy", twice(1, true, false), true, 0},
      {"a double enemy that got up again", twice(1, false, false), true, 1},
      {"a double enemy dead for good", twice(1, true, true), true, 0},
      {"a cup thrower",
       [](EnemyScene& s, Transform&) -> EnemyBody* {
         CupEnemy& e = s.Spawn<CupEnemy>({0, 0, 2});
         s.world.Frame(EnemyScene::kFrame);
         return &e;
       },
       false, 0},
      {"a cup",
       [](EnemyScene& s, Transform&) -> EnemyBody* {
         std::vector<DataError> errors;
         GameObject* t = s.assets.LoadTemplate("templates/enemies/Cup", &errors);
         GameObject& cup = s.world.Instantiate(*t, Vec3(0, 1.5f, 1.6f), Quat{1, 0, 0, 0});
         cup.GetComponent<Rigidbody>()->SetUseGravity(false);
         cup.GetComponent<Collider>()->SetTrigger(false);
         s.world.Frame(EnemyScene::kFrame);
         return nullptr;
       },
       false, 0},
      {"nothing within reach",
       [](EnemyScene& s, Transform& point) -> EnemyBody* {
         UsuallyEnemy& e = s.Enemy({0, 0, 6});
         e.targetPoint = Ref<Transform>(&point);
         s.world.Frame(EnemyScene::kFrame);
         return &e;
       },
       false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.under);
    EnemyScene s;
    GamePlay& play = s.BuildRun();
    GameObject& point = s.world.CreateObject("Target");
    EnemyBody* enemy = row.place(s, point.transform());
    bool wasDown = enemy && enemy->death;
    GamePlayProbe::ForKill(play) = 5;
    play.Attack();
    EXPECT_EQ(GamePlayFightProbe::Punch(play), row.knocksDown) << "a hit sets up the next pose";
    EXPECT_EQ(5 - GamePlayProbe::ForKill(play), row.counted);
    if (enemy) {
      EXPECT_EQ(enemy->death, row.knocksDown || wasDown);
      s.world.Frame(EnemyScene::kFrame);
      float speed = enemy->rb ? glm::length(enemy->rb->velocity()) : 0;
      if (row.knocksDown)
        EXPECT_GT(speed, 3.0f) << "thrown forward and up";
      else
        EXPECT_LT(speed, 0.5f);
    }
  }
}

// The blow lands on what lies under the exact centre of the view: an enemy that only a lower
// point of the view sees is not punched, however much of the view it fills.
TEST(NormalPunch, AimsAtTheExactCentreOfTheView) {
  EnemyScene s;
  GamePlay& play = s.BuildRun();
  GameObject& point = s.world.CreateObject("Target");
  UsuallyEnemy& e = s.Enemy({0, 0, 1.6f});
  e.targetPoint = Ref<Transform>(&point.transform());
  s.world.Frame(EnemyScene::kFrame);
  Camera& cam = *s.cam.GetComponent<Camera>();
  IVec2 screen = s.world.screenSize;
  auto hitsEnemy = [&](float screenY) {
    Ray ray = cam.ScreenPointToRay(Vec3(screen.x / 2.0f, screenY, 0));
    RaycastHit hit;
    return Physics::Raycast(s.world, ray.origin, ray.direction, hit,
                            GamePlayFightProbe::Reach(play)) &&
           EnemyBody::Of(hit.transform->gameObject()) == &e;
  };
  // Looks up until the centre passes over the enemy's head, in small steps.
  float pitch = 0;
  while (hitsEnemy(screen.y / 2.0f) && pitch > -60) {
    pitch -= 1;
    s.cam.transform().SetRotation(math::Euler(pitch, 0, 0));
  }
  ASSERT_FALSE(hitsEnemy(screen.y / 2.0f));
  ASSERT_TRUE(hitsEnemy(screen.y * 0.4f)) << "a little lower the view still sees the enemy";
  GamePlayProbe::ForKill(play) = 5;
  play.Attack();
  EXPECT_FALSE(e.death) << "looking over his head at " << pitch << " degrees";
  EXPECT_EQ(GamePlayProbe::ForKill(play), 5);

  // One degree lower the centre is on him, and he goes down.
  s.cam.transform().SetRotation(math::Euler(pitch + 1, 0, 0));
  ASSERT_TRUE(hitsEnemy(screen.y / 2.0f));
  play.Attack();
  EXPECT_TRUE(e.death);
  EXPECT_EQ(GamePlayProbe::ForKill(play), 4);
}

/// The blow's feel on the rig: the sparks to move and the hit pause.
ParticleEmitter& FeelOnRig(EnemyScene& s) {
  GameObject& sparks = s.world.CreateObject("ImpactSparks", &s.cam.transform());
  auto& emitter = sparks.AddComponent<ParticleEmitter>();
  emitter.look = "Sparks";
  emitter.playOnEnable = false;
  s.rig.AddComponent<ImpactFeel>().impact = Ref<ParticleEmitter>(&emitter);
  return emitter;
}

TEST(NormalPunch, TheSparksBurstWhereTheCentreRayMeetsTheBody) {
  struct Row {
    const char* aim;
    float pitch;  // degrees, down positive
    float yaw;
  };
  const Row rows[] = {{"straight ahead", 0, 0}, {"down at the belly", 20, 0}, {"aside", 8, 12}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.aim);
    EnemyScene s;
    ParticleEmitter& sparks = FeelOnRig(s);
    GamePlay& play = s.BuildRun();
    s.look.playerLook = false;
    s.cam.transform().SetLocalEulerAngles({row.pitch, row.yaw, 0});
    Vec3 eye = s.cam.transform().position(), along = s.cam.transform().forward();
    Vec3 ahead = glm::normalize(Vec3(along.x, 0, along.z));
    UsuallyEnemy& e = s.Enemy(Vec3(eye.x, 0, eye.z) + ahead * 1.8f);
    s.world.Frame(EnemyScene::kFrame);
    Bounds body = e.gameObject().GetComponent<Collider>()->bounds();
    play.Attack();
    ASSERT_TRUE(e.death) << "the blow lands";
    Vec3 at = sparks.transform().position();
    Vec3 off = at - eye;
    EXPECT_LT(glm::length(off - along * glm::dot(off, along)), 0.01f) << "on the ray";
    EXPECT_GT(glm::dot(off, along), 0.5f) << "in front of the eye";
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(at[axis], body.center[axis], body.extents[axis] + 0.01f)
          << "on the body, not at its feet (axis " << axis << ")";
    EXPECT_GT(at.y, e.transform().position().y + 0.3f);
  }
}

TEST(NormalPunch, TheHitPauseHoldsTheKnockedOutFace) {
  struct Row {
    const char* struck;
    bool doubleEnemy;
    int countDeath;  // the double enemy's knock-downs before
    bool knockedOutFace;
  };
  const Row rows[] = {
      {"a common enemy", false, 0, true},
      {"a double enemy up again after its first knock-down", true, 1, true},
      {"a double enemy knocked down the first time (only stunned)", true, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.struck);
    EnemyScene s;
    FeelOnRig(s);
    auto& meter = s.superPunch.AddComponent<SuperPunch>();
    meter.settingsProject = MakeSettings({{"deathForSuperPunch", 10}});
    GamePlay& play = s.BuildRun();
    EnemyBody* e = nullptr;
    if (row.doubleEnemy) {
      DoubleEnemy& d = s.Spawn<DoubleEnemy>({0, 0, 2});
      EnemyBodyProbe::CountDeath(d) = row.countDeath;
      e = &d;
    } else {
      e = &s.Enemy({0, 0, 2});
    }
    s.Frames(2);
    s.superPunch.SetActive(true);
    float charge = meter.currentDeath;
    play.Attack();
    ASSERT_TRUE(e->death);
    ASSERT_GT(s.world.time.holdFrames, 0) << "the blow holds the picture";
    EXPECT_EQ(EnemyFaceProbe::KnockedOutFace(*e), row.knockedOutFace) << "on the blow's frame";
    while (s.world.time.holdFrames > 0) {
      s.world.Frame(EnemyScene::kFrame);
      EXPECT_EQ(EnemyFaceProbe::KnockedOutFace(*e), row.knockedOutFace) << "on a frozen frame";
    }
    s.Frames(5);
    if (row.knockedOutFace) {
      EXPECT_TRUE(EnemyFaceProbe::KnockedOutFace(*e)) << "and after, without a flicker back";
      EXPECT_FLOAT_EQ(meter.currentDeath - charge, 1) << "the knock-out counts once on the meter";
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace fw::game
