// The real window under a display: frames render without GL errors, a capture holds a picture,
// and a key pressed on the window reaches the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "content/game_registry.h"
#include "engine/services_impl.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/frontend/display.h"

#if defined(LANERUSH_HAVE_FRONTEND)
#include "frontend/capture.h"
#include "frontend/gl.h"
#include "frontend/renderer.h"
#include "frontend/textures.h"
#include "frontend/window.h"
#endif

#if __has_include("playercar/car_controller.h")
#include "playercar/car_controller.h"
// The accelerator-key test is compiled only when the car controller's header exists, so the rest
// of the suite builds without it.
#define LANERUSH_HAVE_CAR_CONTROLLER 1
#endif

namespace lr {
namespace {

#if defined(LANERUSH_HAVE_FRONTEND)

constexpr std::int64_t kFrame = 16667;
using gfx::Quality;

// Components are registered before the world is built and a scene started. The callers share one
// data folder under the temp directory, and it is not emptied here, so a test should not count on
// finding it fresh.
std::unique_ptr<World> makeWorld(const std::filesystem::path& contentDir) {
  registerGameComponents(ComponentRegistry::global());
  WorldConfig cfg;
  cfg.contentDir = contentDir;
  cfg.echoLog = false;
  cfg.dataFolder = std::filesystem::temp_directory_path() / "lanerush-frontend-test";
  return std::make_unique<World>(std::move(cfg));
}

// How much the pixels of a picture differ: the standard deviation of their brightness.
double brightnessSpread(const std::vector<std::uint8_t>& rgba) {
  // The variance is the mean of the squares minus the square of the mean, so one pass is enough.
  // With half the pixels at 0 and half at 100 the mean is 50, the mean square 5000, and the result
  // sqrt(5000 - 2500) = 50; one flat colour gives 0.
  double sum = 0, sum2 = 0;
  const std::size_t n = rgba.size() / 4;
  for (std::size_t i = 0; i < n; ++i) {
    // The weights add up to 1, so brightness stays on the 0 to 255 scale of the bytes. The fourth
    // byte of each pixel is left out.
    const double l = 0.3 * rgba[i * 4] + 0.59 * rgba[i * 4 + 1] + 0.11 * rgba[i * 4 + 2];
    sum += l;
    sum2 += l * l;
  }
  const double mean = sum / static_cast<double>(n);
  // For a flat picture, rounding can leave a tiny negative difference, and sqrt would turn that
  // into NaN; the max holds it at 0.
  return std::sqrt(std::max(0.0, sum2 / static_cast<double>(n) - mean * mean));
}

class WindowTest : public ::testing::Test {
 protected:
  // GTEST_SKIP only returns from this function, so a derived SetUp that calls it has to test
  // IsSkipped() before it goes on.
  void SetUp() override {
    std::string why;
    if (!frontend_test::ensureDisplay(why)) GTEST_SKIP() << why;
  }

