#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include "frontend/textures.h"

namespace lr::gfx {
namespace {

const char* const kNames[] = {"road",         "grass",
                              "sand",         "concrete",
                              "windows",      "roundedPanel",
                              "buttonNormal", "buttonPressed",
                              "pedalGas",     "pedalGasPressed",
                              "pedalBrake",   "pedalBrakePressed",
                              "pauseIcon",    "cameraIcon",
                              "tiltPhone",    "logo",
                              "coin",         "white"};

TEST(TexturesTest, EveryNamedTextureIsAPictureWithContent) {
  for (const char* name : kNames) {
    ProceduralTexture t;
    ASSERT_TRUE(makeProceduralTexture(name, Color::white(), t)) << name;
    ASSERT_GT(t.image.width, 0) << name;
    // Four bytes per pixel, rows packed without padding; the pixel reads in the later tests depend
    // on the full size.
    ASSERT_EQ(t.image.rgba.size(), static_cast<std::size_t>(t.image.width * t.image.height * 4)) << name;
    int opaque = 0;
    // Index 3 is the alpha of the first pixel, and each comparison adds 0 or 1, so this counts
    // pixels that are not fully transparent.
    for (std::size_t i = 3; i < t.image.rgba.size(); i += 4) opaque += t.image.rgba[i] > 0;
    EXPECT_GT(opaque, 0) << name;
  }
}

// The mesh shader discards a texel of a picture on an opaque surface whose alpha is under one
// half; a picture is drawn by the program that cannot discard only when no texel is.
TEST(TexturesTest, APictureIsCutOutWhenAnyTexelIsUnderHalfAlpha) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> alphas;
    bool cutOut;
  };
  const Case cases[] = {
      {"opaque", {255, 255, 255, 255}, false},
      {"just at one half", {255, 128, 200, 255}, false},
      {"just under one half, in the last texel", {255, 255, 255, 127}, true},
      {"clear in the first texel", {0, 255, 255, 255}, true},
      {"no texels", {}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t a : c.alphas) rgba.insert(rgba.end(), {90, 120, 200, a});
    EXPECT_EQ(hasCutOut(rgba), c.cutOut) << c.what;
  }
  // The game's own: plain white never, a pedal's picture with its clear corners always.
  for (const auto& [name, cutOut] : {std::pair{"white", false}, std::pair{"pedalGas", true}}) {
    ProceduralTexture t;
    ASSERT_TRUE(makeProceduralTexture(name, Color::white(), t)) << name;
    EXPECT_EQ(hasCutOut(t.image.rgba), cutOut) << name;
  }
}

TEST(TexturesTest, UnknownNamesAreRefused) {
  ProceduralTexture t;
  // Lookup is case-sensitive: "road" exists, "Road" does not.
  EXPECT_FALSE(makeProceduralTexture("Road", Color::white(), t));
  EXPECT_FALSE(makeProceduralTexture("", Color::white(), t));
}

// Reading across the road picture: solid edge lines and three dashed lane dividers are painted
// (alpha below 1: drawn untinted), the asphalt between them is not.
TEST(TexturesTest, RoadHasFourLanesOfPaint) {
  ProceduralTexture t;
  ASSERT_TRUE(makeProceduralTexture("road", Color::white(), t));
  EXPECT_EQ(t.kind, SurfaceKind::Surface);
  auto paintRuns = [&](int row) {
    int runs = 0;
    bool in = false;
    for (int x = 0; x < t.image.width; ++x) {
      const bool painted = t.image.pixel(x, row)[3] < 128;
      if (painted && !in) ++runs;
      in = painted;
    }
    return runs;
  };
  const int dashRow = t.image.height / 4;     // within the dash
  const int gapRow = t.image.height * 3 / 4;  // between dashes
  EXPECT_EQ(paintRuns(dashRow), 5);           // two edges, three dividers
  EXPECT_EQ(paintRuns(gapRow), 2);            // only the edges are solid
}

TEST(TexturesTest, TintColoursSurfacesButNotTheirPaint) {
  ProceduralTexture plain, red;
  ASSERT_TRUE(makeProceduralTexture("road", Color::white(), plain));
  ASSERT_TRUE(makeProceduralTexture("road", {1, 0, 0, 1}, red));
  // Three eighths of the width is the middle of the second of four equal lanes, clear of dividers
  // and edges.
  const int asphaltX = plain.image.width * 3 / 8, row = 10;
  EXPECT_GT(plain.image.pixel(asphaltX, row)[1], 100);
  // A pure red tint multiplies green by 0, so any green left would mean the asphalt was not
  // tinted. The edge line below keeps its green because paint ignores the tint.
  EXPECT_EQ(red.image.pixel(asphaltX, row)[1], 0);
  const int edgeX = plain.image.width / 20;  // the left edge line
  EXPECT_GT(red.image.pixel(edgeX, row)[1], 200);
}

