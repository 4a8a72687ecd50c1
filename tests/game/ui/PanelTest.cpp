// Panels: the fade table, the "Panel In" / "Panel Out" animations, the switch-off a second
// after closing, blockers, the list of open panels and the start handler.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "game/ui/Panel.h"
#include "tests/game/ui/UiFlowScene.h"

namespace fw::game {
namespace {

using test::PanelWatch;
using test::UiFlowScene;

// The panel is made switched off, so opening has to switch it on as well. The watch counts the
// show and hide events, which come at once with the call, while the animation needs frames to move
// the alpha.
TEST(Panel, OpeningFadesInAndClosingFadesOutThenSwitchesOffOneSecondLater) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Win", true, false);
  auto& group = *p.gameObject().GetComponent<CanvasGroup>();
  std::vector<std::string> journal;
  PanelWatch watch(p, journal, "win");

  p.OpenPanel();
  EXPECT_TRUE(p.gameObject().activeSelf());
  EXPECT_EQ(p.CurState(), Panel::State::Opened);
  EXPECT_EQ(watch.shows, 1);
  s.Frames(1);
  EXPECT_EQ(p.animator->currentState(), "Panel In");
  EXPECT_LT(group.alpha, 0.5f);
  s.Seconds(0.5f);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);

  // Lets the check queued by the opening run while the panel is still open. Closed sooner, the
  // panel would be switched off by that check, before the closing's own second was up.
  s.Seconds(1.0f);
  p.ClosePanel();
  EXPECT_EQ(p.CurState(), Panel::State::Closed);
  EXPECT_EQ(watch.hides, 1);
  s.Seconds(0.5f);
  EXPECT_EQ(p.animator->currentState(), "Panel Out");
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  EXPECT_TRUE(p.gameObject().activeSelf()) << "switched off before its second was up";
  s.Seconds(0.6f);
  EXPECT_FALSE(p.gameObject().activeSelf());
}

// No time passes in this test, so queued checks stay in the processor and can be counted. Only a
// real change of state raises an event and queues a check; a repeated call does neither.
TEST(Panel, TheFadeTableIgnoresARepeatedOpenOrClose) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Menu", true, false);
  std::vector<std::string> journal;
  PanelWatch watch(p, journal, "menu");

  p.ClosePanel();  // never opened: hidden, and switched off a second later
  EXPECT_EQ(p.CurState(), Panel::State::Closed);
  EXPECT_EQ(watch.hides, 1);
  p.ClosePanel();
  EXPECT_EQ(watch.hides, 1);
  EXPECT_EQ(s.processor.items().size(), 1u);

  p.OpenPanel();
  p.OpenPanel();
  p.TogglePanel(true);
  EXPECT_EQ(watch.shows, 1);
  EXPECT_EQ(s.processor.items().size(), 2u) << "one check per show and per hide";
  EXPECT_EQ(Panel::curShowedPanels(s.world).size(), 1u);
  // A toggle to false acts as a close: it makes the second hide, after the one from the close
  // before any opening.
  p.TogglePanel(false);
  EXPECT_EQ(watch.hides, 2);
  EXPECT_TRUE(Panel::curShowedPanels(s.world).empty());
}

// With the opening at 0 s, the close at 1.5 queues a check for 2.5 and the reopening at 2.0 one
// for 3.0. The test runs on to 4.0, past both. A check acts on the state it finds when it runs,
// not on the one that queued it.
TEST(Panel, ClosingAndReopeningWithinASecondKeepsThePanelOn) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Progress", true, false);
  p.OpenPanel();
  s.Seconds(1.5f);
  p.ClosePanel();
  s.Seconds(0.5f);
  p.OpenPanel();
  s.Seconds(2.0f);  // both checks have run and found the panel open
  EXPECT_TRUE(p.gameObject().activeSelf());
  EXPECT_EQ(p.CurState(), Panel::State::Opened);
  EXPECT_TRUE(s.processor.items().empty());
}

// The closing at 0.5 s has its own check due at 1.5, but the opening's check is due at 1.0 and
// already finds the panel closed, so it is off by 1.05.
TEST(Panel, OpeningAndClosingWithinASecondSwitchesOffASecondAfterTheOpening) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Failed", true, false);
  p.OpenPanel();
  s.Seconds(0.5f);
  p.ClosePanel();
  s.Seconds(0.55f);  // the opening's check runs now and finds the panel closed
  EXPECT_FALSE(p.gameObject().activeSelf());
}

