// The frame loop: handler order, creation inside handlers, deferred destruction, references.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "tests/engine/core/Probe.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

// Drives a World one frame at a time and checks which handlers ran and in what order. Probe
// components write to the shared journal, while small components declared inside a test count
// calls, throw or destroy things. Many tests run a first frame to get components started and then
// clear the journal, so that the comparison covers a single frame. SetUp clears the journal
// because it is shared between tests, and the log is kept quiet while a test runs.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    Log::SetQuiet(true);
  }
  void TearDown() override { Log::SetQuiet(false); }
  World world;
};

TEST_F(WorldTest, AFrameRunsPhysicsStepsThenStartsThenFrames) {
  world.time.fixedDeltaTime = 1.0f / 60;
  auto& o = world.CreateObject("a");
  o.AddComponent<Probe>().label = "a";
  EXPECT_EQ(Journal(), (Strings{"p.create", "p.enable"}));  // label set after creation
  Journal().clear();
  world.Frame(1.0f / 60);
  // Not started during the first physics step: a component steps only once started.
  EXPECT_EQ(Journal(), (Strings{"a.start", "a.frame"}));
  Journal().clear();
  world.Frame(1.0f / 60);
  EXPECT_EQ(Journal(), (Strings{"a.step", "a.frame"}));
}

// A call due in a frame runs once every component has had that frame: what the handlers set
// this frame is what the call sees.
TEST_F(WorldTest, CallsDueInAFrameRunAfterEveryFrameHandlerOfIt) {
  world.time.fixedDeltaTime = 1.0f / 60;
  auto& a = world.CreateObject("a").AddComponent<Probe>();
  a.label = "a";
  world.CreateObject("b").AddComponent<Probe>().label = "b";
  world.Frame(1.0f / 60);
  a.Invoke("Tick", 0.05f);
  for (int i = 0; i < 10 && a.ticks == 0; ++i) {
    Journal().clear();
    world.Frame(1.0f / 60);
  }
  ASSERT_EQ(a.ticks, 1);
  EXPECT_EQ(Journal(), (Strings{"a.step", "b.step", "a.frame", "b.frame", "a.tick"}));
}

TEST_F(WorldTest, HandlersRunInCreationOrderAndNewcomersWaitForTheNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void OnFrame() override {
      // Written on every frame, also after the spawning is done, so the journal shows this
      // component's place among the others.
      Journal().push_back("spawner.frame");
      if (done) return;
      done = true;
      world().CreateObject("late").AddComponent<Probe>().label = "late";
    }
  };
  world.CreateObject("s").AddComponent<Spawner>();
  world.CreateObject("b").AddComponent<Probe>().label = "b";
  world.Frame(1.0f / 60);
  Journal().clear();
  world.Frame(1.0f / 60);
  // "late" was created during the first frame, so it starts in this one. The physics steps come
  // before the starts, which is why b steps and late does not.
  EXPECT_EQ(Journal(), (Strings{"b.step", "late.start", "spawner.frame", "b.frame", "late.frame"}));
}

TEST_F(WorldTest, DestroyWaitsForTheEndOfTheFrameAndEmptiesEveryReference) {
  auto& o = world.CreateObject("victim");
  auto& p = o.AddComponent<Probe>();
  Ref<GameObject> ro(&o);
  Ref<Probe> rp(&p);
  Ref<Transform> rt(&o.transform());
  // Lets the probe start first, so the destruction below concerns a component that is fully
  // running.
  world.Frame(1.0f / 60);
  world.Destroy(o);
  EXPECT_TRUE(ro);  // still there until the frame ends
  world.Frame(1.0f / 60);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rt);
  EXPECT_EQ(rp.get(), nullptr);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(WorldTest, DestroyingInsideAHandlerLetsTheRestOfTheFrameRun) {
  struct Killer : Component {
    Ref<GameObject> victim;
    bool armed = false;
    void OnFrame() override {
      if (armed && victim) world().DestroyImmediate(*victim);
    }
  };
  auto& v = world.CreateObject("v");
  v.AddComponent<Probe>().label = "v";
  auto& k = world.CreateObject("k").AddComponent<Killer>();
  k.victim = Ref<GameObject>(&v);
  world.CreateObject("w").AddComponent<Probe>().label = "w";
  world.Frame(1.0f / 60);
  k.armed = true;
  Journal().clear();
  world.Frame(1.0f / 60);
  EXPECT_EQ(Journal(),
            (Strings{"v.step", "w.step", "v.frame", "v.disable", "v.destroyed", "w.frame"}));
  world.Frame(1.0f / 60);
}

