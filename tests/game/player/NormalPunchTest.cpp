// The normal punch, the fists' blow at the moment of impact: what it does by what lies under
// the centre of the view within reach, and how it counts the enemies of a passing fight.
#include <gtest/gtest.h>

#include <functional>

#include "game/enemies/CupByEnemy.h"
#include "game/enemies/CupEnemy.h"
#include "game/enemies/EnemyScene.h"

namespace fw::game {

struct GamePlayFightProbe {
  static bool Punch(const GamePlay& g) { return g.punch; }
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
      {"a common enemy already down", [&usual](EnemyScene& s, Transform& point) -> EnemyBody* {
         EnemyBody* e = usual(s, point);
         e->death = true;  // knocked out by an earlier blow, and counted off then
         return e;
       }, true, 0},
      {"a double enemy never down before", twice(0, false, false), true, 0},
      {"a knocked-down double enemy", twice(1, true, false), true, 0},
      {"a double enemy that got up again", twice(1, false, false), true, 1},
      {"a double enemy dead for good", twice(1, true, true), true, 0},
      {"a cup thrower", [](EnemyScene& s, Transform&) -> EnemyBody* {
         CupEnemy& e = s.Spawn<CupEnemy>({0, 0, 2});
         s.world.Frame(EnemyScene::kFrame);
         return &e;
       }, false, 0},
      {"a cup", [](EnemyScene& s, Transform&) -> EnemyBody* {
         std::vector<DataError> errors;
         GameObject* t = s.assets.LoadTemplate("templates/enemies/Cup", &errors);
         GameObject& cup = s.world.Instantiate(*t, Vec3(0, 1.5f, 1.6f), Quat{1, 0, 0, 0});
         cup.GetComponent<Rigidbody>()->SetUseGravity(false);
         cup.GetComponent<Collider>()->SetTrigger(false);
         s.world.Frame(EnemyScene::kFrame);
         return nullptr;
       }, false, 0},
      {"nothing within reach", [](EnemyScene& s, Transform& point) -> EnemyBody* {
         UsuallyEnemy& e = s.Enemy({0, 0, 6});
         e.targetPoint = Ref<Transform>(&point);
         s.world.Frame(EnemyScene::kFrame);
         return &e;
       }, false, 0},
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

}  // namespace
}  // namespace test
}  // namespace fw::game