// The wait before the switch-off is counted in scaled time: three seconds of frames at scale 0 do
// not use it up, and it runs out only once the scale is 1 again.
TEST(Panel, WhileTimeStandsStillAClosedPanelStaysOn) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Win", true, false);
  p.OpenPanel();
  s.Seconds(1.5f);
  s.world.time.timeScale = 0;
  p.ClosePanel();
  s.Seconds(3.0f);
  EXPECT_TRUE(p.gameObject().activeSelf());
  s.world.time.timeScale = 1;
  s.Seconds(1.1f);
  EXPECT_FALSE(p.gameObject().activeSelf());
}

TEST(Panel, ABlockedPanelIsSwitchedOnButOpensOnlyWithinAFrameOfTheLastRelease) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Win", true);
  s.Seconds(1.5f);  // started: hidden, switched off, its check done
  ASSERT_FALSE(p.gameObject().activeSelf());
  std::vector<std::string> journal;
  PanelWatch watch(p, journal, "win");
  // Only the addresses of these two matter, as the identities of the blockers; their values are
  // not used.
  int first = 0, second = 0;
  p.SetBlock(&first, true);
  p.SetBlock(&first, true);  // held once
  p.SetBlock(&second, true);

  p.OpenPanel();
  s.Frames(3);
  EXPECT_TRUE(p.gameObject().activeSelf());
  EXPECT_EQ(p.CurState(), Panel::State::Closed);
  EXPECT_EQ(watch.shows, 0);
  EXPECT_TRUE(Panel::curShowedPanels(s.world).empty());
  // A held opening queues no check, since the panel has not been shown yet.
  EXPECT_TRUE(s.processor.items().empty());

  // One release is enough although this blocker was set twice. The panel now waits for the second
  // blocker alone, which the single release further down proves.
  p.SetBlock(&first, false);
  s.Frames(3);
  EXPECT_EQ(watch.shows, 0) << "the second blocker still holds it";
  p.SetBlock(&second, false);
  s.Frames(1);
  EXPECT_EQ(p.CurState(), Panel::State::Opened);
  EXPECT_EQ(watch.shows, 1);
  EXPECT_EQ(p.animator->currentState(), "Panel In");
}

// The close drops the waiting opening, so the later release has nothing left to open, and the
// panel is switched off after its second.
TEST(Panel, AClosingCancelsAnOpeningStillHeldByABlocker) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Win", true, false);
  int blocker = 0;
  p.SetBlock(&blocker, true);
  p.OpenPanel();
  p.ClosePanel();
  p.SetBlock(&blocker, false);
  s.Frames(2);
  EXPECT_EQ(p.CurState(), Panel::State::Closed);
  s.Seconds(1.1f);
  EXPECT_FALSE(p.gameObject().activeSelf());
}

// The opening order is C, A, B, and only A and C shade. B is opened last but is passed over, so A
// is uppermost; when A closes it is C, and when C is destroyed there is none, with B still listed.
TEST(Panel, OpenPanelsAreListedInOpeningOrderAndTheLastOneThatShadesIsUppermost) {
  UiFlowScene s;
  Panel& a = s.MakePanel("A", true, false);
  Panel& b = s.MakePanel("B", true, false);
  Panel& c = s.MakePanel("C", true, false);
  a.fading = true;
  c.fading = true;
  EXPECT_EQ(Panel::UpperShaded(s.world), nullptr);
  c.OpenPanel();
  a.OpenPanel();
  b.OpenPanel();
  ASSERT_EQ(Panel::curShowedPanels(s.world).size(), 3u);
  EXPECT_EQ(Panel::curShowedPanels(s.world)[0].get(), &c);
  EXPECT_EQ(Panel::UpperShaded(s.world), &a);
  // Opening draws a panel above its siblings.
  EXPECT_EQ(b.transform().GetSiblingIndex(), s.canvas.transform().childCount() - 1);
  a.ClosePanel();
  EXPECT_EQ(Panel::UpperShaded(s.world), &c);
  // Destroyed at once and with no frame in between, an open panel must still leave the list.
  s.world.DestroyImmediate(c.gameObject());
  EXPECT_EQ(Panel::UpperShaded(s.world), nullptr);
  EXPECT_EQ(Panel::curShowedPanels(s.world).size(), 1u);
}

