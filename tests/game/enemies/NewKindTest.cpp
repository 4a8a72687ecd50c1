// A kind of enemy that only the tests know, built the way a new kind is added to the game: its
// class states its differences through the body's questions, it registers itself, and its
// template is the shipped common enemy's data under its own type. Nothing of the game names it,
// yet the punch, the fans, the groups and the run totals treat it by its own answers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/TypeInfo.h"
#include "game/RunTotals.h"
#include "game/enemies/EnemyScene.h"
#include "game/enemies/WalkUpEnemy.h"
#include "game/hazards/Vent.h"
#include "game/player/ObjectGroup.h"

namespace fw::game::test {
namespace {

/// Heavy-handed and heavy: the punch throws it twice as far, fans cannot lift it, and a fight
/// does not wait for it to go down.
class Brute final : public WalkUpEnemy {
 public:
  static constexpr const char* TypeName = "Brute";
  static void Describe(TypeBuilder<Brute>& t) { DescribeWalkUp(t); }

  PunchAnswer Punched() const override { return {2, true, false}; }
  bool CaughtByFans() const override { return false; }
  bool CountsInGroups() const override { return false; }
};

struct NewKindScene : EnemyScene {
  GameObject* brute = nullptr;
  NewKindScene() {
    Registry::Default().Add<Brute>();
    // The shipped common enemy, every part of it, under the new kind's type and tag.
    std::ifstream in(EnemyAssetRoot() + "/templates/enemies/UsuallyEnemy.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    for (size_t at; (at = json.find("\"UsuallyEnemy\"")) != std::string::npos;)
      json.replace(at, 14, "\"Brute\"");
    std::vector<DataError> errors;
    brute = assets.LoadTemplateText(json, "Brute.json", errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
  }
  Brute& Place(Vec3 position) {
    if (!brute) throw std::runtime_error("the new kind's template did not load");
    GameObject& o = world.Instantiate(*brute, position, math::Euler(0, 180, 0));
    return *o.GetComponent<Brute>();
  }
};

TEST(NewKind, LoadsFromDataAndIsAnEnemyBodyToEveryone) {
  NewKindScene s;
  s.BuildRun();
  Brute& b = s.Place({0, 0, 4});
  EXPECT_EQ(EnemyBody::Of(b.gameObject()), &b);
  ASSERT_TRUE(b.leftArm);
  EXPECT_EQ(EnemyBody::OwnerOf(b.leftArm->gameObject()), &b) << "its limbs know their body";
}

TEST(NewKind, ThePunchThrowsItByItsOwnAnswerAndItsKnockOutCountsUnderItsName) {
  // The same blow on a common enemy and on the new kind, in rooms alike.
  float speeds[2] = {0, 0};
  for (int kind = 0; kind < 2; ++kind) {
    NewKindScene s;
    GamePlay& play = s.BuildRun();
    EnemyBody& e = kind == 0 ? static_cast<EnemyBody&>(s.Enemy({0, 0, 2}))
                             : static_cast<EnemyBody&>(s.Place({0, 0, 2}));
    s.world.Frame(EnemyScene::kFrame);
    play.Attack();
    ASSERT_TRUE(e.death);
    s.world.Frame(EnemyScene::kFrame);
    speeds[kind] = glm::length(Vec3(e.rb->velocity().x, 0, e.rb->velocity().z));
    if (kind == 1) {
      EXPECT_EQ(RunTotals::Of(s.world).knockedOut("Brute"), 1);
    }
  }
  EXPECT_GT(speeds[0], 1.0f);
  EXPECT_GT(speeds[1], 1.6f * speeds[0]) << "thrown about twice as far";
}

TEST(NewKind, ARunningFanLeavesItWhereItCatchesACommonEnemy) {
  NewKindScene s;
  s.BuildRun(20, 1.5f);
  std::vector<DataError> errors;
  GameObject* fanTemplate = s.assets.LoadTemplate("templates/hazards/Fan", &errors);
  ASSERT_TRUE(fanTemplate);
  Vent& fan =
      *s.world.Instantiate(*fanTemplate, Vec3(0, 0, 6), Quat{1, 0, 0, 0}).GetComponent<Vent>();
  Brute& b = s.Place({0.5f, 0, 6});
  UsuallyEnemy& common = s.Enemy({-0.5f, 0, 6});
  for (WalkUpEnemy* e : {static_cast<WalkUpEnemy*>(&b), static_cast<WalkUpEnemy*>(&common)}) {
    e->timeAttack = 100;
    e->attack = true;
  }
  fan.work = true;
  s.Seconds(0.3);
  EXPECT_TRUE(common.vent);
  EXPECT_FALSE(b.vent);
  EXPECT_TRUE(b.attack);
}

TEST(NewKind, AFightDoesNotWaitForAKindThatDoesNotCountInGroups) {
  NewKindScene s;
  GamePlay& play = s.BuildRun();
  Brute& b = s.Place({1, 0, 8});
  UsuallyEnemy& common = s.Enemy({-1, 0, 8});
  GameObject& g = s.world.CreateObject("Group");
  for (EnemyBody* e : {static_cast<EnemyBody*>(&b), static_cast<EnemyBody*>(&common)})
    e->transform().SetParent(&g.transform(), true);
  g.AddComponent<ObjectGroup>();
  s.world.Frame(EnemyScene::kFrame);
  GamePlayProbe::ForKill(play) = 0;
  play.ForKill(&g.transform());
  EXPECT_EQ(GamePlayProbe::ForKill(play), 1) << "only the common enemy is waited for";
  EXPECT_TRUE(b.attack) << "engaged all the same";
}

}  // namespace
}  // namespace fw::game::test