TEST_F(WorldTest, DeactivatingStopsHandlersAndFirstActivationCreates) {
  auto& parent = world.CreateObject("parent");
  parent.SetActive(false);
  auto& child = world.CreateObject("child", &parent.transform());
  child.AddComponent<Probe>().label = "c";
  EXPECT_TRUE(Journal().empty());  // never active yet: no creation handler
  world.Frame(1.0f / 60);
  EXPECT_TRUE(Journal().empty());
  parent.SetActive(true);
  // Activation runs create and enable at once, without waiting for a frame; the start comes with
  // the next Frame.
  EXPECT_EQ(Journal(), (Strings{"c.create", "c.enable"}));
  world.Frame(1.0f / 60);
  parent.SetActive(false);
  // Cleared after the deactivation, so its disable line does not count against the empty journal
  // expected next.
  Journal().clear();
  world.Frame(1.0f / 60);
  EXPECT_TRUE(Journal().empty());
  parent.SetActive(true);
  EXPECT_EQ(Journal(), (Strings{"c.enable"}));  // created and started once only
}

TEST_F(WorldTest, FindWithTagReturnsOnlyActiveObjects) {
  auto& a = world.CreateObject("a");
  a.SetTag("Enemy");
  auto& b = world.CreateObject("b");
  b.SetTag("Enemy");
  EXPECT_EQ(world.FindWithTag("Enemy"), &a);
  a.SetActive(false);
  // The inactive a still carries the tag and is passed over in favour of b.
  EXPECT_EQ(world.FindWithTag("Enemy"), &b);
  b.SetTag("Other");
  EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(world.FindAllWithTag("Other").size(), 1u);
}

TEST_F(WorldTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void OnFrame() override { throw std::out_of_range("index 3 of 2"); }
  };
  world.CreateObject("t").AddComponent<Thrower>();
  world.CreateObject("p").AddComponent<Probe>().label = "after";
  LogCapture log;
  world.Frame(1.0f / 60);
  ASSERT_EQ(log.warnings().size(), 1u);
  EXPECT_NE(log.warnings()[0].find("OnFrame of Thrower on 't'"), std::string::npos);
  EXPECT_NE(log.warnings()[0].find("index 3 of 2"), std::string::npos);
  // The thrower was created first, so this line proves that the frame went on to the next
  // component.
  EXPECT_EQ(Journal().back(), "after.frame");
}

TEST_F(WorldTest, AComponentWhoseSetUpThrowsIsSwitchedOffAndNeverRunsHalfBuilt) {
  // Set-up that fails part way leaves `skin` empty; every later handler would read it.
  struct HalfBuilt : Component {
    int failIn = 0;  // 0 create, 1 enable, 2 start
    int* skin = nullptr;
    int calls = 0;
    void OnCreate() override { Fail(0); }
    void OnEnable() override { Fail(1); }
    void OnStart() override { Fail(2); }
    void OnFrame() override { calls += *skin; }
    void OnLateFrame() override { calls += *skin; }
    // Throws at the chosen stage. `skin` is set only when the start gets through, so a frame
    // handler that runs after any failed stage would follow a null pointer.
    void Fail(int where) {
      if (where == failIn) throw std::out_of_range("material 99 of 8");
      if (where == 2) skin = &calls;
    }
  };
  for (int failIn : {0, 1, 2}) {
    SCOPED_TRACE(failIn);
    World w;
    auto& o = w.CreateObject("enemy");
    // On an active object AddComponent would run OnCreate at once, before failIn is set. Keeping
    // the object off delays the set-up until SetActive(true).
    o.SetActive(false);
    auto& c = o.AddComponent<HalfBuilt>();
    c.failIn = failIn;
    LogCapture log;
    o.SetActive(true);
    // Creation and enabling fail inside SetActive, but the start fails only in the first of these
    // frames.
    for (int i = 0; i < 3; ++i) w.Frame(1.0f / 60);
    EXPECT_TRUE(c.failed());
    EXPECT_FALSE(c.enabled());
    c.SetEnabled(true);  // stays off: turning it on again would run it half built
    w.Frame(1.0f / 60);
    EXPECT_FALSE(c.enabled());
    EXPECT_EQ(c.calls, 0);
    bool reported = false;
    for (auto& line : log.warnings())
      reported = reported || line.find("HalfBuilt on 'enemy' is switched off") != std::string::npos;
    EXPECT_TRUE(reported);
  }
}