  // Runs `frames` frames of a scene in the window, checking every frame for GL errors; returns the
  // picture of the last frame. `beforeInput` runs at the start of each frame.
  std::vector<std::uint8_t> runScene(World& world, int frames,
                                     std::function<void(const WindowFrame&)> each = {},
                                     std::optional<Quality> quality = std::nullopt,
                                     const std::function<void()>& beforeInput = {}) {
    std::vector<std::uint8_t> picture;
    WindowOptions options;
    options.quality = quality;
    options.width = 270;
    options.height = 480;
    options.frames = frames;
    options.fixedFrameMicros = kFrame;
    options.sound = false;
    options.afterFrame = [&](const WindowFrame& f) {
      EXPECT_EQ(f.glErrors, "") << "frame " << f.frame;
      if (each) each(f);
      if (f.frame == frames) picture = gfx::readFramebuffer(f.width, f.height);
    };
    EXPECT_EQ(runWindowed(world, options, beforeInput), 0);
    return picture;
  }
};

TEST_F(WindowTest, FixtureSceneDrawsAPictureWithoutGlErrors) {
  auto world = makeWorld(LANERUSH_FIXTURE_DIR);
  world->startScene("loop");
  const auto picture = runScene(*world, 20);
  ASSERT_FALSE(picture.empty());
  // Sky, road, the crate and the button: far from one flat colour.
  EXPECT_GT(brightnessSpread(picture), 12.0);
  EXPECT_EQ(world->engineLog().errorCount(), 0);
}

TEST_F(WindowTest, EveryGlResourceRebuiltMidRunDrawsTheSamePicture) {
  // The path a lost browser context takes: every GL object is deleted and made again. Anything it
  // forgets (a program, the font atlas, a texture, a mesh, the sky, the scene's picture) is drawn
  // from a deleted object, and the picture differs from a run that never rebuilt.
  for (Quality quality : {Quality::High, Quality::Low}) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (bool rebuild : {false, true}) {
      auto world = makeWorld(LANERUSH_FIXTURE_DIR);
      world->startScene("loop");
      WindowOptions options;
      options.width = 270;
      options.height = 480;
      options.frames = 12;
      options.fixedFrameMicros = kFrame;
      options.sound = false;
      options.quality = quality;
      std::vector<std::uint8_t> picture;
      options.afterFrame = [&](const WindowFrame& f) {
        EXPECT_EQ(f.glErrors, "") << "frame " << f.frame;
        if (rebuild && f.frame == 6) {
          std::string error;
          EXPECT_TRUE(f.renderer->rebuildGpuResources(error)) << error;
        }
        if (f.frame == options.frames) picture = gfx::readFramebuffer(f.width, f.height);
      };
      EXPECT_EQ(runWindowed(*world, options, {}), 0);
      pictures.push_back(picture);
    }
    ASSERT_FALSE(pictures[0].empty());
    EXPECT_GT(brightnessSpread(pictures[0]), 12.0);
    EXPECT_TRUE(pictures[0] == pictures[1])
        << gfx::qualityName(quality) << ": the rebuilt renderer draws another picture";
  }
}

TEST_F(WindowTest, QualityDrawsTheSceneAtItsScaleAndTheScreenAtFullSize) {
  struct Case {
    Quality quality;
    int sceneWidth, sceneHeight;
  };
  for (const Case& c :
       {Case{Quality::High, 270, 480}, Case{Quality::Medium, 135, 240}, Case{Quality::Low, 90, 160}}) {
    auto world = makeWorld(LANERUSH_FIXTURE_DIR);
    world->startScene("loop");
    gfx::RenderStats stats;
    std::vector<std::uint8_t> picture;
    std::size_t screenBytes = 0;
    runScene(
        *world, 8,
        [&](const WindowFrame& f) {
          stats = f.renderer->stats();
          screenBytes = static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4;
          if (f.frame == 8) picture = gfx::readFramebuffer(f.width, f.height);
        },
        c.quality);
    EXPECT_EQ(stats.sceneWidth, c.sceneWidth) << gfx::qualityName(c.quality);
    EXPECT_EQ(stats.sceneHeight, c.sceneHeight) << gfx::qualityName(c.quality);
    ASSERT_EQ(picture.size(), screenBytes);
    EXPECT_GT(brightnessSpread(picture), 12.0)
        << gfx::qualityName(c.quality) << ": the stretched scene is missing";
  }
}

// Of the n x n squares of a picture that start at (dx, dy) plus multiples of n, the share whose
// pixels are not all the same.
double mixedSquares(const std::vector<std::uint8_t>& rgba, int width, int height, int n, int dx, int dy) {
  std::size_t squares = 0, mixed = 0;
  auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; };
  for (int y = dy; y + n - 1 < height; y += n)
    for (int x = dx; x + n - 1 < width; x += n) {
      bool same = true;
      for (int j = 0; j < n && same; ++j)
        for (int i = 0; i < n && same; ++i) same = std::equal(at(x, y), at(x, y) + 3, at(x + i, y + j));
      ++squares;
      mixed += same ? 0 : 1;
    }
  return squares ? static_cast<double>(mixed) / static_cast<double>(squares) : 0;
}

