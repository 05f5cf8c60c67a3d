#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include "frontend/textures.h"

namespace lr::gfx {
namespace {

const char* const kNames[] = {"road",       "grass",         "sand",          "concrete",        "windows",
                              "roundedPanel", "buttonNormal", "buttonPressed", "pedalGas",        "pedalGasPressed",
                              "pedalBrake", "pedalBrakePressed", "pauseIcon",  "cameraIcon",      "tiltPhone",
                              "logo",       "coin",          "white"};

TEST(TexturesTest, EveryNamedTextureIsAPictureWithContent) {
  for (const char* name : kNames) {
    ProceduralTexture t;
    ASSERT_TRUE(makeProceduralTexture(name, Color::white(), t)) << name;
    ASSERT_GT(t.image.width, 0) << name;
    ASSERT_EQ(t.image.rgba.size(), static_cast<std::size_t>(t.image.width * t.image.height * 4)) << name;
    int opaque = 0;
    for (std::size_t i = 3; i < t.image.rgba.size(); i += 4) opaque += t.image.rgba[i] > 0;
    EXPECT_GT(opaque, 0) << name;
  }
}

TEST(TexturesTest, UnknownNamesAreRefused) {
  ProceduralTexture t;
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
  const int dashRow = t.image.height / 4;          // within the dash
  const int gapRow = t.image.height * 3 / 4;       // between dashes
  EXPECT_EQ(paintRuns(dashRow), 5);  // two edges, three dividers
  EXPECT_EQ(paintRuns(gapRow), 2);   // only the edges are solid
}

TEST(TexturesTest, TintColoursSurfacesButNotTheirPaint) {
  ProceduralTexture plain, red;
  ASSERT_TRUE(makeProceduralTexture("road", Color::white(), plain));
  ASSERT_TRUE(makeProceduralTexture("road", {1, 0, 0, 1}, red));
  const int asphaltX = plain.image.width * 3 / 8, row = 10;
  EXPECT_GT(plain.image.pixel(asphaltX, row)[1], 100);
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
