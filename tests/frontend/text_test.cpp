/*
 * Checks text layout and UTF-8 decoding, the layout against a real font. One Font is loaded before
 * the first test of a suite and shared by its tests through a static pointer; while that pointer
 * is null, each test of the suite skips itself. The layout tests hand the font to layoutText and
 * judge the quads, line count and width that come back. The decoding test needs no font, so it
 * runs either way.
 */
#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include "frontend/text.h"
#include "tests/support/case_names.h"

namespace lr::gfx {
namespace {

class TextTest : public ::testing::Test {
 protected:
  // Runs once for each suite, so TextTest and AlignmentTest each load the font anew.
  static void SetUpTestSuite() {
    const auto path = findFontFile("DejaVuSans-Bold.ttf");
    if (path.empty()) return;
    std::string error;
    font_ = new Font;
    if (!font_->load(path, error)) {
      delete font_;
      font_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete font_;
    // Both suites use this one pointer, and SetUpTestSuite leaves it as it is when no font file is
    // found. A stale address would then get past the null check in SetUp.
    font_ = nullptr;
  }
  void SetUp() override {
    if (!font_) GTEST_SKIP() << "DejaVuSans-Bold.ttf is not installed (fonts-dejavu-core)";
  }
  static Font* font_;
};
Font* TextTest::font_ = nullptr;

TEST_F(TextTest, AtlasHoldsTheGlyphsTheGameShows) {
  EXPECT_GT(font_->atlasWidth(), 0);
  for (char32_t c : std::u32string(U"AZaz09$%:.,+-!?°×€")) {
    const Glyph& g = font_->glyph(c);
    EXPECT_TRUE(g.visible) << static_cast<unsigned>(c);
    EXPECT_GT(g.advance, 0.2f);
    EXPECT_LT(g.u0, g.u1);
  }
  // A space has nothing to draw but must still move the pen.
  EXPECT_FALSE(font_->glyph(U' ').visible);
  EXPECT_GT(font_->glyph(U' ').advance, 0.1f);
}

struct AlignCase {
  TextAnchor anchor;
  int column;  // 0 left, 1 centre, 2 right
  int row;     // 0 top, 1 middle, 2 bottom
};

class AlignmentTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignmentTest, PlacesTheBlockInItsBox) {
  const AlignCase c = GetParam();
  // Spans x 100 to 500 and y 200 to 500, so its centre is (300, 350).
  const Rect box{100, 200, 400, 300};
  const TextLayout l = layoutText(*font_, "Score 1234", 40, box, c.anchor, true);
  ASSERT_FALSE(l.quads.empty());
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& q : l.quads) {
    minX = std::min(minX, q.x0);
    maxX = std::max(maxX, q.x1);
    minY = std::min(minY, q.y0);
    maxY = std::max(maxY, q.y1);
  }
  const float slack = 6;  // glyph bearings and the field's padding
  if (c.column == 0) {
    EXPECT_NEAR(minX, box.x, slack);
  }
  if (c.column == 1) {
    EXPECT_NEAR((minX + maxX) / 2, box.x + box.width / 2, slack);
  }
  if (c.column == 2) {
    EXPECT_NEAR(maxX, box.x + box.width, slack);
  }
  // y grows upwards: the top row touches box.y + box.height = 500, the bottom row box.y = 200.
  if (c.row == 0) {
    EXPECT_NEAR(maxY, box.y + box.height, 10);
  }
  if (c.row == 1) {
    EXPECT_NEAR((minY + maxY) / 2, box.y + box.height / 2, 10);
  }
  if (c.row == 2) {
    EXPECT_NEAR(minY, box.y, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, AlignmentTest,
    ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0}, AlignCase{TextAnchor::MiddleCenter, 1, 1},
                      AlignCase{TextAnchor::LowerRight, 2, 2}, AlignCase{TextAnchor::MiddleLeft, 0, 1},
                      AlignCase{TextAnchor::UpperCenter, 1, 0}),
    [](const auto& info) { return lrtest::caseName("Column", info.param.column, "Row", info.param.row); });

TEST_F(TextTest, WrapsAtWordsAndBreaksAtNewlines) {
  const Rect narrow{0, 0, 200, 400};
  const TextLayout wrapped =
      layoutText(*font_, "distance travelled today", 30, narrow, TextAnchor::UpperLeft, true);
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, narrow.width + 1);
  // The same text unwrapped overflows the 200-wide box, which shows that the lines above came from
  // wrapping.
  const TextLayout unwrapped =
      layoutText(*font_, "distance travelled today", 30, narrow, TextAnchor::UpperLeft, false);
  EXPECT_EQ(unwrapped.lines, 1);
  EXPECT_GT(unwrapped.width, narrow.width);
  EXPECT_EQ(layoutText(*font_, "a\nb\nc", 30, narrow, TextAnchor::UpperLeft, true).lines, 3);
}

TEST(Utf8Test, DecodesAndReplacesBrokenBytes) {
  EXPECT_EQ(decodeUtf8("A°€"), std::u32string(U"A°€"));
  // The literal is split because b is a hex digit: "\xffb" would be read as one escape.
  EXPECT_EQ(decodeUtf8(std::string("a\xff") + "b"), std::u32string(U"a?b"));
  // The first two of the three bytes of a euro sign: the cut-off sequence gives one question mark,
  // not one for each byte.
  EXPECT_EQ(decodeUtf8(std::string("x\xe2\x82")), std::u32string(U"x?"));
}

}  // namespace
}  // namespace lr::gfx
#endif