// At medium the screen holds the scene's picture exactly twice each way, at low three times, and
// each picture pixel is repeated over its square: the squares on the picture's grid are one colour
// (but where the screen's UI draws over them, about a quarter of this small screen), the squares
// across two grid cells are not, nor are the squares of the other quality's grid.
TEST_F(WindowTest, APictureStretchedAWholeNumberOfTimesIsRepeatedPixelForPixel) {
  if (!std::filesystem::exists(std::filesystem::path(LANERUSH_CONTENT_DIR) / "scenes" / "highway.json"))
    GTEST_SKIP() << "no highway scene";
  struct Case {
    Quality quality;
    int times, otherTimes;
  };
  for (const Case& c : {Case{Quality::Medium, 2, 3}, Case{Quality::Low, 3, 2}}) {
    SCOPED_TRACE(gfx::qualityName(c.quality));
    auto world = makeWorld(LANERUSH_CONTENT_DIR);
    world->startScene("highway");
    const auto picture = runScene(*world, 8, {}, c.quality);
    const double onGrid = mixedSquares(picture, 270, 480, c.times, 0, 0);
    const double across = mixedSquares(picture, 270, 480, c.times, 1, 1);
    const double otherGrid = mixedSquares(picture, 270, 480, c.otherTimes, 0, 0);
    // Repeated, only the UI's squares on the grid are mixed (textured road and grass nearly
    // everywhere mixes the others).
    EXPECT_GT(across, 0.6) << "too few squares across the grid hold two colours to judge by";
    EXPECT_LT(onGrid, 0.4 * across) << "the picture's pixels are not repeated over " << c.times << " x "
                                    << c.times << " squares (" << onGrid
                                    << " of the squares on the grid are mixed)";
    EXPECT_GT(otherGrid, 1.5 * onGrid)
        << "the picture is repeated over " << c.otherTimes << " x " << c.otherTimes << " squares instead";
  }
}

// What the UI's programs (frontend/shaders.h, kUiFragmentBody) make of one pixel of a panel
// (panel true) or of a flat rounded shape, p its offset from the rectangle's centre: colour and
// alpha, to be blended over what lies beneath.
struct ShapeLook {
  float r, g, b, a;
};
ShapeLook shapeLook(bool panel, Color c, float px, float py, float hw, float hh, float radius) {
  auto smooth = [](float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
  };
  const float rr = std::min(radius, std::min(hw, hh));
  auto roundBox = [&](float x, float y) {
    const float qx = std::fabs(x) - hw + rr, qy = std::fabs(y) - hh + rr;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rr;
  };
  const float d = roundBox(px, py);
  const float inside = 1 - smooth(-0.75f, 0.75f, d);
  if (!panel) return {c.r, c.g, c.b, c.a * inside};
  const float t = std::clamp(0.5f - py / (2 * hh), 0.0f, 1.0f);
  const float shadow = (1 - smooth(-4, 14, roundBox(px, py + 6))) * 0.35f * c.a;
  const float rim = 1 - smooth(0, 2, std::fabs(d + 1.5f));
  float rgb[3] = {c.r, c.g, c.b};
  for (float& v : rgb) v = v * (1.08f - 0.16f * t) * (1 - rim * 0.25f) + rim * 0.25f;
  const float bodyA = c.a * inside;
  const float a = bodyA + shadow * (1 - bodyA);
  const float k = bodyA > 0 ? bodyA / std::max(a, 1e-4f) : 0;
  return {rgb[0] * k, rgb[1] * k, rgb[2] * k, a};
}