TEST(Panel, TwoWorldsInOneProgramKeepTheirOwnOpenPanelsAndRandomNumbers) {
  auto first = std::make_unique<UiFlowScene>();
  auto second = std::make_unique<UiFlowScene>();
  Panel& mine = first->MakePanel("Mine", true, false);
  Panel& theirs = second->MakePanel("Theirs", true, false);
  mine.fading = theirs.fading = true;
  mine.OpenPanel();
  ASSERT_EQ(Panel::curShowedPanels(first->world).size(), 1u);
  EXPECT_TRUE(Panel::curShowedPanels(second->world).empty());
  EXPECT_EQ(Panel::UpperShaded(second->world), nullptr);
  theirs.OpenPanel();
  EXPECT_EQ(Panel::UpperShaded(first->world), &mine);
  EXPECT_EQ(Panel::UpperShaded(second->world), &theirs);

  // Seeded alike, they draw alike, however much the other draws in between.
  Random::Of(first->world).Seed(5);
  Random::Of(second->world).Seed(5);
  std::vector<int> a, b;
  for (int i = 0; i < 8; ++i) {
    a.push_back(Random::Of(first->world).Range(0, 1000));
    // Uses up a number of the first world only, so its later integers shift away from those of the
    // second.
    Random::Of(first->world).Value();
    b.push_back(Random::Of(second->world).Range(0, 1000));
  }
  EXPECT_NE(a, b) << "the first world's extra draws are its own";
  // Seeded again and drawn in the first world's exact pattern, the second world must give the
  // first one's numbers.
  Random::Of(second->world).Seed(5);
  std::vector<int> again;
  for (int i = 0; i < 8; ++i) {
    again.push_back(Random::Of(second->world).Range(0, 1000));
    Random::Of(second->world).Value();
  }
  EXPECT_EQ(a, again);

  // Either may go first; the one left keeps its panel.
  first.reset();
  EXPECT_EQ(Panel::UpperShaded(second->world), &theirs);
}

TEST(Panel, AtStartAHiddenPanelHidesOnceAndSwitchesOffAndAShownOneOpens) {
  UiFlowScene s;
  Panel& hidden = s.MakePanel("Hidden", true);
  Panel& shown = s.MakePanel("Shown", false);
  // Keeps the panel at the place it was made with. The hidden panel lacks this flag and is moved
  // to (0, 0) on its start.
  shown.saveInitialPosition = true;
  std::vector<std::string> journal;
  PanelWatch hiddenWatch(hidden, journal, "hidden");
  PanelWatch shownWatch(shown, journal, "shown");
  s.Frames(1);
  EXPECT_EQ(hiddenWatch.hides, 1);
  EXPECT_EQ(hiddenWatch.shows, 0);
  // On its start a hidden panel is off within the first frame, without the second's wait that
  // follows a later close.
  EXPECT_FALSE(hidden.gameObject().activeSelf());
  EXPECT_EQ(hidden.gameObject().GetComponent<RectTransform>()->anchoredPosition, Vec2(0, 0));
  EXPECT_EQ(shownWatch.shows, 1);
  EXPECT_EQ(shown.CurState(), Panel::State::Opened);
  EXPECT_EQ(shown.gameObject().GetComponent<RectTransform>()->anchoredPosition, Vec2(40, -30));
}

// The second argument of MakePanel says whether the panel hides on its start and the third whether
// its object begins switched on. This one begins off, so its start handler waits for the first
// switch-on and then opens it. The handler runs once: switching off and on again adds no second
// entry to the list.
TEST(Panel, APanelSwitchedOnDirectlyForTheFirstTimeRunsItsStartHandler) {
  // The run controller switches the game's panels on and off without going through them.
  UiFlowScene s;
  Panel& p = s.MakePanel("Menu", false, false);
  p.gameObject().SetActive(true);
  s.Frames(1);
  EXPECT_EQ(p.CurState(), Panel::State::Opened);
  p.gameObject().SetActive(false);
  p.gameObject().SetActive(true);
  s.Frames(1);
  EXPECT_EQ(Panel::curShowedPanels(s.world).size(), 1u)
      << "direct switching changes neither state nor list";
}

// The start handler would hide this panel, but an opening made before it runs takes precedence.
TEST(Panel, APanelOpenedBeforeItsFirstFrameKeepsThatState) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Progress", true);
  p.OpenPanel();
  s.Frames(1);
  EXPECT_EQ(p.CurState(), Panel::State::Opened);
  EXPECT_TRUE(p.gameObject().activeSelf());
}

TEST(Panel, APanelDestroyedWithinASecondOfClosingLeavesTheProcessorWorking) {
  UiFlowScene s;
  Panel& p = s.MakePanel("Failed", true, false);
  p.OpenPanel();
  p.ClosePanel();
  s.world.Destroy(p.gameObject());
  int ran = 0;
  // Due at 1.5 s, after the two checks of the destroyed panel at 1 s, so it runs only if the
  // processor gets past them.
  s.processor.Add(DeferredAction([&] { ++ran; }), true, false, 1.5f);
  s.Seconds(2.0f);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(s.processor.items().empty());
}

}  // namespace
}  // namespace fw::game
