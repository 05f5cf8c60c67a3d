// The scene's resolution scale (fixed qualities and the automatic one) and the window's clock.
#include "frontend/render_quality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace lr::gfx {
namespace {

TEST(QualityTest, NamesReadBackAndOthersAreRefused) {
  for (Quality q : {Quality::High, Quality::Medium, Quality::Low, Quality::Auto}) {
    ASSERT_TRUE(parseQuality(qualityName(q)).has_value()) << qualityName(q);
    EXPECT_EQ(*parseQuality(qualityName(q)), q);
  }
  for (const char* bad : {"", "High", "ultra", "auto ", "0.5"})
    EXPECT_FALSE(parseQuality(bad).has_value()) << bad;
  EXPECT_EQ(fixedScaleOf(Quality::High), 1.0f);
  EXPECT_GT(fixedScaleOf(Quality::Medium), fixedScaleOf(Quality::Low));
  EXPECT_LT(fixedScaleOf(Quality::Medium), 1.0f);
}

TEST(QualityTest, OnlyAPictureTheScreenHoldsWholeTimesEachWayIsStretchedUnfiltered) {
  struct Case {
    int screenW, screenH, sceneW, sceneH;
    bool whole;
  };
  for (const Case& c : {Case{720, 1280, 360, 640, true},    // every pixel a 2 x 2 square
                        Case{1080, 1920, 360, 640, true},   // three times each way
                        Case{720, 1280, 240, 427, true},    // a third: one row covers two, not three
                        Case{390, 844, 130, 281, true},     // a third: one row left over at the top
                        Case{721, 1281, 361, 641, true},    // an odd screen: the last column is 1 wide
                        Case{720, 1280, 720, 1280, false},  // the screen itself: nothing stretched
                        Case{720, 1280, 504, 896, false},   // 1.43 screen pixels a pixel
                        Case{720, 1280, 360, 320, false},   // twice across, four times down
                        Case{724, 1280, 360, 640, false},   // four columns left over: not a square grid
                        Case{720, 1280, 240, 429, false},   // three times across, 2.98 down
                        Case{720, 1280, 0, 640, false}, Case{720, 1280, 360, -1, false}})
    EXPECT_EQ(isWholeUpscale(c.screenW, c.screenH, c.sceneW, c.sceneH), c.whole)
        << c.screenW << "x" << c.screenH << " from " << c.sceneW << "x" << c.sceneH;
}

TEST(QualityTest, MediumAndLowAreStretchedUnfilteredOnEveryPhoneShape) {
  struct Screen {
    int w, h;
  };
  for (const Screen& s : {Screen{360, 640}, Screen{390, 844}, Screen{720, 1280}, Screen{1080, 1920},
                          Screen{1440, 3200}, Screen{2048, 1536}})
    for (Quality q : {Quality::Medium, Quality::Low}) {
      const float scale = fixedScaleOf(q);
      EXPECT_TRUE(isWholeUpscale(s.w, s.h, pictureSide(s.w, scale), pictureSide(s.h, scale)))
          << qualityName(q) << " at " << s.w << "x" << s.h;
    }
}

TEST(QualityTest, AutoGoesBelowAHalfOnlyWhereThePictureKeepsItsSize) {
  struct Case {
    int w, h;
    float floor;
  };
  for (const Case& c :
       {Case{1080, 1920, 0.25f}, Case{1920, 1080, 0.25f}, Case{1080, 2340, 0.25f}, Case{1440, 3120, 1.0f / 6},
        Case{960, 1600, 0.25f}, Case{959, 1600, 1.0f / 3}, Case{720, 1280, 1.0f / 3}, Case{719, 1280, 0.5f},
        Case{600, 1024, 0.5f}, Case{390, 844, 0.5f}}) {
    const float floor = autoFloorFor(c.w, c.h);
    EXPECT_FLOAT_EQ(floor, c.floor) << c.w << "x" << c.h;
    // Below a half only where the picture keeps its size, and there as low as it keeps it; a half
    // (the grid's lowest step) elsewhere.
    if (floor < 0.5f) {
      EXPECT_GE(std::min(pictureSide(c.w, floor), pictureSide(c.h, floor)), kMinAutoPictureSide)
          << c.w << "x" << c.h;
      const int times = static_cast<int>(std::lround(1.0f / floor));
      EXPECT_LT(std::min(c.w, c.h) / (times + 1), kMinAutoPictureSide) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(isWholeUpscale(c.w, c.h, pictureSide(c.w, floor), pictureSide(c.h, floor)))
        << c.w << "x" << c.h;
  }
}

constexpr double kBudget = 1.0 / 60;

// Runs `frames` frames whose duration depends on the scale; returns the number of changes.
int play(AutoScale& scale, int frames, const std::function<double(float)>& frameTime) {
  int changes = 0;
  for (int i = 0; i < frames; ++i) changes += scale.addFrame(frameTime(scale.scale())) ? 1 : 0;
  return changes;
}

TEST(AutoScaleTest, StaysWithinItsBoundsWhateverTheFramesTake) {
  AutoScale slow;
  play(slow, 2000, [](float) { return 0.2; });
  EXPECT_FLOAT_EQ(slow.scale(), slow.config().minScale);
  AutoScale fast;
  fast.reset(0.5f);
  play(fast, 2000, [](float) { return 0.002; });
  EXPECT_FLOAT_EQ(fast.scale(), fast.config().maxScale);
}

TEST(AutoScaleTest, BelowTheGridOnlyTheFloorIsUsedAndTheWayBackUpSkipsNothing) {
  AutoScale scale;
  scale.setFloor(1.0f / 3);
  std::vector<float> seen;
  auto note = [&] {
    if (seen.empty() || std::fabs(seen.back() - scale.scale()) > 1e-4f) seen.push_back(scale.scale());
  };
  for (int i = 0; i < 2000; ++i) {  // far too slow: down to the floor
    scale.addFrame(0.2);
    note();
  }
  for (int i = 0; i < 4000; ++i) {  // then far too fast: up to the top, one step at a time
    scale.addFrame(0.002);
    note();
  }
  const std::vector<float> up(std::find_if(seen.begin(), seen.end(), [](float s) { return s < 0.34f; }),
                              seen.end());
  const std::vector<float> expected = {1.0f / 3, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  ASSERT_EQ(up.size(), expected.size());
  for (std::size_t i = 0; i < up.size(); ++i) EXPECT_NEAR(up[i], expected[i], 1e-4f) << i;
  for (float s : seen) EXPECT_TRUE(s > 0.49f || std::fabs(s - 1.0f / 3) < 1e-4f) << s;
  // A lower floor: every whole fraction on the way up, and nothing between them.
  scale.setFloor(0.25f);
  seen.clear();
  for (int i = 0; i < 2000; ++i) {
    scale.addFrame(0.2);
    note();
  }
  for (int i = 0; i < 4000; ++i) {
    scale.addFrame(0.002);
    note();
  }
  const std::vector<float> upFromAQuarter(
      std::find_if(seen.begin(), seen.end(), [](float s) { return s < 0.26f; }), seen.end());
  const std::vector<float> expectedFromAQuarter = {0.25f, 1.0f / 3, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  ASSERT_EQ(upFromAQuarter.size(), expectedFromAQuarter.size());
  for (std::size_t i = 0; i < upFromAQuarter.size(); ++i)
    EXPECT_NEAR(upFromAQuarter[i], expectedFromAQuarter[i], 1e-4f) << i;
  // A smaller screen raises the floor again: the scale in use comes up to it.
  scale.reset(1.0f / 3);
  scale.setFloor(0.5f);
  EXPECT_FLOAT_EQ(scale.scale(), 0.5f);
  play(scale, 2000, [](float) { return 0.2; });
  EXPECT_FLOAT_EQ(scale.scale(), 0.5f);
}

TEST(AutoScaleTest, ASlowDeviceStepsDownAtOnceByWhatTheFrameTimeAsksFor) {
  // Every cost grows with the pixels: 30 ms at full scale, so about 0.7 fits in 85 % of the budget.
  AutoScale scale;
  int frames = 0;
  while (scale.scale() > 0.99f && frames < 100) {
    scale.addFrame(0.030 * scale.scale() * scale.scale());
    ++frames;
  }
  EXPECT_EQ(frames, scale.config().windowFrames) << "judged once a window is full, not frame by frame";
  EXPECT_NEAR(scale.scale(), 0.7f, 1e-4f);
}

TEST(AutoScaleTest, ALongStallInAGoodWindowChangesNothing) {
  AutoScale scale;
  int changes = 0;
  for (int i = 0; i < 300; ++i) changes += scale.addFrame(i % 30 == 7 ? 0.5 : 0.015) ? 1 : 0;
  EXPECT_EQ(changes, 0);
  EXPECT_FLOAT_EQ(scale.scale(), 1.0f);
}

TEST(AutoScaleTest, SettlesOnTheLargestScaleThatHoldsTheBudgetWithoutSwinging) {
  // A fixed cost plus one that grows with the pixels: 0.7 takes 14 ms, 0.8 takes 17 ms.
  const auto cost = [](float s) { return 0.004 + 0.020 * static_cast<double>(s) * s; };
  for (float start : {0.5f, 1.0f}) {
    AutoScale scale;
    scale.reset(start);
    const int early = play(scale, 600, cost);
    EXPECT_NEAR(scale.scale(), 0.7f, 1e-4f) << "from " << start;
    EXPECT_LE(early, 4) << "from " << start;
    // A minute later it has tried the next step now and then, each time for a short while only.
    int framesAtTarget = 0, changes = 0;
    for (int i = 0; i < 3600; ++i) {
      changes += scale.addFrame(cost(scale.scale())) ? 1 : 0;
      framesAtTarget += std::fabs(scale.scale() - 0.7f) < 1e-4f ? 1 : 0;
    }
    EXPECT_LE(changes, 8) << "from " << start;
    EXPECT_GT(framesAtTarget, 3600 * 9 / 10) << "from " << start;
  }
}

TEST(AutoScaleTest, FramesHeldByTheDisplayAreProbedRarelyAndFailedStepsWaitLonger) {
  // The display holds every frame at 60 a second up to 0.8; above it frames miss the refresh.
  const auto vsync = [](float s) { return s <= 0.8f + 1e-4f ? kBudget : 2 * kBudget; };
  AutoScale scale;
  scale.reset(0.8f);
  int probes = 0;
  float before = scale.scale();
  for (int i = 0; i < 60 * 120; ++i) {  // two minutes
    scale.addFrame(vsync(scale.scale()));
    if (scale.scale() > before + 1e-4f) ++probes;
    before = scale.scale();
  }
  EXPECT_GE(probes, 1) << "headroom held back by the display is looked for";
  EXPECT_LE(probes, 6) << "each failed probe waits twice as long as the last";
  EXPECT_NEAR(scale.scale(), 0.8f, 1e-4f);
}

TEST(PageDensityTest, TheLowerLevelIsThreeQuartersAndNeverBelowOnePixelPerCssPixel) {
  struct Case {
    float full;
    std::vector<float> levels;
  };
  for (const Case& c : {Case{2, {2, 1.5f}}, Case{1.75f, {1.75f, 1.3125f}}, Case{1.5f, {1.5f, 1.125f}},
                        Case{1.25f, {1.25f, 1}}, Case{1, {1}}, Case{0.5f, {1}}}) {
    const std::vector<float> levels = PageDensity::levelsFor(c.full);
    ASSERT_EQ(levels.size(), c.levels.size()) << c.full;
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_FLOAT_EQ(levels[i], c.levels[i]) << c.full;
  }
  PageDensity density;  // a window: one pixel per pixel, whatever it is told to judge
  AutoScale::Verdict slow{0.1, kBudget, true, false, true, false};
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(density.judge(slow));
  EXPECT_FLOAT_EQ(density.density(), 1);
}

// A browser page of 390x844 CSS pixels as the renderer runs it: the canvas at the page density,
// auto's floor for that canvas, and a new measurement after every change of density.
struct Page {
  AutoScale scale;
  PageDensity density;
  int densityChanges = 0;
  int loweredAboveTheFloor = 0;  // lowerings while the scene still had a lower scale to go to
  std::vector<int> risesAt;      // frame numbers of the steps up
  int frames = 0;

  explicit Page(float full) { density.setFull(full); }
  int side(int css) const {
    return static_cast<int>(std::lround(static_cast<float>(css) * density.density()));
  }
  // `frameTime` of the density and the scene scale in use.
  void play(int count, const std::function<double(float, float)>& frameTime) {
    for (int i = 0; i < count; ++i, ++frames) {
      scale.setFloor(autoFloorFor(side(390), side(844)));
      const float before = density.density();
      const float floorBefore = scale.config().floorScale, scaleBefore = scale.scale();
      scale.addFrame(frameTime(density.density(), scale.scale()));
      const auto verdict = scale.takeVerdict();
      if (!verdict || !density.judge(*verdict)) continue;
      scale.restartMeasuring();
      ++densityChanges;
      if (density.density() > before) risesAt.push_back(frames);
      if (density.density() < before && scaleBefore > floorBefore + 1e-4f) ++loweredAboveTheFloor;
    }
  }
};

// Frame time on a page whose every pixel costs (the UI, the stretch, the browser's compositing)
// plus the scene's own pixels: `perPixel` and `scene` seconds at two pixels per CSS pixel.
std::function<double(float, float)> pageCost(double perPixel, double scene, bool heldByTheDisplay) {
  return [=](float density, float sceneScale) {
    const double area = (density / 2.0) * (density / 2.0);
    const double work = area * (perPixel + scene * sceneScale * sceneScale);
    return heldByTheDisplay ? std::max(work, kBudget) : work;
  };
}

TEST(PageDensityTest, AWeakPageGoesBelowItsDensityOnlyAfterEverySceneScaleAndThenStays) {
  // 24 ms a frame at two pixels per CSS pixel whatever the scene: only fewer page pixels help.
  Page page(2);
  page.play(60 * 60, pageCost(0.024, 0.010, false));
  EXPECT_FLOAT_EQ(page.density.density(), 1.5f);
  EXPECT_EQ(page.loweredAboveTheFloor, 0) << "the page is lowered only with the scene at its floor";
  const int changes = page.densityChanges;
  const float settled = page.scale.scale();
  page.play(60 * 60, pageCost(0.024, 0.010, false));
  EXPECT_EQ(page.densityChanges, changes) << "a settled page stays";
  EXPECT_FLOAT_EQ(page.scale.scale(), settled);
  EXPECT_LE(pageCost(0.024, 0.010, false)(1.5f, settled), kBudget);
}

TEST(PageDensityTest, APageThatTheSceneScaleCanSaveKeepsItsDensity) {
  for (const bool held : {true, false}) {
    Page page(2);
    page.play(60 * 60, pageCost(0.004, 0.030, held));  // the scene is the cost: a lower scale helps
    EXPECT_FLOAT_EQ(page.density.density(), 2) << held;
    EXPECT_EQ(page.densityChanges, 0) << held;
    EXPECT_LT(page.scale.scale(), 1.0f) << held;
  }
}

TEST(PageDensityTest, ComesBackUpWhenTheLoadGoesAway) {
  Page page(2);
  page.play(60 * 30, pageCost(0.024, 0.010, false));  // a busy phone: down to the lower density
  ASSERT_FLOAT_EQ(page.density.density(), 1.5f);
  page.play(60 * 120, pageCost(0.003, 0.004, true));  // then an idle one, held at 60 by the display
  EXPECT_FLOAT_EQ(page.density.density(), 2);
  EXPECT_FLOAT_EQ(page.scale.scale(), 1.0f);
}

TEST(PageDensityTest, ARiseThatCannotBeHeldIsTriedLessAndLessOften) {
  // At 1.5 pixels per CSS pixel every scene scale holds 60 a second (the display holds it there,
  // so no headroom shows); at 2 none does.
  Page page(2);
  page.play(60 * 600, pageCost(0.022, 0.004, true));  // ten minutes
  EXPECT_FLOAT_EQ(page.density.density(), 1.5f);
  ASSERT_GE(page.risesAt.size(), 3U) << "headroom held back by the display is looked for";
  EXPECT_LE(page.risesAt.size(), 8U);
  // Each failure waits at least as long as the last, up to a cap; the waits grow well beyond the
  // time a page takes to find its way back up.
  std::vector<int> gaps;
  for (std::size_t i = 1; i < page.risesAt.size(); ++i) gaps.push_back(page.risesAt[i] - page.risesAt[i - 1]);
  for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_GE(gaps[i], gaps[i - 1]) << "rise " << i + 1;
  EXPECT_GT(gaps.back(), 3 * gaps.front());
}

TEST(FrameClockTest, KeepsRealTimeUpToTheCatchUpCapAndSaysOnceWhenItSlowsDown) {
  FrameClock clock;
  struct Case {
    double real;
    std::int64_t micros;
    bool notice;
  };
  const Case cases[] = {
      {0.0, 0, false},       {0.016667, 16667, false}, {0.1, 100000, false},  // 10 fps: real time
      {0.34, 340000, false}, {0.5, 340000, true},      {2.0, 340000, false},  // capped; noticed once
      {0.02, 20000, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clock.frameMicros(c.real), c.micros) << c.real;
    EXPECT_EQ(clock.takeSlowdownNotice(), c.notice) << c.real;
  }
  EXPECT_EQ(FrameClock::maxFrameMicros(), 340000);
}

}  // namespace
}  // namespace lr::gfx