// A panel's and a rounded shape's inside is drawn from its vertices' colours and only the band
// round it by the shape's program: the pixels are still the ones the program alone would give,
// with no seam where the pieces meet (a pixel blended twice or left out), inside and out.
TEST_F(WindowTest, PanelsAndRoundedShapesLookAsTheirProgramDrawsThem) {
  auto world = makeWorld(LANERUSH_FIXTURE_DIR);
  GameObject& canvas = world->createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto panelTexture = std::make_shared<Texture>();
  panelTexture->name = "roundedPanel";
  struct Shape {
    bool panel;
    Vec2 anchor, size;
    float cornerRadius;
    Color color;
    GameObject* object = nullptr;
  };
  // Apart from each other, shadows included.
  std::vector<Shape> shapes = {{true, {0.5f, 0.82f}, {500, 300}, 0, {0.2f, 0.5f, 0.8f, 0.7f}},
                               {true, {0.3f, 0.55f}, {300, 200}, 60, {0.95f, 0.9f, 0.3f, 1}},
                               {false, {0.7f, 0.3f}, {260, 240}, 40, {0.9f, 0.3f, 0.2f, 0.6f}},
                               {false, {0.5f, 0.12f}, {600, 120}, 8, {0.1f, 0.8f, 0.3f, 0.9f}}};
  for (Shape& s : shapes) {
    GameObject& o = world->createObject("Shape");
    o.transform().setParent(&canvas.transform(), false);
    auto& rect = o.addComponent<UIRect>();
    rect.anchor = s.anchor;
    rect.size = s.size;
    auto& image = o.addComponent<UIImage>();
    image.color = s.color;
    image.cornerRadius = s.cornerRadius;
    if (s.panel) image.texture = panelTexture;
    s.object = &o;
  }
  std::vector<Rect> rects(shapes.size());
  float scale = 1;
  const auto picture = runScene(*world, 3, [&](const WindowFrame&) {
    scale = world->ui().canvasScale(canvas);
    for (std::size_t i = 0; i < shapes.size(); ++i)
      ASSERT_TRUE(world->ui().screenRect(*shapes[i].object, rects[i]));
  });
  ASSERT_EQ(picture.size(), 270u * 480u * 4u);
  // With no camera the screen is cleared to this colour first.
  const float under[3] = {0.05f, 0.06f, 0.08f};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    const Rect& r = rects[i];
    SCOPED_TRACE("shape " + std::to_string(i));
    ASSERT_GT(r.width, 60);
    const float radius = s.cornerRadius > 0 ? s.cornerRadius * scale : 24 * scale;
    const float hw = r.width / 2, hh = r.height / 2, cx = r.x + hw, cy = r.y + hh;
    int checked = 0, wrong = 0, worst = 0;
    for (int y = static_cast<int>(r.y) - 14; y < static_cast<int>(r.y + r.height) + 14; ++y)
      for (int x = static_cast<int>(r.x) - 12; x < static_cast<int>(r.x + r.width) + 12; ++x) {
        ShapeLook l = shapeLook(s.panel, s.color, x + 0.5f - cx, y + 0.5f - cy, hw, hh, radius);
        for (float* v : {&l.r, &l.g, &l.b}) *v = std::clamp(*v, 0.0f, 1.0f);  // as the screen keeps it
        const std::uint8_t* got = &picture[(static_cast<std::size_t>(479 - y) * 270 + x) * 4];
        const float want[3] = {l.r * l.a + under[0] * (1 - l.a), l.g * l.a + under[1] * (1 - l.a),
                               l.b * l.a + under[2] * (1 - l.a)};
        int off = 0;
        for (int k = 0; k < 3; ++k)
          off = std::max(off,
                         std::abs(static_cast<int>(got[k]) - static_cast<int>(std::lround(want[k] * 255))));
        ++checked;
        wrong += off > 3 ? 1 : 0;
        worst = std::max(worst, off);
      }
    EXPECT_GT(checked, 3000);
    EXPECT_EQ(wrong, 0) << "pixels off by more than 3 levels (the worst by " << worst << ")";
  }
}

// A picture that the screen shows no smaller than its texels is its top level read bilinearly,
// pixel for pixel: larger than its texels, at their size, and a hair smaller (as the pedals at
// 720x1280), with its top row at the top.
TEST_F(WindowTest, APictureShownAtLeastAsLargeAsItsTexelsIsItsTopLevelFiltered) {
  gfx::ProceduralTexture made;
  ASSERT_TRUE(gfx::makeProceduralTexture("pedalGas", Color::white(), made));
  const gfx::Image& image = made.image;
  auto texel = [&](int x, int y, int k) {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    return static_cast<float>(image.pixel(x, y)[k]) / 255.0f;
  };
  auto bilinear = [&](float tx, float ty, int k) {
    const int x = static_cast<int>(std::floor(tx)), y = static_cast<int>(std::floor(ty));
    const float fx = tx - static_cast<float>(x), fy = ty - static_cast<float>(y);
    return (texel(x, y, k) * (1 - fx) + texel(x + 1, y, k) * fx) * (1 - fy) +
           (texel(x, y + 1, k) * (1 - fx) + texel(x + 1, y + 1, k) * fx) * fy;
  };
  for (const float times : {1.25f, 1.0f, 0.975f}) {
    SCOPED_TRACE("shown " + std::to_string(times) + " times its size");
    auto world = makeWorld(LANERUSH_FIXTURE_DIR);
    GameObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& o = world->createObject("Pedal");
    o.transform().setParent(&canvas.transform(), false);
    auto& rect = o.addComponent<UIRect>();
    rect.anchor = {0.5f, 0.5f};
    auto& picture = o.addComponent<UIImage>();
    picture.texture = std::make_shared<Texture>();
    picture.texture->name = "pedalGas";
    Rect r;
    const auto pixels = runScene(*world, 3, [&](const WindowFrame&) {
      const float scale = world->ui().canvasScale(canvas);
      rect.size = {static_cast<float>(image.width) * times / scale,
                   static_cast<float>(image.height) * times / scale};
      ASSERT_TRUE(world->ui().screenRect(o, r));
    });
    ASSERT_EQ(pixels.size(), 270u * 480u * 4u);
    ASSERT_NEAR(r.width, static_cast<float>(image.width) * times, 0.01f);
    const float under[3] = {0.05f, 0.06f, 0.08f};  // the screen's clear colour with no camera
    int checked = 0, worst = 0;
    for (int y = static_cast<int>(std::ceil(r.y)); y + 0.5f < r.y + r.height; ++y)
      for (int x = static_cast<int>(std::ceil(r.x)); x + 0.5f < r.x + r.width; ++x) {
        const float tx =
            (static_cast<float>(x) + 0.5f - r.x) / r.width * static_cast<float>(image.width) - 0.5f;
        const float ty =
            (r.y + r.height - static_cast<float>(y) - 0.5f) / r.height * static_cast<float>(image.height) -
            0.5f;
        const float a = bilinear(tx, ty, 3);
        const std::uint8_t* got =
            &pixels[(static_cast<std::size_t>(479 - y) * 270 + static_cast<std::size_t>(x)) * 4];
        for (int k = 0; k < 3; ++k) {
          const float want = bilinear(tx, ty, k) * a + under[k] * (1 - a);
          worst =
              std::max(worst, std::abs(static_cast<int>(got[k]) - static_cast<int>(std::lround(want * 255))));
        }
        ++checked;
      }
    EXPECT_GT(checked, 40000);
    EXPECT_LE(worst, 2) << "the picture is off its top level's filtered texels by " << worst << " levels";
  }
}

