// Breakables: the glass pane, the inside object, the player-broken object and wall objects.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/hazards/Break.h"
#include "game/hazards/BreakInside.h"
#include "game/hazards/BreakPlayer.h"
#include "game/hazards/HazardScene.h"
#include "game/hazards/WallObjects.h"

namespace fw::game {
// Runs breakable objects inside a HazardScene and checks what a touch does to them: a pane, a
// vase, crates burst by the player and a picture on a wall. Some tests throw a body or a prop and
// let physics bring the contact; others call OnTriggerEnter directly, so that the collider and the
// moment are exact. SetOff reads the run totals, which is how a second break would show.
// BreakProbe hands the pane's use and fly flags to the test that depends on their timing.
struct BreakProbe {
  static bool Use(const Break& b) { return b.use; }
  static bool Fly(const Break& b) { return b.fly; }
};
}  // namespace fw::game

namespace fw::game::test {
namespace {

struct PaneRoom : HazardScene {
  // A window across the way at z = 4, its glass facing the player.
  GameObject& window = Place("templates/rooms/Window", {0, 0, 4});
  // Members are initialised in the order they are declared, so this has to stay below the window
  // it searches. The constructor body then builds the run with the glass already in place.
  Break& pane = *window.GetComponentInChildren<Break>();
  PaneRoom() { BuildRun(); }
  // The pane's object outlives the break, so its renderer, not its existence, tells whether the
  // glass is whole.
  bool Intact() { return pane.gameObject().GetComponent<MeshRenderer>()->enabled(); }
  GameObject& Shards() { return pane.transform().GetChild(0).gameObject(); }

