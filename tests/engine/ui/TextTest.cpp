// Interface text: the face is found, measured with its own metrics and laid out by alignment.
#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

namespace fw {
namespace {

using test::UiTestScene;

// Throws rather than dereferencing a null font. In the fixture's tests SetUp has already skipped
// when the font is absent, so the throw is not reached there.
Font& Face() {
  Font* f = Font::Default();
  if (!f) throw std::runtime_error("no font");
  return *f;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so machines without the font report these
    // tests as skipped, not failed. The decoding test below needs no font and therefore does not
    // use this fixture.
    if (!Font::Default()) GTEST_SKIP() << "DejaVuSans-Bold.ttf is not installed";
  }
};

TEST_F(TextTest, MeasuresWithTheFacesMetrics) {
  Font& f = Face();
  EXPECT_NE(f.path().find("DejaVuSans-Bold.ttf"), std::string::npos);
  Vec2 one = f.Measure("LEVEL 7", 40);
  Vec2 two = f.Measure("LEVEL 16", 40);
  EXPECT_GT(two.x, one.x);
  EXPECT_NEAR(one.y, 40.0f, 0.5f) << "one line is as tall as the size";
  EXPECT_NEAR(f.Measure("LEVEL 7", 80).x, 2 * one.x, 0.5f);
  // A bold face: capitals are wider than half the size, and spaces count.
  EXPECT_GT(one.x, 7 * 40 * 0.5f);
  EXPECT_GT(f.Measure("A B", 40).x, f.Measure("AB", 40).x);
  Vec2 lines = f.Measure("LEVEL 7\nPASSED!", 40);
  // Two lines measure one size plus one line advance, not two advances: the gap counts only
  // between lines.
  EXPECT_NEAR(lines.y, 40 + f.LineAdvance(40), 0.5f);
  EXPECT_EQ(f.Measure("", 40).x, 0.0f);
}

TEST_F(TextTest, LaysGlyphsOutByAlignmentInsideTheRectangle) {
  Font& f = Face();
  Rect box{{100, 100}, {500, 300}};
  // Joins all glyph boxes into one rectangle. It starts from the first box, so the list must not
  // be empty.
  auto span = [](const std::vector<GlyphQuad>& q) {
    Rect r = q.front().screen;
    for (auto& g : q) r = {glm::min(r.min, g.screen.min), glm::max(r.max, g.screen.max)};
    return r;
  };
  auto left = span(f.Layout("PUNCH", 40, box, TextAlignment::UpperLeft));
  auto centre = span(f.Layout("PUNCH", 40, box, TextAlignment::MiddleCenter));
  auto right = span(f.Layout("PUNCH", 40, box, TextAlignment::LowerRight));
  // Glyph boxes carry the distance-field margin, a few pixels round the ink.
  EXPECT_NEAR(left.min.x, 100, 6);
  // With y growing upwards, the top of the box is y 300, and upper-aligned text has to end there.
  EXPECT_NEAR(left.max.y, 300, 8);
  // The box runs from (100, 100) to (500, 300), so its centre is (300, 200).
  EXPECT_NEAR(centre.center().x, 300, 4);
  EXPECT_NEAR(centre.center().y, 200, 8);
  EXPECT_NEAR(right.max.x, 500, 6);
  EXPECT_NEAR(right.min.y, 100, 14) << "the descender space sits below the capitals";
  for (auto& g : f.Layout("PUNCH", 40, box, TextAlignment::MiddleCenter)) {
    EXPECT_GE(g.uvMin.x, 0);
    EXPECT_LE(g.uvMax.x, 1);
    EXPECT_LT(g.uvMin.y, g.uvMax.y);
  }
  EXPECT_EQ(f.Layout("A B", 40, box, TextAlignment::MiddleCenter).size(), 2u)
      << "spaces advance the pen but draw nothing";
}

TEST_F(TextTest, TheAtlasHoldsDistancesForEveryGlyph) {
  const FontAtlas& atlas = Face().atlas();
  // The atlas stores one byte per pixel.
  ASSERT_EQ(atlas.pixels.size(), size_t(atlas.width) * size_t(atlas.height));
  size_t inside = 0, edge = 0;
  for (unsigned char p : atlas.pixels) {
    // Each comparison adds 0 or 1. High values lie well inside a glyph and middle ones near its
    // outline; a plain black and white bitmap would have none of the latter.
    inside += p > 200;
    edge += p > 100 && p < 160;
  }
  EXPECT_GT(inside, 1000u);
  EXPECT_GT(edge, 1000u);
  EXPECT_GE(atlas.version, 1);
}

TEST_F(TextTest, ATextElementIsDrawnAsGlyphsOverItsRectangle) {
  UiTestScene s;
  GameObject& o = s.Element("Caption", {20, 800}, {500, 100});
  auto& text = o.AddComponent<Text>();
  text.SetText("LEVEL 3");
  text.fontSize = 50;
  text.color = {1, 1, 0, 1};
  DrawList list = s.Draw();
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].shape, DrawShape::Glyphs);
  // "LEVEL 3" has seven characters, but the space yields no quad.
  EXPECT_EQ(list.items[0].glyphs.size(), 6u);
  // Compares addresses: the list refers to the font's own atlas, not to a copy.
  EXPECT_EQ(list.atlas, &Face().atlas());
  // The element spans (20, 800) to (520, 900); the test allows 20 pixels more on every side.
  for (auto& g : list.items[0].glyphs)
    EXPECT_TRUE(Rect({{0, 780}, {540, 920}}).Contains(g.screen.center()));
  EXPECT_GT(text.PreferredSize().x, 100);
}

// The cases cover sequences of one to four bytes. Each malformed byte gives its own U+FFFD, so the
// cut-off pair E2 80 becomes two. The literal with FF is split because a hex escape would
// otherwise take in the following "b" as another digit.
TEST(TextDecoding, Utf8DecodesAndMalformedBytesBecomeReplacements) {
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"LEVEL", U"LEVEL"},
      {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
      {"\xE2\x80\xA2", U"\u2022"},
      {"\xF0\x9F\x91\x8A", U"\U0001F44A"},
      {"a\xFF"
       "b",
       U"a\uFFFD"
       "b"},
      {"\xE2\x80", U"\uFFFD\uFFFD"},
  };
  for (auto& c : cases) EXPECT_EQ(ui::DecodeUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace fw