// The view test keeps every mesh whose box reaches into the view: long boxes lying almost wholly
// outside it, one across each edge of the picture (unlit, in pure colours, so that a pixel of
// one is its colour exactly), show their ends along that edge, at full resolution and at low
// quality's smaller picture alike.
TEST_F(WindowTest, AMeshReachingIntoTheViewAcrossAnEdgeIsDrawn) {
  struct Edge {
    const char* name;
    std::uint8_t r, g, b;
    int x0, x1, y0, y1;  // the band along the edge that the mesh's end covers (pixels from the top)
  };
  // At 20 m a 50-degree view of 270x480 pixels reaches 5.24 m to each side and 9.33 m up and down;
  // each box ends 4 m to the side, or 8 m up or down, of the middle.
  const Edge edges[] = {{"left", 255, 0, 0, 0, 20, 230, 250},
                        {"right", 0, 255, 0, 250, 270, 230, 250},
                        {"top", 0, 0, 255, 130, 140, 0, 20},
                        {"bottom", 255, 255, 0, 130, 140, 460, 480}};
  for (Quality quality : {Quality::High, Quality::Low}) {
    SCOPED_TRACE(gfx::qualityName(quality));
    auto world = makeWorld(LANERUSH_FIXTURE_DIR);
    world->startScene("view_edges");
    const std::vector<std::uint8_t> picture = runScene(*world, 3, {}, quality);
    ASSERT_EQ(picture.size(), 270u * 480u * 4u);
    for (const Edge& e : edges) {
      int shown = 0;
      for (int y = e.y0; y < e.y1; ++y)
        for (int x = e.x0; x < e.x1; ++x) {
          const std::size_t i = (static_cast<std::size_t>(y) * 270 + static_cast<std::size_t>(x)) * 4;
          shown += picture[i] == e.r && picture[i + 1] == e.g && picture[i + 2] == e.b;
        }
      EXPECT_GT(shown, 20) << "the mesh across the " << e.name << " edge is missing";
    }
  }
}

