// The browser page's touch and motion rules (frontend/web_touches.h), which are plain C++ and
// tested here on the desktop; the browser test (tests/web) drives the same code in Chromium.
#include "frontend/web_touches.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/case_names.h"

namespace lr {
namespace {

using E = PageTouchEvent;
using P = TouchPhase;

std::vector<P> phasesOf(const TouchFrame& frame) {
  std::vector<P> out;
  for (const Touch& t : frame.touches) out.push_back(t.phase);
  return out;
}

TEST(TouchTrackerTest, AFingerReportsBeganOnceThenStationaryOrMovedThenEndedOnce) {
  TouchTracker t;
  t.onEvent(7, E::Start, {100, 200});
  TouchFrame f = t.takeFrame();
  EXPECT_EQ(phasesOf(f), (std::vector<P>{P::Began}));
  EXPECT_EQ(f.touches[0].fingerId, 0);
  EXPECT_EQ(f.touches[0].position, (Vec2{100, 200}));
  EXPECT_TRUE(f.drivesPointer);
  EXPECT_TRUE(f.pointerDown);

  EXPECT_EQ(phasesOf(t.takeFrame()), (std::vector<P>{P::Stationary}));
  t.onEvent(7, E::Move, {110, 190});
  t.onEvent(7, E::Move, {120, 180});  // two moves between frames: one Moved, the whole way
  f = t.takeFrame();
  EXPECT_EQ(phasesOf(f), (std::vector<P>{P::Moved}));
  EXPECT_EQ(f.touches[0].deltaPosition, (Vec2{20, -20}));
  EXPECT_EQ(f.pointerPosition, (Vec2{120, 180}));

  t.onEvent(7, E::End, {120, 180});
  f = t.takeFrame();
  EXPECT_EQ(phasesOf(f), (std::vector<P>{P::Ended}));
  EXPECT_TRUE(f.drivesPointer);
  EXPECT_FALSE(f.pointerDown);
  f = t.takeFrame();
  EXPECT_TRUE(f.touches.empty());
  EXPECT_FALSE(f.drivesPointer);  // no finger: the mouse is left as the window sees it
  EXPECT_EQ(t.size(), 0u);
}

TEST(TouchTrackerTest, ATapShorterThanAFrameIsSeenAsBeganThenEnded) {
  TouchTracker t;
  t.onEvent(3, E::Start, {50, 60});
  t.onEvent(3, E::End, {50, 60});
  TouchFrame f = t.takeFrame();
  EXPECT_EQ(phasesOf(f), (std::vector<P>{P::Began}));
  EXPECT_TRUE(f.pointerDown);  // the screen UI sees the press ...
  f = t.takeFrame();
  EXPECT_EQ(phasesOf(f), (std::vector<P>{P::Ended}));
  EXPECT_FALSE(f.pointerDown);  // ... and the release one frame later
}

TEST(TouchTrackerTest, TheFirstFingerIsThePointerAndIdsAreTheLowestFree) {
  TouchTracker t;
  t.onEvent(1000, E::Start, {10, 10});
  t.onEvent(2000, E::Start, {300, 10});
  TouchFrame f = t.takeFrame();
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].fingerId, 0);
  EXPECT_EQ(f.touches[1].fingerId, 1);
  EXPECT_EQ(f.pointerPosition, (Vec2{10, 10}));

  t.onEvent(1000, E::Cancel, {10, 10});
  f = t.takeFrame();
  EXPECT_EQ(phasesOf(f), (std::vector<P>{P::Canceled, P::Stationary}));
  EXPECT_FALSE(f.pointerDown);  // the second finger does not take over the pointer
  t.onEvent(3000, E::Start, {200, 20});
  f = t.takeFrame();
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[1].fingerId, 0);  // id 0 is free again
  EXPECT_EQ(f.touches[1].phase, P::Began);
  EXPECT_FALSE(f.pointerDown);
}

TEST(TouchTrackerTest, ABrowserReusingAnIdBeforeTheEndIsReportedMakesANewFinger) {
  TouchTracker t;
  t.onEvent(5, E::Start, {1, 1});
  t.takeFrame();
  t.onEvent(5, E::End, {1, 1});
  t.onEvent(5, E::Start, {9, 9});
  TouchFrame f = t.takeFrame();
  EXPECT_EQ(phasesOf(f), (std::vector<P>{P::Ended, P::Began}));
  EXPECT_EQ(f.touches[1].fingerId, 1);
  EXPECT_EQ(phasesOf(t.takeFrame()), (std::vector<P>{P::Stationary}));
}

TEST(TouchTrackerTest, AMoveOrEndOfAnUnknownFingerIsIgnored) {
  TouchTracker t;
  t.onEvent(9, E::Move, {5, 5});
  t.onEvent(9, E::End, {5, 5});
  EXPECT_TRUE(t.takeFrame().touches.empty());
}

struct MotionCase {
  const char* what;
  Vec3 reading;  // m/s^2, the standard's sign, device axes
  int angle;
  float tiltX;  // g
};

class TiltTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(TiltTest, TheScreensXAxisGivesTheTilt) {
  const MotionCase& c = GetParam();
  EXPECT_NEAR(tiltFromDeviceMotion(c.reading, c.angle).x, c.tiltX, 1e-3f) << c.what;
}

// The support force points up: with the right edge of the screen down, "up" leans to the left
// edge, so the reading's x along the screen is negative and the tilt positive.
INSTANTIATE_TEST_SUITE_P(
    Orientations, TiltTest,
    ::testing::Values(
        MotionCase{"flat", {0, 0, 9.80665f}, 0, 0},
        MotionCase{"portrait, right edge down", {-9.80665f, 0, 0}, 0, 1},
        MotionCase{"portrait, left edge half down", {4.903325f, 4, 4}, 0, -0.5f},
        MotionCase{"landscape 90, device top to the left, screen's right edge down", {0, 9.80665f, 0}, 90, 1},
        MotionCase{"landscape 270, screen's right edge down", {0, -9.80665f, 0}, 270, 1},
        MotionCase{"upside down, screen's right edge down", {9.80665f, 0, 0}, 180, 1},
        MotionCase{"negative angle is 270", {0, -9.80665f, 0}, -90, 1}),
    lrtest::byWhat);

TEST(MotionSignDetectorTest, APhoneHeldUpTellsTheBrowsersSign) {
  MotionSignDetector d;
  EXPECT_FALSE(d.reportsGravity());                 // the standard's sign until known
  for (int i = 0; i < 30; ++i) d.add({0, -7, -7});  // top edge up, read as gravity
  EXPECT_TRUE(d.reportsGravity());
  for (int i = 0; i < 30; ++i) d.add({0, 0.5f, 9.8f});  // lying flat decides nothing
  EXPECT_TRUE(d.reportsGravity());
  for (int i = 0; i < 30; ++i) d.add({0, 7, 7});  // top edge up, the standard's sign
  EXPECT_FALSE(d.reportsGravity());
}

TEST(MotionSignDetectorTest, ASingleJoltDoesNotFlipTheSign) {
  MotionSignDetector d;
  for (int i = 0; i < 30; ++i) d.add({0, 7, 7});
  d.add({0, -20, 0});
  EXPECT_FALSE(d.reportsGravity());
}

}  // namespace
}  // namespace lr
