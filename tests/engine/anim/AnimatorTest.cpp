// The animator: parameter conditions pick the state (the fists' "IndexAnim"), states play by
// name, a held condition does not restart its state, and a disabled animator does nothing.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/anim/AnimKit.h"

namespace fw::test {
namespace {

// Builds a three-state controller in code and checks how the animator moves between its states.
// When makes a transition on a single condition with no fade, from any state unless a source is
// named, and FistsLike combines three of them. AnimatorScene puts that controller on the rig
// beside a Puncher, which sets the parameter during OnFrame as game code would. Tests change a
// parameter, run frames and read the current state, or read the receiver's list for the events the
// punch raised. Because the clips move the bone one unit per second, its x also shows the clip
// time.
AnimatorTransition When(std::string to, std::string parameter, ConditionMode mode, int value,
                        std::string from = "*") {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = {{std::move(parameter), mode, value}};
  t.fade = 0;
  return t;
}

/// Guard (looping, the default), Punch (one-shot with the two fists' events) and Rest.
std::shared_ptr<AnimatorController> FistsLike() {
  // The default of 3 already satisfies the Guard rule, so the controller stays in Guard until
  // something changes. The Punch and Guard rules apply from every state, while Rest can only be
  // entered from Guard.
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"IndexAnim", ParameterType::Int, 3}, {"Tired", ParameterType::Bool, 0}};
  c->states = {{"Guard", LineClip(1, true, {}), 1},
               {"Punch", LineClip(0.4f, false, {{0.1f, "Attack"}, {0.35f, "OffAttackHim"}}), 1},
               {"Rest", LineClip(1, true, {}), 1}};
  c->defaultState = "Guard";
  c->transitions = {When("Punch", "IndexAnim", ConditionMode::Equals, 1),
                    When("Guard", "IndexAnim", ConditionMode::Equals, 3),
                    When("Rest", "Tired", ConditionMode::True, 0, "Guard")};
  return c;
}

/// Sets "IndexAnim" from OnFrame, as the run controller does.
struct Puncher : Component {
  Ref<Animator> animator;
  // -1 means there is nothing to set. It is restored after each frame so a value is written once,
  // and 0 remains usable as a real value.
  int setTo = -1;
  void OnFrame() override {
    if (setTo >= 0) animator->SetInteger("IndexAnim", setTo);
    setTo = -1;
  }
};

struct AnimatorScene : AnimScene {
  // The base constructor has already made the rig. The pointers kept here are not owning; the
  // components belong to the world, which lives as long as the scene.
  AnimatorScene() {
    animator = &rig->AddComponent<Animator>();
    animator->controller = FistsLike();
    puncher = &rig->AddComponent<Puncher>();
    puncher->animator = Ref<Animator>(animator);
  }
  Animator* animator;
  Puncher* puncher;
};

TEST(Animator, StartsInItsDefaultStateWithTheControllersValues) {
  AnimatorScene s;
  EXPECT_EQ(s.animator->currentState(), "Guard");
  EXPECT_EQ(s.animator->GetInteger("IndexAnim"), 3);
  s.Frames(1);
  EXPECT_EQ(s.animator->currentState(), "Guard");
}

TEST(Animator, AParameterSetInOnFrameChangesTheStateInTheSameFrame) {
  AnimatorScene s;
  s.Frames(5);
  s.puncher->setTo = 1;
  // The animation phase has to run after OnFrame within a frame for this single frame to be
  // enough.
  s.Frames(1);
  EXPECT_EQ(s.animator->currentState(), "Punch");
  // With the frame before, 31 frames make about 0.52 s, past the punch's 0.4 s. A condition that
  // still holds must not enter its own state again, or the two events would come twice.
  s.Frames(30);  // the punch runs out; IndexAnim still says 1
  EXPECT_EQ(s.animator->currentState(), "Punch");
  EXPECT_EQ(s.receiver->Names(), (std::vector<std::string>{"Attack", "OffAttackHim"}));
  s.puncher->setTo = 3;
  s.Frames(1);
  EXPECT_EQ(s.animator->currentState(), "Guard");
  s.puncher->setTo = 1;  // the next punch plays from its start: both events again
  s.Frames(30);
  EXPECT_EQ(s.receiver->Names(),
            (std::vector<std::string>{"Attack", "OffAttackHim", "Attack", "OffAttackHim"}));
}

TEST(Animator, TransitionsFollowTheirConditionsAndTheirSourceState) {
  // The rows "Guard, 3, tired" and "Rest, 3, tired" belong together. The first goes to Rest, since
  // the Guard rule does not re-enter Guard. The second goes to Guard and stops there although the
  // Rest rule now holds, because one frame takes one transition.
  struct Case {
    std::string from;
    int indexAnim;
    bool tired;
    std::string expected;
  } cases[] = {
      {"Guard", 1, false, "Punch"}, {"Guard", 3, true, "Rest"},   {"Punch", 3, false, "Guard"},
      {"Punch", 2, true, "Punch"},  {"Rest", 2, true, "Rest"},    {"Rest", 3, true, "Guard"},
      {"Rest", 1, true, "Punch"},   {"Guard", 0, false, "Guard"},
  };
  for (auto& c : cases) {
    AnimatorScene s;
    // 99 matches none of the Equals conditions, so nothing moves the animator out of the starting
    // state before the row's own values are set.
    s.animator->SetInteger("IndexAnim", 99);
    s.animator->Play(c.from);
    s.animator->SetInteger("IndexAnim", c.indexAnim);
    s.animator->SetBool("Tired", c.tired);
    s.Frames(1);
    EXPECT_EQ(s.animator->currentState(), c.expected)
        << "from " << c.from << " with IndexAnim " << c.indexAnim << ", Tired " << c.tired;
  }
}

