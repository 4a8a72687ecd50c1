// Hit testing, drawing order and pointer delivery of the interface system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestScene.h"
#include "tests/support/TestInterface.h"

namespace fw {
namespace {

using test::UiTestScene;

// Keeps the order of the list, which runs from back to front, so a test can compare the whole
// drawing order at once. An item without a source shows as "?".
std::vector<std::string> DrawnNames(const DrawList& list) {
  std::vector<std::string> names;
  for (auto& item : list.items) names.push_back(item.source ? item.source->name : "?");
  return names;
}

/// Stands in for the game's touch field: records what the full-screen panel receives.
class TouchRecorder final : public Component, public PointerHandler {
 public:
  // Holds downs, ups and clicks in order of arrival, each with its pointer id, so that a test can
  // tell which finger reached the panel. Drags are only summed, in the field below.
  std::vector<std::string> got;
  Vec2 dragged{0};
  void OnPointerDown(const PointerEventData& e) override {
    got.push_back("down " + std::to_string(e.pointerId));
  }
  void OnPointerUp(const PointerEventData& e) override {
    got.push_back("up " + std::to_string(e.pointerId));
  }
  void OnPointerClick(const PointerEventData& e) override {
    got.push_back("click " + std::to_string(e.pointerId));
  }
  // A sum does not depend on how many moves a drag is split into, so tests can compare the total
  // path.
  void OnDrag(const PointerEventData& e) override { dragged += e.delta; }
};

TEST(UiSystem, DrawsCanvasesBySortOrderThenElementsInHierarchyOrder) {
  UiTestScene s;  // "Canvas" has order 0
  GameObject& front = s.MakeCanvas("Front", 5);
  s.ImageAt("front image", {0, 0}, {10, 10}, &front);
  GameObject& back = s.MakeCanvas("Back", -1);
  s.ImageAt("back image", {0, 0}, {10, 10}, &back);
  GameObject& panel = s.ImageAt("panel", {0, 0}, {100, 100});
  s.ImageAt("panel child", {0, 0}, {10, 10}, &panel);
  s.ImageAt("sibling", {0, 0}, {10, 10});
  // A nested canvas that sorts alone leaves its parent's batch for its own order...
  GameObject& popup = s.MakeCanvas("Popup", 10, &panel.transform());
  // Order 10 counts only because of this flag. The canvas still hangs under "panel" in the
  // hierarchy, yet it is drawn after "Front" with its order of 5.
  popup.GetComponent<Canvas>()->overrideSorting = true;
  s.ImageAt("popup image", {0, 0}, {10, 10}, &popup);
  // ...while one that does not draws where it stands.
  GameObject& inline_ = s.MakeCanvas("Inline", 99, &s.canvas.transform());
  // Without the flag the 99 has no effect: the image is drawn after "sibling", and the effective
  // order is the 0 of the canvas around it.
  s.ImageAt("inline image", {0, 0}, {10, 10}, &inline_);

  // By order: Back at -1, the scene's own canvas at 0 with the inline one inside it, Front at 5,
  // Popup at 10.
  EXPECT_EQ(DrawnNames(s.Draw()),
            (std::vector<std::string>{"back image", "panel", "panel child", "sibling",
                                      "inline image", "front image", "popup image"}));
  EXPECT_EQ(popup.GetComponent<Canvas>()->EffectiveSortingOrder(), 10);
  EXPECT_EQ(inline_.GetComponent<Canvas>()->EffectiveSortingOrder(), 0);

  // Moving a panel to the last sibling draws it above the others (panels do this on opening).
  panel.transform().SetAsLastSibling();
  // The child moves along with its panel, while the popup keeps its place at the end, because its
  // own order decides and not where its parent stands.
  EXPECT_EQ(DrawnNames(s.Draw()),
            (std::vector<std::string>{"back image", "sibling", "inline image", "panel",
                                      "panel child", "front image", "popup image"}));
  // Equal orders go by hierarchy order.
  front.GetComponent<Canvas>()->sortingOrder = 0;
  back.GetComponent<Canvas>()->sortingOrder = 0;
  // Three canvases now share order 0. The scene's canvas was created first, then Front, then Back,
  // and they are drawn in that sequence; Popup at 10 stays last.
  EXPECT_EQ(DrawnNames(s.Draw()),
            (std::vector<std::string>{"sibling", "inline image", "panel", "panel child",
                                      "front image", "back image", "popup image"}));
}

TEST(UiSystem, RaycastFindsTheTopmostElementThatTakesPointers) {
  UiTestScene s;
  GameObject& panel = s.Stretched("TouchPanel");
  panel.AddComponent<Image>().color = Color::Clear();
  GameObject& button = s.ImageAt("Button", {100, 100}, {200, 80});
  GameObject& label = s.ImageAt("Label", {10, 10}, {50, 50}, &button);
  GameObject& deco = s.ImageAt("Glow", {0, 0}, {540, 960});
  // The glow covers the whole screen and is the last sibling, so it would win each raycast below
  // if it took pointers.
  deco.GetComponent<Image>()->raycastTarget = false;

  // The label's corner is relative to the button, so it spans (110, 110) to (160, 160) on the
  // screen. The point lies in label, button and panel, and the topmost wins.
  EXPECT_EQ(s.ui.Raycast({120, 120}), &label);
  EXPECT_EQ(s.ui.Raycast({250, 150}), &button);
  // The button spans (100, 100) to (300, 180), so this is exactly its top right corner.
  EXPECT_EQ(s.ui.Raycast({300, 180}), &button) << "edges are inside";
  EXPECT_EQ(s.ui.Raycast({400, 500}), &panel) << "an invisible panel still takes pointers";

  // A hidden element, or a group that lets pointers through, uncovers what lies below.
  label.SetActive(false);
  EXPECT_EQ(s.ui.Raycast({120, 120}), &button);
  // The group sits on the button itself, and the pointer falls through to the panel. It affects
  // pointers only: the button is still in the list of drawn names at the end.
  button.AddComponent<CanvasGroup>().blocksRaycasts = false;
  EXPECT_EQ(s.ui.Raycast({120, 120}), &panel);
  s.canvas.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(s.ui.Raycast({120, 120}), nullptr);

  // The invisible panel is not drawn; the glow is drawn but takes nothing.
  s.canvas.GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_EQ(DrawnNames(s.Draw()), (std::vector<std::string>{"Button", "Glow"}));
}

// A press belongs to the object it began on until that finger lifts, and each finger is followed
// separately. The moves of the two fingers are interleaved to show that neither disturbs the
// other.
TEST(UiSystem, TheTouchPanelKeepsItsDragWhileAnotherFingerPressesAButton) {
  UiTestScene s;
  GameObject& panel = s.Stretched("TouchPanel");
  panel.AddComponent<Image>().color = Color::Clear();
  auto& touch = panel.AddComponent<TouchRecorder>();
  GameObject& buttonObject = s.ImageAt("Button", {200, 100}, {140, 80});
  auto& button = buttonObject.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  s.Down(0, {100, 500});  // finger 0 on the open screen: the panel
  s.Move(0, {130, 520});
  s.Down(1, {250, 140});  // finger 1 on the button
  EXPECT_TRUE(button.pressed());
  s.Move(0, {150, 530});
  s.Up(1, {260, 150});
  s.Move(0, {160, 500});
  // The button spans (200, 100) to (340, 180), so this point is inside it. The click count must
  // stay at 1, since this finger went down on the panel.
  s.Up(0, {270, 130});  // finger 0 lifts over the button: still the panel's
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(touch.got, (std::vector<std::string>{"down 0", "up 0"}))
      << "the panel gets neither the button's finger nor a click for a drag that ended elsewhere";
  // The moves add up from (100, 500) to (160, 500): 30 + 20 + 10 in x and 20 + 10 - 30 in y. The
  // jump to the release point is not part of the sum.
  EXPECT_EQ(touch.dragged, (Vec2{60, 0}));
}

TEST(UiSystem, AButtonClicksOnlyWhenReleasedOverItself) {
  UiTestScene s;
  GameObject& o = s.ImageAt("Button", {0, 0}, {100, 100});
  auto& button = o.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  s.Down(0, {50, 50});
  s.Up(0, {300, 300});  // slid off
  EXPECT_EQ(clicks, 0);
  s.Down(0, {50, 50});
  s.Move(0, {300, 300});
  // Leaving the button during the press does not cancel it; only the place of the release decides.
  s.Up(0, {60, 60});  // slid off and back
  EXPECT_EQ(clicks, 1);
  button.interactable = false;
  EXPECT_FALSE(button.IsInteractable());
  button.interactable = false;
  s.Down(0, {50, 50});
  s.Up(0, {50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s.ui.Raycast({50, 50}), &o) << "a disabled button still covers what is under it";
  // A group above it that is not interactable disables it as well.
  button.interactable = true;
  // The button's own flag is on again here, so the group on the canvas above is the only thing
  // that holds the click back.
  s.canvas.AddComponent<CanvasGroup>().interactable = false;
  s.Down(0, {50, 50});
  s.Up(0, {50, 50});
  EXPECT_EQ(clicks, 1);
}

TEST(UiSystem, PointerEventsFromTheInputLayerReachTheInterfaceInTheSameFrame) {
  // UiTestScene adds only the interface system, so this test builds its own world, with the input
  // system in front of it.
  World world;
  auto& input = world.AddSystem<InputSystem>(world).state();
  auto& ui = world.AddSystem<UiSystem>(world);
  (void)ui;
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = world.CreateObject("TouchPanel", &canvas.transform());
  auto& rt = panel.AddComponent<RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  panel.AddComponent<Image>().color = Color::Clear();
  auto& touch = panel.AddComponent<TouchRecorder>();

  // The platform's finger id 7001 has to arrive as pointer 0, as the record below shows.
  input.FingerDown(7001, {100, 100});
  world.Frame(1 / 60.0f);
  EXPECT_EQ(touch.got, (std::vector<std::string>{"down 0"}));
  input.FingerMove(7001, {110, 95});
  world.Frame(1 / 60.0f);
  EXPECT_EQ(touch.dragged, (Vec2{10, -5}));
  input.FingerUp(7001, {110, 95});
  // The finger's release and the mouse press fall in the same frame, and both must be delivered,
  // in this order. The release is over the panel where the press began, so a click follows the up
  // despite the small drag.
  input.MouseDown(0, {5, 5});
  world.Frame(1 / 60.0f);
  input.MouseMove({25, 5});
  world.Frame(1 / 60.0f);
  EXPECT_EQ(touch.got, (std::vector<std::string>{"down 0", "up 0", "click 0",
                                                 "down " + std::to_string(kMousePointerId)}));
  // The finger's (10, -5) plus the mouse's 20 in x, from 5 to 25. The step from the finger's last
  // point to the mouse's first is not counted.
  EXPECT_EQ(touch.dragged, (Vec2{30, -5}));
}

TEST(UiSystem, AHandlerThatThrowsIsLoggedAndTheNextPointerStillArrives) {
  // Counts before it throws, so the test can see that the handler was entered for both pointers,
  // the second after the first had already thrown.
  struct Throwing final : Component, PointerHandler {
    int downs = 0;
    void OnPointerDown(const PointerEventData&) override {
      ++downs;
      throw std::out_of_range("index 3 of 2");
    }
  };
  UiTestScene s;
  GameObject& o = s.ImageAt("Bad", {0, 0}, {100, 100});
  auto& bad = o.AddComponent<Throwing>();
  LogCapture log;
  s.Down(0, {10, 10});
  s.Up(0, {10, 10});
  s.Down(1, {10, 10});
  EXPECT_EQ(bad.downs, 2);
  EXPECT_TRUE(log.Contains("OnPointerDown"));
  EXPECT_TRUE(log.Contains("index 3 of 2"));
}

TEST(UiSystem, APressWhoseObjectIsDestroyedEndsQuietly) {
  UiTestScene s;
  GameObject& o = s.ImageAt("Gone", {0, 0}, {100, 100});
  o.AddComponent<TouchRecorder>();
  s.Down(0, {10, 10});
  EXPECT_EQ(s.ui.PressedObject(0), &o);
  // Destroyed between down and up, so the move and the release have no object left to go to. Both
  // must pass without a crash, and the press must be gone afterwards.
  s.world.DestroyImmediate(o);
  s.Move(0, {20, 20});
  s.Up(0, {20, 20});
  EXPECT_EQ(s.ui.PressedObject(0), nullptr);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST(UiSystem, TheTestInterfaceReactsToATapAndKeepsTheDragForTheTouchPanel) {
  World world;
  auto& ui = world.AddSystem<UiSystem>(world);
  TestInterface t;
  BuildTestInterface(world, t);
  auto& touch = t.touchPanel->AddComponent<TouchRecorder>();
  // Taken from the layout, so the tap still hits if the test interface places its button
  // elsewhere.
  Vec2 centre = t.button->gameObject().GetComponent<RectTransform>()->screenRect().center();
  ui.Dispatch({PointerSample::Phase::Down, 0, centre});
  ui.Dispatch({PointerSample::Phase::Up, 0, centre});
  ui.Dispatch({PointerSample::Phase::Down, 1, {270, 600}});
  EXPECT_EQ(t.presses, 1);
  EXPECT_FLOAT_EQ(t.meter->fillAmount, 0.25f);
  EXPECT_EQ(t.caption->text, "PRESSED 1");
  // Pointer 0 tapped the button and leaves no trace here; only pointer 1, which went down on the
  // open panel, is recorded.
  EXPECT_EQ(touch.got, (std::vector<std::string>{"down 1"}));
  DrawList list;
  ui.BuildDrawList(list);
  EXPECT_GT(list.items.size(), 5u);
}

}  // namespace
}  // namespace fw