TEST_F(WorldTest, TimeStandingStillRunsNoPhysicsStepAndNeverHangs) {
  auto& p = world.CreateObject("p").AddComponent<Probe>();
  p.label = "p";
  world.Frame(1.0f / 60);
  world.time.timeScale = 0;
  // A loop that takes off one step at a time would never end with a step of 0.
  world.time.fixedDeltaTime = 0;  // the game sets the step to the frame step, 0 here
  Journal().clear();
  for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60);
  // Physics stands still, but the frame handlers still run once per frame, with a deltaTime of 0.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "p.step"), 0);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "p.frame"), 10);
  EXPECT_DOUBLE_EQ(world.time.deltaTime, 0.0);
}

TEST_F(WorldTest, PhysicsStepsFollowScaledTimeUpToTheCap) {
  struct Counter : Component {
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
  };
  auto& c = world.CreateObject("c").AddComponent<Counter>();
  world.Frame(0.0f);  // start
  struct Case {
    float scale, fixed, frame;
    int steps;
  };
  for (Case k : {Case{1, 1.0f / 60, 1.0f / 60, 1}, Case{1, 0.02f, 0.1f, 5},
                 Case{0.5f, 0.02f, 0.08f, 2}, Case{1, 0.001f, 0.25f, 8}}) {
    c.steps = 0;
    world.time.timeScale = k.scale;
    world.time.fixedDeltaTime = k.fixed;
    world.Frame(k.frame);
    EXPECT_EQ(c.steps, k.steps) << "scale " << k.scale << " step " << k.fixed;
  }
}

TEST_F(WorldTest, AShrinkingPhysicsStepOwesAtMostOneStepOfTheTimeLeftOver) {
  // Slow motion setting in: the time left over from the long steps is not paid in short ones.
  struct Counter : Component {
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
  };
  auto& c = world.CreateObject("c").AddComponent<Counter>();
  world.Frame(0.0f);  // start
  world.time.fixedDeltaTime = 0.02f;
  world.Frame(0.035f);  // one step, 0.015 s left over
  EXPECT_EQ(c.steps, 1);
  c.steps = 0;
  world.time.timeScale = 0.1f;
  world.time.fixedDeltaTime = 0.002f;
  world.Frame(1.0f / 60);
  EXPECT_EQ(c.steps, 1) << "one step owed, not the leftover's seven";
  c.steps = 0;
  for (int i = 0; i < 12; ++i) world.Frame(1.0f / 60);
  EXPECT_EQ(c.steps, 10) << "then the slowed time, step by step";
}

TEST_F(WorldTest, PauseTellsComponentsAndHoldsGameTime) {
  struct Pausable : Component {
    std::vector<bool> seen;
    void OnPause(bool p) override { seen.push_back(p); }
  };
  auto& p = world.CreateObject("p").AddComponent<Pausable>();
  world.Frame(0.1f);
  double t = world.time.time;
  world.Pause(true);
  world.Frame(0.1f);
  EXPECT_DOUBLE_EQ(world.time.time, t);
  world.Pause(false);
  world.Frame(0.1f);
  EXPECT_GT(world.time.time, t);
  // One call for each change of state, none for the frames in between.
  EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
}

TEST_F(WorldTest, AHitStopHoldsTheGameForItsFramesAndALongerHoldIsNeverShortened) {
  world.time.fixedDeltaTime = 1.0f / 60;
  auto& o = world.CreateObject("a");
  o.AddComponent<Probe>().label = "a";
  world.Frame(1.0f / 60);
  Journal().clear();
  double before = world.time.time;
  world.time.Hold(3);
  world.time.Hold(2);  // a smaller blow during a bigger one's hold
  // The longer hold wins: 3 frames, neither the later 2 nor the sum of 5.
  for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60);
  EXPECT_TRUE(Journal().empty());
  // Exact equality is right here, because a held frame adds nothing at all to the game time.
  EXPECT_EQ(world.time.time, before);
  EXPECT_EQ(world.time.frameCount, 4);  // held frames are still frames: they are drawn
  world.Frame(1.0f / 60);
  EXPECT_EQ(Journal(), (Strings{"a.step", "a.frame"}));
  EXPECT_GT(world.time.time, before);
}

// A service made on first use may be asked for inside a phase that walks the systems (a contact
// handler inside the physics step, a button press inside input).
TEST(WorldSystems, ASystemAddedWhileTheSystemsAreWalkedJoinsSafely) {
  struct Counter final : System {
    int steps = 0;
    void PhysicsStep(float) override { ++steps; }
  };
  struct Adder final : System {
    World* world = nullptr;
    int added = 0;
    void PhysicsStep(float) override {
      // Enough additions to move the list's storage more than once.
      for (int i = 0; i < 8; ++i, ++added) world->AddSystem<Counter>();
    }
  };
  World w;
  Adder& adder = w.AddSystem<Adder>();
  adder.world = &w;
  w.time.fixedDeltaTime = 1.0f / 60;
  w.Frame(1.0f / 60);
  w.Frame(1.0f / 60);
  // Each frame is exactly one physics step long, so the adder runs twice and adds 8 systems each
  // time.
  EXPECT_EQ(adder.added, 16);
  EXPECT_NE(w.GetSystem<Counter>(), nullptr);
}