TEST(Animator, PlayByNameJumpsToTheStateAndAnUnknownNameChangesNothing) {
  AnimatorScene s;
  LogCapture log;
  // Silences the two expected messages on the output; the capture still receives them.
  Log::SetQuiet(true);
  s.animator->Play("Rest");
  EXPECT_EQ(s.animator->currentState(), "Rest");
  s.animator->Play("Dance");
  s.animator->SetInteger("Speed", 2);
  Log::SetQuiet(false);
  EXPECT_EQ(s.animator->currentState(), "Rest");
  EXPECT_TRUE(log.Contains("no state 'Dance'"));
  EXPECT_TRUE(log.Contains("no parameter 'Speed'"));
  // Setting an unknown parameter does not create it: it reads as 0 and not as the 2 that was
  // passed.
  EXPECT_EQ(s.animator->GetInteger("Speed"), 0);
}

TEST(Animator, ADisabledAnimatorNeitherChangesStateNorRaisesEvents) {
  AnimatorScene s;
  s.Frames(1);
  s.animator->SetEnabled(false);
  // The puncher is a separate component and keeps running, so the value is stored while the
  // animator is off. It takes effect only after enabling, and then the punch plays from its start
  // with both events.
  s.puncher->setTo = 1;
  s.Frames(40);
  EXPECT_EQ(s.animator->currentState(), "Guard");
  EXPECT_TRUE(s.receiver->calls.empty());
  s.animator->SetEnabled(true);
  s.Frames(40);
  EXPECT_EQ(s.animator->currentState(), "Punch");
  EXPECT_EQ(s.receiver->Names(), (std::vector<std::string>{"Attack", "OffAttackHim"}));
}

TEST(Animator, AnAtEndTransitionWaitsForTheClipToFinish) {
  AnimatorScene s;
  auto c = FistsLike();
  AnimatorTransition back;
  back.from = "Punch";
  back.to = "Guard";
  back.atEnd = true;
  back.fade = 0;
  // The punch rule is limited to Guard here, and the way back depends on the clip's end and not on
  // a parameter.
  c->transitions = {When("Punch", "IndexAnim", ConditionMode::Equals, 1, "Guard"), back};
  s.animator->controller = c;
  s.animator->SetInteger("IndexAnim", 1);
  s.Frames(1, 0.1f);
  EXPECT_EQ(s.animator->currentState(), "Punch");
  // Clearing the value must not cut the punch short, and it keeps the punch rule from holding
  // again once Guard is reached.
  s.animator->SetInteger("IndexAnim", 0);
  // The frame that entered Punch already advanced it to 0.1 s, so three more reach 0.4 s. The end
  // is seen by the next frame's check, one frame later.
  s.Frames(3, 0.1f);  // 0.4 s: the punch has just ended
  EXPECT_EQ(s.animator->currentState(), "Punch");
  s.Frames(1, 0.1f);
  EXPECT_EQ(s.animator->currentState(), "Guard");
}

TEST(Animator, OnUnscaledTimeItKeepsPlayingThroughSlowMotion) {
  AnimatorScene s;
  s.world.time.timeScale = 0.078f;
  s.animator->unscaledTime = true;
  s.animator->SetInteger("IndexAnim", 1);
  // Two frames make 0.2 s of real time, past Attack at 0.1 s but short of OffAttackHim at 0.35 s.
  // Scaled time would be only 0.0156 s and raise nothing.
  s.Frames(2, 0.1f);
  EXPECT_EQ(s.receiver->Names(), (std::vector<std::string>{"Attack"}));
}

TEST(Animator, ACrossFadeBlendsTheBoneFromTheOldStatesPose) {
  AnimatorScene s;
  auto c = FistsLike();
  // Entry 0 is the rule into Punch, the only one given a fade.
  c->transitions[0].fade = 0.2f;
  s.animator->controller = c;
  s.Frames(1, 0.25f);  // Guard at 0.25: the bone at x = 0.25
  s.animator->SetInteger("IndexAnim", 1);
  // The old pose is held at 0.25 and does not play on: (0.25 + 0.1) / 2 = 0.175. One more frame
  // completes the 0.2 s fade, and the bone follows Punch alone at 0.2.
  s.Frames(1, 0.1f);  // Punch at 0.1 (x = 0.1), halfway through the fade from 0.25
  EXPECT_NEAR(s.bone->transform().localPosition().x, 0.175f, 1e-4);
  s.Frames(1, 0.1f);
  EXPECT_NEAR(s.bone->transform().localPosition().x, 0.2f, 1e-4);
}

TEST(Animator, ANewControllerStartsOverFromItsOwnDefaults) {
  AnimScene s;
  auto& animator = s.rig->AddComponent<Animator>();
  animator.controller = FistsLike();
  animator.SetInteger("IndexAnim", 1);
  s.Frames(2);
  EXPECT_EQ(animator.currentState(), "Punch");
  auto other = FistsLike();
  other->defaultState = "Rest";
  // 7 matches no rule. With the usual 3, the Guard rule would apply from any state and pull the
  // animator out of Rest.
  other->parameters[0].value = 7;
  animator.controller = other;  // the first one is released here
  // Read before a frame has run, so the change of controller must be noticed by the read itself.
  EXPECT_EQ(animator.GetInteger("IndexAnim"), 7);
  s.Frames(2);
  EXPECT_EQ(animator.currentState(), "Rest");
}

}  // namespace
}  // namespace fw::test
