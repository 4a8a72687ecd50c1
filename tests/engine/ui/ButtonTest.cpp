// Buttons: click bindings from data resolved through the type registry, run-time listeners,
// and failures that are logged instead of ending the click.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestScene.h"

namespace fw {
namespace {

using test::UiTestScene;

/// A game-like target for bindings: records every operation a click runs.
class Scoreboard final : public Component {
 public:
  // The JSON in the data test names this component by the same text, and the warning about a
  // throwing operation is expected to contain it.
  static constexpr const char* TypeName = "Scoreboard";
  // One entry per call, in run order. The first test's listeners push here as well, so a single
  // comparison checks the order of bindings and listeners together.
  std::vector<std::string> calls;

  void Bump() { calls.push_back("Bump"); }
  // The cast drops the fraction, so 3.0 is recorded as "Add 3" and not as "Add 3.000000".
  void Add(float n) { calls.push_back("Add " + std::to_string(int(n))); }
  void Rename(std::string s) { calls.push_back("Rename " + s); }
  void Follow(GameObject* o) { calls.push_back("Follow " + (o ? o->name : std::string("none"))); }
  // The entry goes in before the throw, so the record shows that the operation was entered even
  // though it never returns normally.
  void Explode() {
    calls.push_back("Explode");
    throw std::out_of_range("index 4 out of range");
  }

