// Deferred operations: when an item becomes due (period, frames, both), repeats, failures,
// removal, and items added or removed while a pass runs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/ProcessorDeferredOperation.h"

namespace fw::game {
namespace {

/// A processor on its own object; passes are driven by hand with fixed steps.
struct Processor {
  // Declared before p, whose initialiser creates an object in this world.
  World world;
  ProcessorDeferredOperation& p =
      world.CreateObject("Deferred").AddComponent<ProcessorDeferredOperation>();
  int pass = 0;
  std::vector<int> runs;  // the pass numbers in which the counted action ran

  // The action keeps a pointer to this Processor, so the struct has to stay in place while the
  // action is queued. Each call makes a separate function, and two results don't compare equal.
  DeferredAction Counter() {
    return DeferredAction([this] { runs.push_back(pass); });
  }
  // Quarter-second steps add up exactly in a float, so a period of 1 s is reached after four steps
  // with no rounding. The pass number rises before the pass, so the first is 1.
  void Passes(int n, float dt = 0.25f, float unscaled = 0.25f) {
    for (int i = 0; i < n; ++i) {
      ++pass;
      p.Pass(dt, unscaled);
    }
  }
};

struct DueCase {
  const char* what;
  int frames;
  bool once;
  std::vector<int> expected;  // passes 1..8
};

// A pass compares the count before raising it. With three frames, passes 1 to 3 bring the count to
// 3 and pass 4 finds it due. A repeating item starts again from zero, so it runs every N + 1
// passes.
TEST(ProcessorDeferredOperation, AFrameCountOfNRunsInPassNPlusOne) {
  const DueCase cases[] = {
      {"zero frames, once: the first pass", 0, true, {1}},
      {"one frame, once: the second pass", 1, true, {2}},
      {"three frames, once: the fourth pass", 3, true, {4}},
      {"one frame, repeating: every second pass", 1, false, {2, 4, 6, 8}},
      {"two frames, repeating: every third pass", 2, false, {3, 6}},
      {"zero frames, repeating: every pass", 0, false, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    Processor s;
    if (c.frames == 1)
      s.p.Add(s.Counter(), c.once);  // the two-argument form means one frame
    else
      s.p.Add(s.Counter(), c.once, c.frames);
    s.Passes(8);
    EXPECT_EQ(s.runs, c.expected) << c.what;
    // An item that runs once leaves the list after its run, while a repeating one stays.
    EXPECT_EQ(s.p.items().size(), c.once ? 0u : 1u) << c.what;
  }
}

TEST(ProcessorDeferredOperation, APeriodCountsOnlyTheStepsOfEarlierPasses) {
  Processor s;
  // The last three arguments are once, unscaled time and the period in seconds.
  s.p.Add(s.Counter(), true, false, 1.0f);
  s.Passes(4);  // four quarter-second steps are counted, none checked yet at 1 s
  EXPECT_TRUE(s.runs.empty());
  // Pass 5 finds the full second counted by passes 1 to 4 and runs the action, which isn't
  // repeated in passes 6 to 8.
  s.Passes(4);
  EXPECT_EQ(s.runs, std::vector<int>{5});
  EXPECT_TRUE(s.p.items().empty());
}

TEST(ProcessorDeferredOperation, ARepeatingPeriodStartsCountingFromZeroAfterEachRun) {
  Processor s;
  s.p.Add(s.Counter(), false, false, 0.5f);
  s.Passes(9);
  // Two steps fill the half second and the third pass runs the action. The step of the running
  // pass isn't carried over; if it were, the runs would come in passes 3, 5, 7 and 9.
  EXPECT_EQ(s.runs, (std::vector<int>{3, 6, 9}));
}

TEST(ProcessorDeferredOperation, ScaledTimeStandingStillNeverMakesAPeriodDueButRealTimeDoes) {
  Processor scaled;
  scaled.p.Add(scaled.Counter(), true, false, 1.0f);
  // A hundred passes are 25 s of real time but no scaled time at all.
  scaled.Passes(100, 0.0f, 0.25f);
  EXPECT_TRUE(scaled.runs.empty());
  // Its frames go on counting, but the period holds it back.
  EXPECT_EQ(scaled.p.items()[0].curFramesBuffer, 100);
  EXPECT_EQ(scaled.p.items()[0].curPeriodBuffer, 0.0f);

  Processor unscaled;
  unscaled.p.Add(unscaled.Counter(), true, true, 1.0f);
  unscaled.Passes(8, 0.0f, 0.25f);
  // The same period counted in unscaled time is due in pass 5, as it would be with time running.
  EXPECT_EQ(unscaled.runs, std::vector<int>{5});
}

// The failing item is set to repeat, so a single failure in three passes shows it was taken out.
// The counter stands behind it in the list and must not be skipped in pass 1 when the item before
// it goes.
TEST(ProcessorDeferredOperation, AFailingActionIsDroppedAndTheRestOfThePassStillRuns) {
  Processor s;
  int failures = 0;
  s.p.Add(DeferredAction([&] {
            ++failures;
            throw std::out_of_range("index 3 out of range");
          }),
          false, 0);
  s.p.Add(s.Counter(), false, 0);
  LogCapture log;
  s.Passes(3);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(s.runs, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.p.items().size(), 1u);
  EXPECT_TRUE(log.Contains("index 3 out of range"));
}

// The same action is queued twice with different periods, so the period left over tells which of
// the two was removed.
TEST(ProcessorDeferredOperation, RemoveTakesOutOnlyTheEarliestMatchingItem) {
  Processor s;
  DeferredAction a = s.Counter();
  s.p.Remove(DeferredAction([] {}));  // never added: nothing changes
  s.p.Remove(s.Counter());            // a different function, though it does the same
  s.p.Add(a, true, false, 2.0f);
  s.p.Add(a, true, false, 3.0f);
  ASSERT_EQ(s.p.items().size(), 2u);
  s.p.Remove(a);
  ASSERT_EQ(s.p.items().size(), 1u);
  EXPECT_EQ(s.p.items()[0].triggerPeriod, 3.0f);
}

// Other gives the equality test a second method on the same component.
struct Target : Component {
  int hits = 0;
  void Hit() { ++hits; }
  void Other() {}
};

TEST(ProcessorDeferredOperation, ActionsOfOneComponentAndMethodAreEqualSoRemoveFindsThem) {
  Processor s;
  auto& t = s.world.CreateObject("T").AddComponent<Target>();
  auto& u = s.world.CreateObject("U").AddComponent<Target>();
  s.p.Add(DeferredAction(&t, &Target::Hit), false, 0);
  // The same component with another method, then another component with the same method: neither
  // is a match.
  s.p.Remove(DeferredAction(&t, &Target::Other));
  s.p.Remove(DeferredAction(&u, &Target::Hit));
  EXPECT_EQ(s.p.items().size(), 1u);
  // A newly built action matches, so a caller needn't keep the one it added.
  s.p.Remove(DeferredAction(&t, &Target::Hit));
  EXPECT_TRUE(s.p.items().empty());
}

TEST(ProcessorDeferredOperation, AnActionOfADestroyedComponentIsDroppedWithoutRunning) {
  Processor s;
  GameObject& o = s.world.CreateObject("T");
  auto& t = o.AddComponent<Target>();
  s.p.Add(DeferredAction(&t, &Target::Hit), false, 0);
  s.p.Add(s.Counter(), false, 0);
  // The component goes while its action is still queued. The first pass must drop that action
  // quietly, with no warning, and still reach the counter behind it.
  s.world.DestroyImmediate(o);
  LogCapture log;
  s.Passes(2);
  EXPECT_EQ(s.runs, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.p.items().size(), 1u);
  EXPECT_TRUE(log.warnings().empty());
}

// The list grows while an action from it is running, so the walk has to check the current end. The
// added item waits for zero frames and is due at once.
TEST(ProcessorDeferredOperation, AnItemAddedDuringAPassIsLookedAtInThatPass) {
  Processor s;
  s.p.Add(DeferredAction([&] { s.p.Add(s.Counter(), true, 0); }), true, 0);
  s.Passes(1);
  EXPECT_EQ(s.runs, std::vector<int>{1});
  EXPECT_TRUE(s.p.items().empty());
}

TEST(ProcessorDeferredOperation, RemovingItemsDuringAPassKeepsTheWalkOnTheRightItems) {
  Processor s;
  std::vector<std::string> ran;
  DeferredAction first([&] { ran.push_back("first"); });
  DeferredAction second([&] { ran.push_back("second"); });
  DeferredAction third([&] { ran.push_back("third"); });
  // The second removes the first (already looked at) and itself; the third must still run,
  // once, and stay.
  DeferredAction remover;
  // Assigned after its declaration so that the function can refer to the action itself. It is
  // captured by reference, so Remove gets the finished action, which equals the queued copy.
  remover = DeferredAction([&] {
    ran.push_back("remover");
    s.p.Remove(first);
    s.p.Remove(remover);
  });
  s.p.Add(first, false, 0);
  s.p.Add(remover, false, 0);
  s.p.Add(third, false, 0);
  s.Passes(2);
  // In pass 1 the two removals move the third item from index 2 to 0. A walk that simply went on
  // to index 2 would miss it. In pass 2 it is the one item left.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "remover", "third", "third"}));
  ASSERT_EQ(s.p.items().size(), 1u);
  EXPECT_TRUE(s.p.items()[0].action == third);
}

TEST(ProcessorDeferredOperation, TheFrameRunsAPassAfterAnimationWithTheFrameTimeSteps) {
  World world;
  auto& p = world.CreateObject("Deferred").AddComponent<ProcessorDeferredOperation>();
  EXPECT_EQ(ProcessorDeferredOperation::Of(world), &p);
  int ran = 0;
  p.Add(DeferredAction([&] { ++ran; }), true, false, 0.5f);
  // 29 frames come to about 0.483 s, just short of the period.
  for (int i = 0; i < 29; ++i) world.Frame(1.0f / 60);
  EXPECT_EQ(ran, 0);
  // About 30 frames fill the half second and the next one runs the action; four more, 33 in all,
  // leave room for rounding.
  for (int i = 0; i < 4; ++i) world.Frame(1.0f / 60);
  EXPECT_EQ(ran, 1);
}

TEST(ProcessorDeferredOperation, TheWorldsProcessorIsTheLastCreatedThereAndReadsEmptyOnceItIsGone) {
  World world;
  GameObject& a = world.CreateObject("A");
  a.AddComponent<ProcessorDeferredOperation>();
  GameObject& b = world.CreateObject("B");
  auto& pb = b.AddComponent<ProcessorDeferredOperation>();
  EXPECT_EQ(ProcessorDeferredOperation::Of(world), &pb);

  // Neither a template (data that never runs) nor a processor in another world takes its place.
  world.CreateTemplateObject("Template").AddComponent<ProcessorDeferredOperation>();
  World other;
  auto& po = other.CreateObject("Other").AddComponent<ProcessorDeferredOperation>();
  EXPECT_EQ(ProcessorDeferredOperation::Of(world), &pb);
  EXPECT_EQ(ProcessorDeferredOperation::Of(other), &po);

  world.DestroyImmediate(b);
  // The first processor still exists, but the lookup doesn't fall back to it.
  EXPECT_EQ(ProcessorDeferredOperation::Of(world), nullptr);
}

}  // namespace
}  // namespace fw::game
