// Layout of interface elements: anchors, pivots, nesting, canvas scaling and screen positions.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestScene.h"

namespace fw {
namespace {

using test::UiTestScene;

void ExpectRect(const Rect& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

struct LayoutCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vec2 min, max;  // expected on the 540x960 screen
};

TEST(RectTransform, AnchorsPivotAndSizePlaceTheElementOnTheScreen) {
  const LayoutCase cases[] = {
      {"centred fixed size",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {220, 455},
       {320, 505}},
      {"pinned to the top right by its own corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {80, 40},
       {450, 900},
       {530, 940}},
      {"stretched with a 20 pixel margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {20, 20},
       {520, 940}},
      {"a bar across the bottom, 100 high",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 30},
       {0, 100},
       {0, 30},
       {540, 130}},
      {"moved by its pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {10, 0},
       {100, 100},
       {280, 380},
       {380, 480}},
  };
  UiTestScene s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& o = s.world.CreateObject("e", &s.canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    ExpectRect(rt.screenRect(), c.min, c.max);
    EXPECT_NEAR(rt.size().x, c.max.x - c.min.x, 1e-3f);
  }
}

TEST(RectTransform, AChildIsLaidOutInsideItsParentNotTheScreen) {
  UiTestScene s;
  GameObject& panel = s.Element("Panel", {100, 200}, {300, 400});
  GameObject& child = s.Stretched("Child", &panel);
  child.GetComponent<RectTransform>()->sizeDelta = {-20, -20};
  ExpectRect(child.GetComponent<RectTransform>()->screenRect(), {110, 210}, {390, 590});
  // The top canvas covers the screen whatever its own layout says, and follows a resize.
  s.world.screenSize = {1080, 1920};
  ExpectRect(s.canvas.GetComponent<RectTransform>()->screenRect(), {0, 0}, {1080, 1920});
}

TEST(RectTransform, ACanvasWithAReferenceResolutionScalesLayoutsToTheScreen) {
  UiTestScene s;
  auto& canvas = *s.canvas.GetComponent<Canvas>();
  canvas.referenceResolution = {540, 960};
  s.world.screenSize = {1080, 1920};
  GameObject& corner = s.Element("Corner", {10, 10}, {100, 50});
  ExpectRect(corner.GetComponent<RectTransform>()->screenRect(), {20, 20}, {220, 120});
  // A wider screen matched on height keeps the height of everything.
  canvas.matchWidthOrHeight = 1;
  s.world.screenSize = {1080, 960};
  EXPECT_FLOAT_EQ(canvas.ScaleFactor({1080, 960}), 1.0f);
  ExpectRect(corner.GetComponent<RectTransform>()->screenRect(), {10, 10}, {110, 60});
}

TEST(RectTransform, ScalingAPanelShrinksItAndItsChildrenAboutThePanelsPivot) {
  UiTestScene s;
  GameObject& panel = s.Stretched("Panel");  // pivot at the centre of the screen
  GameObject& button = s.Element("Button", {0, 0}, {100, 100}, &panel);
  auto& group = panel.AddComponent<CanvasGroup>();
  group.scale = 0.5f;
  ExpectRect(panel.GetComponent<RectTransform>()->screenRect(), {135, 240}, {405, 720});
  ExpectRect(button.GetComponent<RectTransform>()->screenRect(), {135, 240}, {185, 290});
  // The transform's own scale (what a clip keys) multiplies with the group's.
  panel.transform().SetLocalScale({2, 2, 1});
  ExpectRect(panel.GetComponent<RectTransform>()->screenRect(), {0, 0}, {540, 960});
  // Animated through the clip hook as well.
  group.SetAnimatedFloat("scale", 1);
  ExpectRect(panel.GetComponent<RectTransform>()->screenRect(), {-270, -480}, {810, 1440});
}

TEST(RectTransform, SettingAScreenPositionPutsThePivotThereUnderScaledParents) {
  UiTestScene s;
  s.canvas.GetComponent<Canvas>()->referenceResolution = {270, 480};  // two pixels per unit
  GameObject& panel = s.Element("Panel", {20, 30}, {200, 200});
  panel.AddComponent<CanvasGroup>().scale = 0.5f;
  GameObject& marker = s.Element("Marker", {0, 0}, {20, 20}, &panel);
  auto& rt = *marker.GetComponent<RectTransform>();
  rt.pivot = {0.5f, 0.5f};
  for (Vec2 target : {Vec2{270, 480}, Vec2{10, 10}, Vec2{539, 0}}) {
    rt.SetScreenPosition(target);
    EXPECT_NEAR(rt.screenPosition().x, target.x, 1e-3f);
    EXPECT_NEAR(rt.screenPosition().y, target.y, 1e-3f);
    EXPECT_NEAR(rt.screenRect().center().x, target.x, 1e-3f);
  }
  // Its on-screen size is what a marker uses to keep itself inside the screen.
  EXPECT_NEAR(rt.screenRect().width(), 20.0f, 1e-3f);
}

}  // namespace
}  // namespace fw