// Searches by type walk the scene's lists of each type; these cases check they still find what a
// walk over every component would, in creation order.
struct Crate : Component {
  static constexpr const char* TypeName = "TestCrate";
};
struct Barrel : Component {
  static constexpr const char* TypeName = "TestBarrel";
};
struct BigCrate final : Crate {
  static constexpr const char* TypeName = "TestBigCrate";
};

TEST(WorldFindComponents, FindsEveryTypeDerivedFromTheOneAskedForInCreationOrder) {
  World w;
  // Asked before any crate exists: the crates that come later are found all the same.
  EXPECT_TRUE(w.FindComponents<Crate>().empty());
  Crate& a = w.CreateObject("a").AddComponent<Crate>();
  BigCrate& b = w.CreateObject("b").AddComponent<BigCrate>();
  w.CreateObject("barrel").AddComponent<Barrel>();
  Crate& c = w.CreateObject("c").AddComponent<Crate>();
  BigCrate& d = w.CreateObject("d").AddComponent<BigCrate>();
  EXPECT_EQ(w.FindComponents<Crate>(), (std::vector<Crate*>{&a, &b, &c, &d}));
  EXPECT_EQ(w.FindComponents<BigCrate>(), (std::vector<BigCrate*>{&b, &d}));
  EXPECT_EQ(w.FindComponents<Barrel>().size(), 1u);

  // Inactive objects, destroyed components and templates are not found.
  b.gameObject().SetActive(false);
  w.DestroyImmediate(c.gameObject());
  GameObject& tpl = w.CreateTemplateObject("stored");
  tpl.AddComponent<BigCrate>();
  EXPECT_EQ(w.FindComponents<Crate>(), (std::vector<Crate*>{&a, &d}));
  b.gameObject().SetActive(true);
  EXPECT_EQ(w.FindComponents<Crate>(), (std::vector<Crate*>{&a, &b, &d}));
  // A copy of the template joins after everything made before it.
  BigCrate* fromTemplate = w.Instantiate(tpl).GetComponent<BigCrate>();
  EXPECT_EQ(w.FindComponents<Crate>(), (std::vector<Crate*>{&a, &b, &d, fromTemplate}));
}

TEST(WorldFindComponents, ATypeAskedForWhileNoneOfItLivesIsFoundWhenOneComesBack) {
  World w;
  GameObject& first = w.CreateObject("first");
  first.AddComponent<BigCrate>();
  w.DestroyImmediate(first);
  // The big crates' list exists but holds nobody: the search is made now, judged later.
  EXPECT_TRUE(w.FindComponents<Crate>().empty());
  BigCrate& again = w.CreateObject("again").AddComponent<BigCrate>();
  EXPECT_EQ(w.FindComponents<Crate>(), (std::vector<Crate*>{&again}));
}

TEST(WorldFindComponents, ManyComingAndGoingLeaveTheListsRight) {
  World w;
  std::vector<Crate*> kept;
  for (int round = 0; round < 20; ++round) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 30; ++i) {
      GameObject& o = w.CreateObject("crate");
      Crate& c = i % 3 ? static_cast<Crate&>(o.AddComponent<Crate>()) : o.AddComponent<BigCrate>();
      if (i % 10 == 0)
        kept.push_back(&c);
      else
        made.push_back(&o);
    }
    for (GameObject* o : made) w.Destroy(*o);
    w.Frame(1.0f / 60);  // the destruction, and the lists' compaction, at the frame's end
    ASSERT_EQ(w.FindComponents<Crate>(), kept) << "after round " << round;
  }
}

TEST(RefDeathTest, ReachingThroughAnEmptyRefStopsDebugAndSanitizerBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds do not check";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Ref<GameObject> never;
  EXPECT_DEATH((void)never->name, "empty Ref");
  World w;
  GameObject& o = w.CreateObject("gone");
  Ref<GameObject> gone(&o);
  w.DestroyImmediate(o);
  EXPECT_DEATH((void)(*gone).name, "empty Ref");
  EXPECT_EQ(gone.get(), nullptr) << "get() still reads empty without stopping";
#endif
}

}  // namespace
}  // namespace fw::test