  /// A loose box thrown at the pane.
  Rigidbody& Prop(Vec3 at, Vec3 velocity) {
    GameObject& o = world.CreateObject("box");
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
    auto& body = o.AddComponent<Rigidbody>();
    body.SetVelocity(velocity);
    return body;
  }
};

TEST(Break, APaneShattersOnceWhateverStrikesIt) {
  struct Case {
    const char* what;
    bool body;
  };
  for (Case c : {Case{"a thrown body", true}, Case{"a loose prop", false}}) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh room, because a pane breaks only once.
    PaneRoom s;
    if (c.body) {
      UsuallyEnemy& e = s.Enemy({0, 0, 2.5f});
      e.timeAttack = 100;
      s.Frames(2);
      s.Throw(e, {0, 3, 8});
    } else {
      // From z = 3 at 6 units a second the box needs about 0.17 s to reach the glass at z = 4,
      // well inside the limit of 1.5 s.
      s.Prop({0, 1.6f, 3}, {0, 0, 6});
    }
    // The wait also ends when the 1.5 s are up, so the assertion after it is what tells a break
    // from a timeout.
    s.RunUntil([&] { return !s.Intact(); }, 1.5);
    ASSERT_FALSE(s.Intact());
    EXPECT_TRUE(s.pane.bc->isTrigger()) << "bodies now pass through";
    EXPECT_TRUE(s.Shards().activeSelf());
    EXPECT_GT(s.kit.pieces().alive(), 0) << "shards borrowed from the kit";
    EXPECT_EQ(s.SetOff("Break"), 1);
    // A second body: no sound, nothing changes.
    s.Prop({0.5f, 1.4f, 3}, {0, 0, 6});
    s.Seconds(0.5);
    EXPECT_EQ(s.SetOff("Break"), 1);
    // With the half second already run, at least 3.5 s have passed since the break, which is
    // beyond the 3 s the shards stay out.
    s.Seconds(3);
    EXPECT_EQ(s.kit.pieces().alive(), 0) << "shards go back after 3 s";
    EXPECT_FALSE(s.pane.gameObject().destroying()) << "the pane stays in the level";
  }
}

TEST(Break, APelvisThroughTheBrokenPaneIsLetGoAndWhooshesOnlyAfterTheFirstTenthOfASecond) {
  PaneRoom s;
  // Placed 3 units to the side, so that the box alone breaks the pane and the pelvis meets it only
  // through the calls below.
  UsuallyEnemy& e = s.Enemy({3, 0, 0});
  e.timeAttack = 100;
  s.Frames(2);
  Collider& pelvis = *e.GetRigidbodies[1]->gameObject().GetComponent<Collider>();
  // Guards the index 1 used above: if the order of the bodies changed, the test would stop here
  // instead of trying another limb.
  ASSERT_EQ(pelvis.gameObject().name, "pelvis");
  s.Prop({0, 1.6f, 3}, {0, 0, 6});
  s.RunUntil([&] { return BreakProbe::Use(s.pane); }, 1.5);
  ASSERT_TRUE(BreakProbe::Fly(s.pane));
  s.pane.OnTriggerEnter(pelvis);
  EXPECT_FALSE(Physics::GetIgnoreCollision(pelvis, *s.pane.bc)) << "within the window: kept";
  // Longer than the tenth of a second in the test's name, so the same call now falls outside the
  // window and has the opposite result.
  s.Seconds(0.15);
  s.pane.OnTriggerEnter(pelvis);
  EXPECT_TRUE(Physics::GetIgnoreCollision(pelvis, *s.pane.bc));
  EXPECT_TRUE(Physics::GetIgnoreCollision(pelvis, *s.pane.bcT));
}

TEST(Break, AnInsideObjectShattersOnFirstContactAndIsGoneEightSecondsLater) {
  HazardScene s;
  s.BuildRun();
  GameObject& vase = s.Place("Vase", {0, 0.4f, 4});
  UsuallyEnemy& e = s.Enemy({0, 0, 2.5f});
  e.timeAttack = 100;
  s.Frames(2);
  s.Throw(e, {0, 1, 7});
  // The Ref turns false once the object is destroyed, so it can still be asked at the end, when
  // the plain reference `vase` can no longer be used.
  Ref<GameObject> kept(&vase);
  s.RunUntil([&] { return s.SetOff("BreakInside") > 0; }, 1.5);
  ASSERT_EQ(s.SetOff("BreakInside"), 1);
  EXPECT_FALSE(vase.GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(vase.transform().GetChild(0).gameObject().activeSelf());
  // The two waits bracket the eight seconds: still there at about 7.5 s, gone at about 8.5 s.
  s.Seconds(7.5);
  EXPECT_TRUE(kept);
  s.Seconds(1);
  EXPECT_FALSE(kept);
  EXPECT_EQ(s.SetOff("BreakInside"), 1);
}

TEST(Break, APlayerBrokenObjectBurstsAwayFromThePlayerEachTimeHeEntersIt) {
  HazardScene s;
  s.BuildRun();
  GameObject& crates = s.Place("Crates", {0, 0.5f, 3});
  BreakPlayer& burst = *crates.GetComponent<BreakPlayer>();
  // Nothing moves this object from where it is created, and the crates stand at z = 3, so "away
  // from the player" means +z in the velocity check below.
  GameObject& player = s.world.CreateObject("Player body");
  player.SetTag("Player");
  auto& capsule = player.AddComponent<CapsuleCollider>();
  GameObject& enemy = s.world.CreateObject("Enemy body");
  enemy.SetTag("UsuallyEnemy");
  auto& other = enemy.AddComponent<BoxCollider>();
  s.Frames(1);
  burst.OnTriggerEnter(other);
  EXPECT_EQ(s.SetOff("BreakPlayer"), 0) << "only the player's body";
  burst.OnTriggerEnter(capsule);
  EXPECT_EQ(s.kit.pieces().alive(), 6);
  s.Frames(2);
  // Walks every slot of the pool and skips the idle pieces. Without the count of six above, a
  // burst that borrowed nothing would pass this loop unchecked.
  for (int i = 0; i < s.kit.pieces().capacity(); ++i) {
    GameObject& piece = s.kit.Fragments().GetChild(i).gameObject();
    if (piece.activeSelf()) {
      EXPECT_GT(piece.GetComponent<Rigidbody>()->velocity().z, 0) << "away from the player";
    }
  }
  s.Seconds(1);
  burst.OnTriggerEnter(capsule);
  EXPECT_EQ(s.SetOff("BreakPlayer"), 2) << "no once-only flag";
  Ref<GameObject> kept(&crates);
  // Now 3.5 s after the first burst and 2.5 s after the second, and the crates are gone.
  s.Seconds(2.5);
  EXPECT_FALSE(kept);
}

TEST(Break, WallObjectsDropForEnemyBodiesButNotForChickens) {
  // The shipped kinds, each touching the picture with its main collider.
  struct Case {
    const char* what;  // a template, or none for a plain box tagged as the player
    bool drops;
  };
  for (Case c :
       {Case{"templates/enemies/UsuallyEnemy", true}, Case{"templates/enemies/DoubleEnemy", true},
        Case{"templates/enemies/CupEnemy", true}, Case{"templates/bosses/UsuallyBoss", true},
        Case{"templates/bosses/ChickenBoss", false}, Case{"templates/bosses/Chicken", false},
        Case{nullptr, false}}) {
    SCOPED_TRACE(c.what ? c.what : "the player");
    HazardScene s;
    s.BuildRun();
    GameObject& picture = s.Place("templates/rooms/Picture", {0, 2, 5});
    GameObject* body = nullptr;
    if (c.what) {
      // Set down far from the picture, so the only touch is the one made by hand below.
      body = &s.Place(c.what, {6, 0, -6});
    } else {
      body = &s.world.CreateObject("body");
      body->SetTag("Player");
      body->AddComponent<BoxCollider>();
    }
    Collider* touching = body->GetComponent<Collider>();
    ASSERT_TRUE(touching);
    s.Frames(1);
    float top = picture.transform().position().y;
    picture.GetComponent<WallObjects>()->OnTriggerEnter(*touching);
    // A free fall of 0.6 s covers about 1.8 units at earth gravity, so the half unit asked for
    // below clearly separates a drop from a picture that stayed up.
    s.Seconds(0.6);
    EXPECT_EQ(picture.transform().position().y < top - 0.5f, c.drops);
    EXPECT_EQ(s.SetOff("WallObjects"), c.drops ? 1 : 0);
  }
}

}  // namespace
}  // namespace fw::game::test