// A material without a picture is drawn by the program that reads no texel (shaders.h). It must
// look as the same material over a plain white picture, which the picture program draws: lit
// glossy, lit matte and unlit, near and through the fog alike. A program that works its colour out
// another way (per vertex, say) may round a value the other way, by one level.
TEST_F(WindowTest, APlainColourLooksAsTheSameColourOverAWhitePicture) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (const bool overWhite : {false, true}) {
    auto world = makeWorld(LANERUSH_FIXTURE_DIR);
    world->startScene("plain_and_picture");
    const auto white = std::make_shared<Texture>();
    white->width = white->height = 2;
    white->rgba.assign(2 * 2 * 4, 255);
    int renderers = 0;
    for (const auto& o : world->objects())
      if (auto* r = o->getComponent<Renderer>()) {
        ++renderers;
        std::vector<MaterialRef> materials;
        for (const MaterialRef& m : r->materials()) {
          materials.push_back(m->clone());
          if (overWhite) materials.back()->setMainTexture(white);
        }
        r->setMaterials(std::move(materials));
      }
    ASSERT_EQ(renderers, 6);
    pictures.push_back(runScene(*world, 3, {}, Quality::High));
    ASSERT_EQ(pictures.back().size(), 270u * 480u * 4u);
  }
  const std::vector<std::uint8_t>& plain = pictures[0];
  const std::vector<std::uint8_t>& picture = pictures[1];
  // The meshes cover much of the view and differ from one another: the comparison is not of two
  // skies.
  EXPECT_GT(brightnessSpread(plain), 20.0);
  int worst = 0;
  std::size_t off = 0;
  for (std::size_t i = 0; i < plain.size(); i += 4)
    for (std::size_t k = 0; k < 3; ++k) {
      const int d = std::abs(static_cast<int>(plain[i + k]) - static_cast<int>(picture[i + k]));
      worst = std::max(worst, d);
      off += d > 0 ? 1 : 0;
    }
  EXPECT_LE(worst, 1) << off << " values differ";
}

