// Switching an animator's object off and on again starts it over, unless it keeps its state.
#include <gtest/gtest.h>

#include "tests/engine/anim/AnimKit.h"

namespace fw::test {
namespace {

// Builds a controller with two short one-shot states and one integer, then moves an animator off
// its defaults, switches its object off and on, and reads back state and value. The same steps run
// with and without keeping the state.
std::shared_ptr<AnimatorController> PanelLike() {
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"IndexAnim", ParameterType::Int, 0}};
  c->states = {{"Panel In", LineClip(0.2f, false, {}), 1},
               {"Panel Out", LineClip(0.2f, false, {}), 1}};
  c->defaultState = "Panel In";
  return c;
}

TEST(AnimatorEnable, ASwitchedOffAnimatorStartsOverFromItsDefaultStateAndValues) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keeps its state" : "starts over");
    AnimScene s;
    auto& a = s.rig->AddComponent<Animator>();
    a.controller = PanelLike();
    a.keepStateOnDisable = keep;
    s.Frames(2);
    a.Play("Panel Out");
    a.SetInteger("IndexAnim", 4);
    // Twenty frames are 0.33 s, so the 0.2 s clip has ended before the object is switched off.
    s.Frames(20);
    s.rig->SetActive(false);
    s.Frames(2);
    s.rig->SetActive(true);
    s.Frames(1);
    EXPECT_EQ(a.currentState(), keep ? "Panel Out" : "Panel In");
    EXPECT_EQ(a.GetInteger("IndexAnim"), keep ? 4 : 0);
  }
}

}  // namespace
}  // namespace fw::test
