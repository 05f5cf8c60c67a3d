#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include <algorithm>
#include <cmath>

#include "frontend/text.h"
#include "frontend/ui_renderer.h"

namespace lr::gfx {
namespace {

// The text program's alpha (frontend/shaders.h, UI_KIND 2) from the field at a pixel and the
// field's fwidth there.
float textAlpha(float field, float fwidth, float outlineField) {
  auto smooth = [](float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
  };
  const float w = std::max(fwidth, 1e-3f) * 0.7f;
  const float fill = smooth(0.5f - w, 0.5f + w, field);
  if (outlineField <= 0) return fill;
  return std::max(smooth(0.5f - outlineField - w, 0.5f - outlineField + w, field), fill);
}

// A glyph drawn only over its ink quad changes the same pixels as over its whole quad: every
// pixel of the whole quad outside the ink quad is left clear by the text program. Checked on the
// real atlas of both fonts, for every glyph, at the sizes and outlines the screens use, with the
// field read bilinearly as the GPU does and fwidth taken, as it is, across the 2x2 block of
// pixels (the largest difference in the block, the worst case).
TEST(UiRendererTest, PixelsOutsideAGlyphsInkQuadStayClear) {
  for (std::string_view file : kGameFontFiles) {
    SCOPED_TRACE(std::string(file));
    const auto path = findFontFile(file);
    if (path.empty()) GTEST_SKIP() << file << " is not installed (fonts-dejavu-core)";
    Font font;
    std::string error;
    ASSERT_TRUE(font.load(path, error)) << error;
    const int aw = font.atlasWidth(), ah = font.atlasHeight();
    const std::vector<std::uint8_t>& atlas = font.atlas();
    auto texel = [&](int x, int y) {
      x = std::clamp(x, 0, aw - 1);
      y = std::clamp(y, 0, ah - 1);
      return static_cast<float>(atlas[static_cast<std::size_t>(y) * static_cast<std::size_t>(aw) +
                                      static_cast<std::size_t>(x)]) /
             255.0f;
    };
    auto field = [&](float u, float v) {
      const float tx = u * static_cast<float>(aw) - 0.5f, ty = v * static_cast<float>(ah) - 0.5f;
      const int x = static_cast<int>(std::floor(tx)), y = static_cast<int>(std::floor(ty));
      const float fx = tx - static_cast<float>(x), fy = ty - static_cast<float>(y);
      const float top = texel(x, y) * (1 - fx) + texel(x + 1, y) * fx;
      const float bottom = texel(x, y + 1) * (1 - fx) + texel(x + 1, y + 1) * fx;
      return top * (1 - fy) + bottom * fy;
    };
    std::u32string codes;
    for (char32_t c = 33; c < 127; ++c) codes.push_back(c);
    codes += U"°×€•…←→↑↓★✓";
    struct Case {
      float sizePx;
      bool outlined;
    };
    for (const Case& c : {Case{12, false}, Case{22, false}, Case{34, false}, Case{48, true}, Case{69, false},
                          Case{72, true}, Case{110, false}, Case{150, true}}) {
      SCOPED_TRACE("size " + std::to_string(c.sizePx) + (c.outlined ? " outlined" : ""));
      // As UiRenderer::text sets the outline.
      const float px = std::max(1.5f, c.sizePx * 0.07f);
      const float outlineField =
          c.outlined ? std::min(0.42f, px / c.sizePx * 0.5f / font.distanceRange()) : 0;
      double wholeArea = 0, inkArea = 0;
      int lit = 0;
      for (char32_t code : codes) {
        const Glyph& g = font.glyph(code);
        if (!g.visible) continue;
        // Off the pixel grid by a fraction, as a laid-out text lands.
        const float ox = 100.3f, oy = 200.6f;
        const GlyphQuad whole{ox + g.x0 * c.sizePx,
                              oy + g.y0 * c.sizePx,
                              ox + g.x1 * c.sizePx,
                              oy + g.y1 * c.sizePx,
                              g.u0,
                              g.v1,
                              g.u1,
                              g.v0};
        const GlyphQuad ink = glyphInkQuad(whole, font, c.sizePx, outlineField);
        ASSERT_GE(ink.x0, whole.x0);
        ASSERT_LE(ink.x1, whole.x1);
        ASSERT_GE(ink.y0, whole.y0);
        ASSERT_LE(ink.y1, whole.y1);
        wholeArea += (whole.x1 - whole.x0) * (whole.y1 - whole.y0);
        inkArea += (ink.x1 - ink.x0) * (ink.y1 - ink.y0);
        // The field at a pixel centre, with uv interpolated over the whole quad.
        auto at = [&](int x, int y) {
          const float sx = (static_cast<float>(x) + 0.5f - whole.x0) / (whole.x1 - whole.x0);
          const float sy = (static_cast<float>(y) + 0.5f - whole.y0) / (whole.y1 - whole.y0);
          return field(whole.u0 + (whole.u1 - whole.u0) * sx, whole.v0 + (whole.v1 - whole.v0) * sy);
        };
        auto inside = [](const GlyphQuad& q, float x, float y) {
          return x >= q.x0 && x < q.x1 && y >= q.y0 && y < q.y1;
        };
        const int x0 = static_cast<int>(std::floor(whole.x0)) & ~1,
                  y0 = static_cast<int>(std::floor(whole.y0)) & ~1;
        for (int by = y0; by < whole.y1; by += 2)
          for (int bx = x0; bx < whole.x1; bx += 2) {
            const float f[2][2] = {{at(bx, by), at(bx + 1, by)}, {at(bx, by + 1), at(bx + 1, by + 1)}};
            const float ddx = std::max(std::fabs(f[0][1] - f[0][0]), std::fabs(f[1][1] - f[1][0]));
            const float ddy = std::max(std::fabs(f[1][0] - f[0][0]), std::fabs(f[1][1] - f[0][1]));
            for (int j = 0; j < 2; ++j)
              for (int i = 0; i < 2; ++i) {
                const float cx = static_cast<float>(bx + i) + 0.5f, cy = static_cast<float>(by + j) + 0.5f;
                if (!inside(whole, cx, cy)) continue;
                const float alpha = textAlpha(f[j][i], ddx + ddy, outlineField);
                if (inside(ink, cx, cy)) {
                  lit += alpha > 0 ? 1 : 0;
                  continue;
                }
                ASSERT_EQ(alpha, 0.0f)
                    << "glyph " << static_cast<unsigned>(code) << ": pixel (" << bx + i << ", " << by + j
                    << ") outside the ink quad shows (field " << f[j][i] << ")";
              }
          }
      }
      EXPECT_GT(lit, 0);
      // Large plain text sheds most of its quads' band; small text keeps its whole quads.
      if (c.sizePx >= 60 && !c.outlined) {
        EXPECT_LT(inkArea, 0.7 * wholeArea);
      }
      if (c.sizePx <= 12) {
        EXPECT_EQ(inkArea, wholeArea);
      }
    }
  }
}

}  // namespace
}  // namespace lr::gfx
#endif