// A camera that draws the sky draws every pixel of its picture, so the frame needs no colour
// clear: whatever the screen held before (here magenta, painted just before each frame is drawn)
// never shows through, at full resolution and stretched from a smaller picture alike.
TEST_F(WindowTest, EveryPixelIsDrawnAnewEachFrame) {
  struct Case {
    const char* scene;
    const char* contentDir;
    Quality quality;
  };
  for (const Case& c :
       {Case{"loop", LANERUSH_FIXTURE_DIR, Quality::High}, Case{"loop", LANERUSH_FIXTURE_DIR, Quality::Low},
        Case{"highway", LANERUSH_CONTENT_DIR, Quality::High}}) {
    SCOPED_TRACE(std::string(c.scene) + " at " + gfx::qualityName(c.quality));
    if (!std::filesystem::exists(std::filesystem::path(c.contentDir) / "scenes" /
                                 (std::string(c.scene) + ".json")))
      continue;
    auto world = makeWorld(c.contentDir);
    world->startScene(c.scene);
    int checked = 0;
    const auto check = [&](const WindowFrame& f) {
      if (f.frame < 3) return;
      const std::vector<std::uint8_t> picture = gfx::readFramebuffer(f.width, f.height);
      std::size_t leftOver = 0;
      for (std::size_t i = 0; i + 3 < picture.size(); i += 4)
        leftOver += picture[i] == 255 && picture[i + 1] == 0 && picture[i + 2] == 255;
      EXPECT_EQ(leftOver, 0u) << "frame " << f.frame << ": pixels of the frame before were left";
      ++checked;
    };
    const auto paintOver = [] {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDisable(GL_SCISSOR_TEST);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(1, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    };
    runScene(*world, 10, check, c.quality, paintOver);
    EXPECT_EQ(checked, 8);
  }
}

TEST_F(WindowTest, WhereNothingStandsTheSkyGoesOnBelowTheHorizon) {
  // A level view over a sky that fades from white at the horizon to black six degrees below it,
  // with nothing in the world: every pixel below the horizon is the sky's. The fade must be there
  // (the dome is drawn that far down), and further down the black (which the camera's clear puts
  // where the dome is not drawn).
  for (Quality quality : {Quality::High, Quality::Low}) {
    SCOPED_TRACE(gfx::qualityName(quality));
    auto world = makeWorld(LANERUSH_FIXTURE_DIR);
    world->startScene("sky_below");
    const std::vector<std::uint8_t> picture = runScene(*world, 4, {}, quality);
    ASSERT_EQ(picture.size(), 270u * 480u * 4u);
    // The row (from the top of the 480-pixel screen) at an elevation, for a 50-degree view.
    const auto rowAt = [](double degrees) {
      const double y = std::tan(degrees * 3.14159265358979 / 180) / std::tan(25 * 3.14159265358979 / 180);
      return static_cast<int>(std::lround((1 - y) / 2 * 480));
    };
    const auto grey = [&](int row) {
      const std::size_t i = (static_cast<std::size_t>(row) * 270 + 135) * 4;
      return (picture[i] + picture[i + 1] + picture[i + 2]) / 3;
    };
    const int fading = grey(rowAt(-3));
    EXPECT_GT(fading, 60) << "three degrees below the horizon the sky is half way to black";
    EXPECT_LT(fading, 200);
    for (double degrees : {-9.0, -14.0, -20.0, -24.0}) EXPECT_LE(grey(rowAt(degrees)), 3) << degrees;
  }
}

// --quality fixes the scene's scale; without it the player's graphics setting (which the app
// keeps in the world's presentation) decides.
TEST_F(WindowTest, AFixedQualityWinsOverThePlayersSettingWhichDecidesOtherwise) {
  struct Case {
    const char* setting;
    std::optional<Quality> fixed;
    int sceneWidth;
  };
  for (const Case& c : {Case{"low", std::nullopt, 90}, Case{"auto", Quality::Low, 90},
                        Case{"low", Quality::High, 270}, Case{"medium", std::nullopt, 135}}) {
    SCOPED_TRACE(std::string("setting ") + c.setting + ", fixed " +
                 (c.fixed ? gfx::qualityName(*c.fixed) : "none"));
    auto world = makeWorld(LANERUSH_FIXTURE_DIR);
    world->startScene("loop");
    world->presentation().quality = c.setting;
    gfx::RenderStats stats;
    runScene(
        *world, 6, [&](const WindowFrame& f) { stats = f.renderer->stats(); }, c.fixed);
    EXPECT_EQ(stats.sceneWidth, c.sceneWidth);
  }
}

TEST_F(WindowTest, CaptureWritesThePictureAtItsGameTime) {
  auto world = makeWorld(LANERUSH_FIXTURE_DIR);
  world->startScene("loop");
  const auto file = std::filesystem::temp_directory_path() / "lanerush-frontend-capture.png";
  // A picture left by an earlier run would satisfy the exists() check below.
  std::filesystem::remove(file);
  WindowOptions options;
  options.width = 180;
  options.height = 320;
  options.frames = 40;
  options.fixedFrameMicros = kFrame;
  options.sound = false;
  // At 0.25 s the capture falls due near frame 15 (15 * 16667 us), well inside the 40 frames of
  // this run.
  options.captures = {{file, 0.25}};
  EXPECT_EQ(runWindowed(*world, options, {}), 0);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison begins at
  // the second byte.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

// A window of a phone's size with a notch lays its UI out exactly as a headless run of the same
// size does, so the layout test needs no window.
TEST_F(WindowTest, AWindowOfAPhonesSizeHasTheHeadlessScreenRects) {
  const int w = 390, h = 844;
  auto headless = makeWorld(LANERUSH_FIXTURE_DIR);
  RawInput& raw = headless->inputState().raw();
  raw.screenWidth = w;
  raw.screenHeight = h;
  raw.insetTop = 59;
  raw.insetBottom = 34;
  headless->startScene("loop");
  headless->advanceFrame(kFrame);
  Rect expected;
  ASSERT_TRUE(headless->ui().screenRect(*headless->find("QuitButton"), expected));
  headless.reset();

  auto world = makeWorld(LANERUSH_FIXTURE_DIR);
  world->startScene("loop");
  WindowOptions options;
  options.width = w;
  options.height = h;
  options.insetTop = 59;
  options.insetBottom = 34;
  options.frames = 4;
  options.fixedFrameMicros = kFrame;
  options.sound = false;
  Rect seen;
  bool measured = false;
  options.afterFrame = [&](const WindowFrame& f) {
    if (f.frame != 4) return;
    EXPECT_EQ(f.width, w);
    EXPECT_EQ(f.height, h);
    measured = world->ui().screenRect(*world->find("QuitButton"), seen);
  };
  EXPECT_EQ(runWindowed(*world, options, {}), 0);
  ASSERT_TRUE(measured);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(world->inputState().safeArea(), (Rect{0, 34, 390, 751}));
}

// The game clock stops while paused; a capture on the real clock (FILE@Sr) is still taken.
TEST_F(WindowTest, ARealTimeCaptureIsTakenWhileTheGameIsPaused) {
  auto world = makeWorld(LANERUSH_FIXTURE_DIR);
  world->startScene("loop");
  world->setTimeScale(0);
  const auto gameFile = std::filesystem::temp_directory_path() / "lanerush-paused-game.png";
  const auto realFile = std::filesystem::temp_directory_path() / "lanerush-paused-real.png";
  std::filesystem::remove(gameFile);
  std::filesystem::remove(realFile);
  WindowOptions options;
  options.width = 120;
  options.height = 200;
  options.frames = 30;
  options.fixedFrameMicros = kFrame;
  options.sound = false;
  options.captures = {{realFile, 0.25, true}, {gameFile, 0.25, false}};
  EXPECT_EQ(runWindowed(*world, options, {}), 1) << "the capture on the stopped game clock is never reached";
  EXPECT_TRUE(std::filesystem::exists(realFile));
  EXPECT_FALSE(std::filesystem::exists(gameFile));
}

TEST_F(WindowTest, CaptureNeverReachedFailsTheRun) {
  auto world = makeWorld(LANERUSH_FIXTURE_DIR);
  world->startScene("loop");
  WindowOptions options;
  options.width = 120;
  options.height = 200;
  options.frames = 3;
  options.fixedFrameMicros = kFrame;
  options.sound = false;
  // Three frames cover about 0.05 s, so a capture set for 60 s never falls due. The run has to
  // report that through its exit code as well as the log.
  options.captures = {{std::filesystem::temp_directory_path() / "lanerush-never.png", 60}};
  EXPECT_EQ(runWindowed(*world, options, {}), 1);
  EXPECT_GE(world->engineLog().errorCount(), 1);
}

TEST_F(WindowTest, KeyPressedOnTheWindowReachesTheInput) {
  auto world = makeWorld(LANERUSH_FIXTURE_DIR);
  world->startScene("loop");
  bool sent = false, seenDown = false, seenUp = false;
  // The key goes down at frame 4 and is looked for in frames 7 to 13, then goes up at 14 and is
  // looked for again from 17. The gaps give the window system's events time to arrive. One
  // matching frame in each span is enough.
  runScene(*world, 24, [&](const WindowFrame& f) {
    if (f.frame == 4) sent = frontend_test::sendKey("Up", true);
    if (f.frame > 6 && f.frame < 14 && world->input().getKey(Key::UpArrow)) seenDown = true;
    if (f.frame == 14) frontend_test::sendKey("Up", false);
    if (f.frame > 16 && !world->input().getKey(Key::UpArrow)) seenUp = true;
  });
  if (!sent) GTEST_SKIP() << "no way to send key events to the window here";
  EXPECT_TRUE(seenDown);
  EXPECT_TRUE(seenUp);
}

class HighwayWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Without this return the scene check would still run after the base class had skipped for
    // want of a display.
    if (IsSkipped()) return;
    if (!std::filesystem::exists(std::filesystem::path(LANERUSH_CONTENT_DIR) / "scenes" / "highway.json"))
      GTEST_SKIP() << "content/scenes/highway.json is not there yet";
  }
};