  // Bindings find operations by these strings, so renaming one here breaks each binding that
  // spells it. The parameter type of the method sets the kind of argument a binding has to give:
  // Add takes a number, so a text for it is reported.
  static void Describe(TypeBuilder<Scoreboard>& t) {
    t.Op("Bump", &Scoreboard::Bump)
        .Op("Add", &Scoreboard::Add)
        .Op("Rename", &Scoreboard::Rename)
        .Op("Follow", &Scoreboard::Follow)
        .Op("Explode", &Scoreboard::Explode);
  }
};

// Leaves the component name of the binding unset, so the operation has to be found from the target
// and the operation name alone. Without an argument the binding carries a default-constructed
// OpArg.
ButtonBinding Bind(GameObject& target, std::string op, OpArg arg = {}) {
  ButtonBinding b;
  b.target = Ref<GameObject>(&target);
  b.operation = std::move(op);
  b.argument.value = std::move(arg);
  return b;
}

TEST(Button, AClickRunsItsBindingsInOrderThenItsListenersAndSurvivesAThrowingOperation) {
  UiTestScene s;
  GameObject& manager = s.world.CreateObject("UIManager");
  auto& board = manager.AddComponent<Scoreboard>();
  GameObject& o = s.ImageAt("Start", {0, 0}, {100, 100});
  auto& button = o.AddComponent<Button>();
  // Explode stands second on purpose: the three bindings after it and the listener must still run.
  // Between them the others cover no argument, a number, a text and an object.
  button.onClick.bindings = {Bind(manager, "Bump"), Bind(manager, "Explode"),
                             Bind(manager, "Add", 3.0), Bind(manager, "Rename", std::string("go")),
                             Bind(manager, "Follow", Ref<GameObject>(&o))};
  button.onClick.AddListener([&] { board.calls.push_back("listener"); });
  // AddListener returns the handle that RemoveListener takes. "removed" must be absent from the
  // record, while the listener added before it stays.
  auto second = button.onClick.AddListener([&] { board.calls.push_back("removed"); });
  button.onClick.RemoveListener(second);

  // Capturing starts after the setup, so the single warning expected below comes from the press
  // and release alone.
  LogCapture log;
  s.Down(0, {50, 50});
  s.Up(0, {50, 50});
  EXPECT_EQ(board.calls, (std::vector<std::string>{"Bump", "Explode", "Add 3", "Rename go",
                                                   "Follow Start", "listener"}));
  // An ASSERT, because the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(log.warnings().size(), 1u);
  const std::string w = log.warnings()[0];
  EXPECT_NE(w.find("Explode"), std::string::npos) << w;
  EXPECT_NE(w.find("Scoreboard on 'UIManager'"), std::string::npos) << w;
  EXPECT_NE(w.find("index 4 out of range"), std::string::npos) << w;
}

TEST(Button, BrokenBindingsAreReportedWhenTheButtonStartsAndSkippedWhenClicked) {
  UiTestScene s;
  GameObject& manager = s.world.CreateObject("UIManager");
  auto& board = manager.AddComponent<Scoreboard>();
  GameObject& gone = s.world.CreateObject("Gone");
  GameObject& hidden = s.world.CreateObject("StartMenu");
  GameObject& o = s.ImageAt("Next", {0, 0}, {100, 100});
  auto& button = o.AddComponent<Button>();
  // Three broken bindings stand among two good ones. SetActive is not an operation of any
  // component added here; it has to be found on the object itself, with the bool as its argument.
  button.onClick.bindings = {
      Bind(gone, "Bump"),                          // target destroyed below
      Bind(manager, "NoSuchOperation"),            // unknown operation
      Bind(manager, "Add", std::string("three")),  // wrong argument kind
      Bind(manager, "Bump"),
      Bind(hidden, "SetActive", false),  // the object itself
  };
  // Destroyed after the binding was made, so the reference was good when stored and has lost its
  // object by the time the button starts.
  s.world.DestroyImmediate(gone);

  LogCapture log;
  s.world.Frame(1 / 60.0f);  // the button starts
  EXPECT_EQ(log.warnings().size(), 3u);
  EXPECT_TRUE(log.Contains("its target object is missing"));
  EXPECT_TRUE(log.Contains("'UIManager' has no component with the operation 'NoSuchOperation'"));
  EXPECT_TRUE(log.Contains("takes a number, the binding gives a text"));

  // Clearing makes the last count stand for the click alone: the same three bindings are reported
  // again, giving 3 and not 6.
  log.Clear();
  button.Press();
  EXPECT_EQ(board.calls, (std::vector<std::string>{"Bump"}));
  EXPECT_FALSE(hidden.activeSelf());
  EXPECT_EQ(log.warnings().size(), 3u);
}

// One press, one click: a press that began while the button could not act clicks nothing when
// it ends, even right after a click that did.
TEST(Button, ClicksOncePerPressAndNeverForAPressBegunWhileItCouldNotAct) {
  UiTestScene s;
  GameObject& o = s.ImageAt("Next", {0, 0}, {100, 100});
  auto& button = o.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  s.world.Frame(1 / 60.0f);
  s.Down(0, {50, 50});
  s.Up(0, {50, 50});
  EXPECT_EQ(clicks, 1);
  // The button is off only while the pointer goes down and is on again before the release. The
  // release alone would look like a valid click, so the state at the press has to decide.
  button.interactable = false;
  s.Down(0, {50, 50});
  button.interactable = true;
  s.Up(0, {50, 50});
  EXPECT_EQ(clicks, 1) << "the press began on a button that could not act";
  // A complete press with another pointer id clicks again, so the refused press leaves nothing
  // behind that blocks later ones.
  s.Down(1, {50, 50});
  s.Up(1, {50, 50});
  EXPECT_EQ(clicks, 2);
}

TEST(Button, ShowsPressedAndDisabledColoursOnItsGraphic) {
  UiTestScene s;
  GameObject& o = s.ImageAt("Super", {0, 0}, {100, 100});
  auto& image = *o.GetComponent<Image>();
  auto& button = o.AddComponent<Button>();
  s.world.Frame(1 / 60.0f);
  EXPECT_EQ(image.drawColor(), button.normalColor);
  // The pressed colour is expected straight after the event, with no frame in between. The
  // disabled colour further down is checked after a frame, since there only a field was set.
  s.Down(0, {10, 10});
  EXPECT_EQ(image.drawColor(), button.pressedColor);
  s.Up(0, {10, 10});
  button.interactable = false;
  s.world.Frame(1 / 60.0f);
  EXPECT_EQ(image.drawColor(), button.disabledColor);
}

TEST(Button, BindingsComeFromDataAndACopyBindsToItsOwnParts) {
  // Both registrations come before the load, because the loader has to resolve the "type" names in
  // the text, Scoreboard among them.
  RegisterUiTypes();
  Registry::Default().Add<Scoreboard>();
  World world;
  world.AddSystem<UiSystem>(world);
  Assets assets(world, ".");
  std::vector<DataError> errors;
  // The ids "ui" and "restart" are local to this template, and the bindings refer to them. The
  // button spans (20, 20) to (220, 100), so the press at (30, 30) lands inside it.
  GameObject* tpl = assets.LoadTemplateText(R"({"object": {"name": "Ui", "id": "ui", "components": [
      {"type": "Canvas", "fields": {"sortingOrder": 2}}, {"type": "Scoreboard"}],
    "children": [{"name": "Restart", "id": "restart", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [20, 20], "sizeDelta": [200, 80]}},
      {"type": "Image", "fields": {"shape": "Rounded", "color": [1, 0.5, 0]}},
      {"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "ui"}, "operation": "Add", "argument": 2},
        {"target": {"ref": "ui"}, "component": "Scoreboard", "operation": "Follow",
         "argument": {"ref": "restart"}}]}}]}]}})",
                                            "ui.json", errors);
  ASSERT_TRUE(tpl) << (errors.empty() ? "" : errors[0].ToString());

  GameObject& copy = world.Instantiate(*tpl);
  auto* button = copy.transform().GetChild(0).gameObject().GetComponent<Button>();
  ASSERT_TRUE(button);
  button->onClick.AddListener([] {});
  // Copied from the first copy and not from the template, after that copy's button got a listener;
  // a copy of the template could not show whether listeners carry over.
  GameObject& second = world.Instantiate(copy);
  EXPECT_EQ(
      second.transform().GetChild(0).gameObject().GetComponent<Button>()->onClick.listenerCount(),
      0u)
      << "listeners hold run-time state and are not copied";

  world.GetSystem<UiSystem>()->Dispatch({PointerSample::Phase::Down, 0, {30, 30}});
  world.GetSystem<UiSystem>()->Dispatch({PointerSample::Phase::Up, 0, {30, 30}});
  // The second copy is drawn above the first (later in the hierarchy), so it takes the press.
  EXPECT_TRUE(copy.GetComponent<Scoreboard>()->calls.empty());
  // Had the copied binding kept its old target, the calls would be on another object's Scoreboard.
  // They arrive here, so "ui" and "restart" were rebound to the second copy's own root and child.
  EXPECT_EQ(second.GetComponent<Scoreboard>()->calls,
            (std::vector<std::string>{"Add 2", "Follow Restart"}));
}

// An array is none of the argument kinds a binding accepts. The load must return null with exactly
// one error, so the missing target in this binding adds none of its own.
TEST(Button, DataWithAWrongArgumentIsAnErrorNamingTheValue) {
  RegisterUiTypes();
  World world;
  Assets assets(world, ".");
  std::vector<DataError> errors;
  GameObject* tpl = assets.LoadTemplateText(R"({"object": {"name": "Ui", "components": [
      {"type": "Button", "fields": {"onClick": [{"operation": "Bump", "argument": [1, 2]}]}}]}})",
                                            "bad.json", errors);
  EXPECT_FALSE(tpl);
  ASSERT_EQ(errors.size(), 1u);
  // The pointer is a path into the JSON text: component 0, then entry 0 of its onClick list, down
  // to the value at fault.
  EXPECT_EQ(errors[0].pointer, "/object/components/0/fields/onClick/0/argument");
}

}  // namespace
}  // namespace fw