TEST(TexturesTest, OnlyTheShapeNamesAreDrawnAsShapes) {
  EXPECT_EQ(uiShapeOf("roundedPanel"), UiShape::Panel);
  EXPECT_EQ(uiShapeOf("buttonNormal"), UiShape::Button);
  EXPECT_EQ(uiShapeOf("buttonPressed"), UiShape::ButtonPressed);
  EXPECT_EQ(uiShapeOf("pedalGas"), UiShape::None);
}

}  // namespace
}  // namespace lr::gfx
#endif

#if defined(LANERUSH_HAVE_FRONTEND)
#include "frontend/material_look.h"

namespace lr::gfx {
namespace {

// A picture whose every pixel is (x, y, x + y, 255), so a halved pixel names the block it came from.
Image coordinates(int width, int height) {
  Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x + y);
      p[3] = 255;
    }
  return image;
}

TEST(TexturesTest, HalvingAveragesEachBlockAndKeepsAnOddEdge) {
  struct Case {
    int width, height;
    int halfWidth, halfHeight;
    int x, y;                 // a pixel of the half picture
    std::uint8_t red, green;  // its rounded mean source column and row
  };
  const Case cases[] = {
      {4, 4, 2, 2, 1, 1, 3, 3},  // columns 2 and 3: 2.5 rounds up
      {4, 4, 2, 2, 0, 0, 1, 1},
      {5, 4, 2, 2, 1, 0, 3, 1},  // the odd last column joins the last block: (2 + 3 + 4) / 3
      {1, 6, 1, 3, 0, 2, 0, 5},  // one pixel wide stays one wide
      {7, 1, 3, 1, 2, 0, 5, 0},
      {1, 1, 1, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Image half = halveImage(coordinates(c.width, c.height));
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_EQ(half.width, c.halfWidth);
    ASSERT_EQ(half.height, c.halfHeight);
    ASSERT_EQ(half.rgba.size(), static_cast<std::size_t>(c.halfWidth * c.halfHeight * 4));
    const std::uint8_t* p = half.pixel(c.x, c.y);
    EXPECT_EQ(p[0], c.red);
    EXPECT_EQ(p[1], c.green);
    EXPECT_EQ(p[3], 255);
  }
}

// Down to one pixel, the chain keeps the picture's mean colour: no level darkens or shifts it.
TEST(TexturesTest, TheLastLevelOfAChainIsThePicturesMeanColour) {
  ProceduralTexture t;
  ASSERT_TRUE(makeProceduralTexture("road", Color::white(), t));
  double mean[4] = {};
  for (std::size_t i = 0; i < t.image.rgba.size(); ++i) mean[i % 4] += t.image.rgba[i];
  Image level = t.image;
  while (level.width > 1 || level.height > 1) level = halveImage(level);
  const double pixels = static_cast<double>(t.image.width) * t.image.height;
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(level.rgba[static_cast<std::size_t>(c)], mean[c] / pixels, 2.0) << c;
}

TEST(MaterialLookTest, BrakeLightsGlowOnlyWhenSwitchedOn) {
  struct Case {
    const char* name;
    float metallic;  // < 0: no switch
    bool emissive;
    bool unlit;
    bool bright;
  };
  const Case cases[] = {
      {"TailLight", 0, false, true, true},       {"TailLight", 1, false, false, false},
      {"SmallCar_Tail", 0, true, true, true},    {"SmallCar_Tail", 1, true, true, false},
      {"Armored_Steel", 0, false, false, false}, {"HeadLamp", -1, true, true, false},
      {"TailLight", -1, false, false, false},
  };
  for (const Case& c : cases) {
    Material m(c.name, {0.6f, 0.05f, 0.05f, 1});
    m.emissive = c.emissive;
    if (c.metallic >= 0) m.setFloat("_Metallic", c.metallic);
    const MaterialLook look = lookOf(m);
    EXPECT_EQ(look.unlit, c.unlit) << c.name << " " << c.metallic;
    EXPECT_EQ(look.glow > 1, c.bright) << c.name << " " << c.metallic;
    EXPECT_FALSE(look.transparent);
  }
  Material glass("Glass", {0.1f, 0.1f, 0.2f, 0.6f});
  EXPECT_TRUE(lookOf(glass).transparent);
}

}  // namespace
}  // namespace lr::gfx
#endif