TEST_F(HighwayWindowTest, HighwayRendersWithoutGlErrors) {
  auto world = makeWorld(LANERUSH_CONTENT_DIR);
  world->startScene("highway");
  const auto picture = runScene(*world, 45);
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(brightnessSpread(picture), 12.0);
}

#ifdef LANERUSH_HAVE_CAR_CONTROLLER
TEST_F(HighwayWindowTest, AcceleratorKeyOnTheWindowRaisesTheSpeed) {
  auto world = makeWorld(LANERUSH_CONTENT_DIR);
  world->startScene("highway");
  // The speed is static and outlives a world, so a value left by an earlier test is cleared before
  // the run.
  CarController::actualSpeed = 0;
  bool sent = false;
  float before = 0, after = 0;
  // The first 150 frames, about 2.5 s, pass without the key, and the key is then held for about as
  // long. Comparing the two readings keeps speed gained before the press from counting as its
  // effect.
  runScene(*world, 300, [&](const WindowFrame& f) {
    if (f.frame == 150) {
      before = CarController::actualSpeed;
      sent = frontend_test::sendKey("Up", true);
    }
    if (f.frame == 299) {
      after = CarController::actualSpeed;
      frontend_test::sendKey("Up", false);
    }
  });
  if (!sent) GTEST_SKIP() << "no way to send key events to the window here";
  EXPECT_GT(after, before + 1.0f) << "speed " << before << " -> " << after;
}
#endif

#else

TEST(WindowTest, NeedsTheWindowedBuild) {
  GTEST_SKIP() << "this build has no window (GLFW, GLESv2 or OpenAL missing)";
}

#endif

}  // namespace
}  // namespace lr
