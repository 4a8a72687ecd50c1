// Partly filled images: which pixels a horizontal, vertical or radial fill shows, and how
// images become draw items.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Icons.h"
#include "engine/ui/UiTestScene.h"

namespace fw {
namespace {

using test::UiTestScene;

// What origin means depends on the method. Horizontal counts 0 as left and 1 as right, vertical 0
// as bottom and 1 as top, radial 0 as bottom, 1 as right and 2 as top. Points have y growing
// upwards.
struct FillCase {
  const char* what;
  FillMethod method;
  float amount;
  int origin;
  bool clockwise;
  Vec2 point;  // in a 100x100 image at the origin
  bool shown;
};

TEST(ImageFill, ShowsTheFilledShareFromTheOriginSide) {
  using F = FillMethod;
  // The points sit close to the limits. A horizontal 0.25 from the right covers x from 75 to 100,
  // so 80 is shown and 70 is not. Three quarters clockwise from the right pass the bottom, the
  // left and the top, leaving only the upper right quadrant empty.
  const FillCase cases[] = {
      {"no fill shows everything", F::None, 0.0f, 0, true, {99, 99}, true},
      {"empty shows nothing", F::Horizontal, 0.0f, 0, true, {0, 50}, false},
      {"full shows everything", F::Radial, 1.0f, 2, false, {50, 1}, true},
      {"left half, inside", F::Horizontal, 0.5f, 0, true, {40, 50}, true},
      {"left half, outside", F::Horizontal, 0.5f, 0, true, {60, 50}, false},
      {"from the right", F::Horizontal, 0.25f, 1, true, {80, 50}, true},
      {"from the right, outside", F::Horizontal, 0.25f, 1, true, {70, 50}, false},
      {"vertical from the bottom", F::Vertical, 0.3f, 0, true, {50, 20}, true},
      {"vertical from the bottom, above", F::Vertical, 0.3f, 0, true, {50, 40}, false},
      {"vertical from the top", F::Vertical, 0.3f, 1, true, {50, 80}, true},
      // A quarter turn clockwise from the top covers the upper right quadrant only.
      {"radial top clockwise, upper right", F::Radial, 0.25f, 2, true, {80, 80}, true},
      {"radial top clockwise, upper left", F::Radial, 0.25f, 2, true, {20, 80}, false},
      {"radial top clockwise, lower right", F::Radial, 0.25f, 2, true, {80, 20}, false},
      {"radial top anticlockwise, upper left", F::Radial, 0.25f, 2, false, {20, 80}, true},
      {"radial top anticlockwise, upper right", F::Radial, 0.25f, 2, false, {80, 80}, false},
      // Half a turn from the bottom, clockwise, sweeps through the left side.
      {"radial bottom half, left", F::Radial, 0.5f, 0, true, {10, 50}, true},
      {"radial bottom half, right", F::Radial, 0.5f, 0, true, {90, 50}, false},
      {"radial from the right, three quarters", F::Radial, 0.75f, 1, true, {80, 80}, false},
      {"radial from the right, three quarters, lower left",
       F::Radial,
       0.75f,
       1,
       true,
       {20, 20},
       true},
  };
  Rect image{{0, 0}, {100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ui::FillCovers(c.method, c.amount, c.origin, c.clockwise, image, c.point), c.shown);
  }
}

TEST(ImageFill, ARadialFillFollowsTheImagesProportionsNotSquarePixels) {
  // On a wide meter an eighth of a turn from the top reaches the top right corner exactly.
  Rect wide{{0, 0}, {400, 100}};
  // The point is (190, 48) from the centre, or (0.95, 0.96) as shares of the half size. That is
  // about 44.7 degrees from the top, 0.124 of a turn, so 0.13 covers it and 0.12 does not.
  // Measured in raw pixels it would be about 0.21 of a turn, and both would miss it.
  EXPECT_TRUE(ui::FillCovers(FillMethod::Radial, 0.13f, 2, true, wide, {390, 98}));
  EXPECT_FALSE(ui::FillCovers(FillMethod::Radial, 0.12f, 2, true, wide, {390, 98}));
}

TEST(ImageFill, ImagesBecomeDrawItemsCarryingTheirShapeFillAndGroupAlpha) {
  UiTestScene s;
  GameObject& meter = s.ImageAt("Meter", {10, 10}, {200, 40});
  auto& image = *meter.GetComponent<Image>();
  image.shape = ImageShape::Rounded;
  image.cornerRadius = 50;  // more than half the height
  image.fillMethod = FillMethod::Horizontal;
  // Values outside 0 to 1 are clamped by the setter, so 1.5 is stored as 1.
  image.SetFillAmount(1.5f);
  EXPECT_EQ(image.fillAmount, 1.0f);
  // The clip hook writes the same fill amount, and this 0.4 is what the draw item carries.
  image.SetAnimatedFloat("fillAmount", 0.4f);
  image.color = {1, 0, 0, 0.5f};
  s.canvas.AddComponent<CanvasGroup>().alpha = 0.5f;

  DrawList list = s.Draw();
  ASSERT_EQ(list.items.size(), 1u);
  const DrawItem& d = list.items[0];
  EXPECT_EQ(d.shape, DrawShape::RoundedRect);
  // The radius is limited to half the shorter side: the meter is 40 high, so 50 becomes 20.
  EXPECT_FLOAT_EQ(d.radius, 20.0f);
  EXPECT_EQ(d.rect, (Rect{{10, 10}, {210, 50}}));
  // The image's alpha of 0.5 times the 0.5 of the group on the canvas above it.
  EXPECT_FLOAT_EQ(d.color.a, 0.25f);
  // The fill ends at x = 10 + 0.4 * 200 = 90, so 85 is covered and 95 is not.
  EXPECT_TRUE(ui::FillCovers(d, {85, 30}));
  EXPECT_FALSE(ui::FillCovers(d, {95, 30}));

  image.SetFillAmount(0);
  EXPECT_TRUE(s.Draw().items.empty()) << "an empty meter draws nothing";
}

TEST(ImageFill, EveryIconIsMadeOfPrimitivesInsideItsImage) {
  // Placed away from the origin, so an icon that ignored its rectangle's position would fall
  // outside it.
  Rect r{{100, 100}, {164, 164}};
  for (auto name : ui::IconNames()) {
    SCOPED_TRACE(std::string(name));
    auto items = ui::IconItems(name, r, Color::White());
    ASSERT_FALSE(items.empty());
    for (auto& it : items) {
      EXPECT_GE(it.rect.min.x, r.min.x - 1e-3f);
      EXPECT_LE(it.rect.max.y, r.max.y + 1e-3f);
      EXPECT_LT(it.rect.min.x, it.rect.max.x);
    }
  }
  // An unknown name gives an empty list instead of an error.
  EXPECT_TRUE(ui::IconItems("no such icon", r, Color::White()).empty());

  // An icon image hands its fill to each of its parts.
  UiTestScene s;
  auto& image = *s.ImageAt("Super", {0, 0}, {64, 64}).GetComponent<Image>();
  image.shape = ImageShape::Icon;
  image.icon = "fist";
  image.fillMethod = FillMethod::Radial;
  image.fillAmount = 0.5f;
  DrawList list = s.Draw();
  // At least two parts are needed for the next check to show that they share one fill.
  ASSERT_GT(list.items.size(), 1u);
  for (auto& it : list.items) {
    EXPECT_EQ(it.fillMethod, FillMethod::Radial);
    // Every part keeps the whole image as its fill rectangle, so the sweep turns about the image's
    // centre and not about the centre of each part.
    EXPECT_EQ(it.fillRect, (Rect{{0, 0}, {64, 64}}));
  }
}

}  // namespace
}  // namespace fw
