// A hazard that only the tests know, built the way a new hazard is added to the game: it
// derives from the hazards' base, registers itself and comes from data. Nothing of the game
// names it, yet the autopilot's knock-out lines see it while it is armed, and what it does to a
// body is the body's own answer.
#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemies/DoubleEnemy.h"
#include "game/hazards/Hazard.h"
#include "game/hazards/HazardKit.h"
#include "game/hazards/HazardLines.h"
#include "game/hazards/HazardScene.h"

namespace fw::game::test {
namespace {

/// A bed of spikes: the first knocked-out body to fall on it stays down for good, and blunts it.
class Spikes final : public Hazard {
 public:
  static constexpr const char* TypeName = "Spikes";
  bool blunt = false;
  static void Describe(TypeBuilder<Spikes>& t) { t.Field("blunt", &Spikes::blunt); }

  bool Armed() const override { return !blunt; }
  void OnTriggerEnter(Collider& other) override {
    EnemyBody* body = EnemyBody::OwnerOf(other.gameObject());
    if (blunt || !body || !body->death) return;
    body->KnockOutForGood();
    blunt = true;
    hazards::SetOff(world(), TypeName);
  }
};

constexpr const char* kSpikes = R"({"object": {"name": "Spikes", "components": [
  {"type": "Spikes"},
  {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [3, 1, 1.5]}}]}})";

struct SpikeRoom : HazardScene {
  Spikes* spikes = nullptr;
  SpikeRoom() {
    Registry::Default().Add<Spikes>();
    std::vector<DataError> errors;
    GameObject* t = assets.LoadTemplateText(kSpikes, "Spikes.json", errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    if (!t) throw std::runtime_error("the spikes did not load");
    spikes = world.Instantiate(*t, Vec3(0, 0.5f, 5), Quat{1, 0, 0, 0}).GetComponent<Spikes>();
    BuildRun();
  }
};

TEST(NewHazard, AKnockOutLineSeesItOnlyWhileItIsArmed) {
  SpikeRoom s;
  s.Frames(1);
  struct Line {
    const char* what;
    Vec3 from, direction;
    bool meets;
  };
  for (const Line& l : {Line{"straight at it", {0, 1, 0}, {0, 0, 1}, true},
                        Line{"away from it", {0, 1, 0}, {0, 0, -1}, false},
                        Line{"past it", {0, 1, 0}, {1, 0, 0}, false}}) {
    SCOPED_TRACE(l.what);
    EXPECT_EQ(hazards::KnockOutLineMeetsHazard(s.world, l.from, l.direction), l.meets);
  }
  s.spikes->blunt = true;
  EXPECT_FALSE(hazards::KnockOutLineMeetsHazard(s.world, {0, 1, 0}, {0, 0, 1}));
}

TEST(NewHazard, ABodyThrownOntoItStaysDownForGoodAndItCountsOnce) {
  SpikeRoom s;
  DoubleEnemy& e = s.Spawn<DoubleEnemy>({0, 0, 2.5f});
  e.timeAttack = 100;
  s.Frames(2);
  s.Throw(e, {0, 2, 6});
  s.RunUntil([&] { return s.spikes->blunt; }, 2);
  EXPECT_TRUE(s.spikes->blunt);
  EXPECT_TRUE(e.deathFull) << "a double enemy that would have got up stays down";
  EXPECT_EQ(s.SetOff("Spikes"), 1);
  s.Seconds(3);
  EXPECT_TRUE(e.death) << "it never got up";
  EXPECT_EQ(s.SetOff("Spikes"), 1);
}

}  // namespace
}  // namespace fw::game::test
