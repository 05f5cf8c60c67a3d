// The showroom's turntable, drag detector and orbit view, on objects built in code.
#include <gtest/gtest.h>

#include "../menus/menu_test_support.h"
#include "garage/drag_menu_script.h"
#include "garage/mouse_drag.h"
#include "garage/showroom_platform_rotate.h"
#include "tests/support/case_names.h"

using lr::MouseDrag;
using lr::ShowroomPlatformRotate;
using lrtest::MenuWorld;

namespace {

// A platform resting at the top of its travel. The constructor runs one frame because the
// component's first activation clears goDown and ComeUp, so a test must raise a flag after
// building this or lose it.
struct Turntable {
  MenuWorld m;
  lr::GameObject& platform = m->createObject("Platform");
  Turntable() {
    platform.transform().setPosition({1, ShowroomPlatformRotate::kRiseTowards, 2});
    platform.transform().setEulerAngles({0, ShowroomPlatformRotate::kRaisedHeading, 0});
    platform.addComponent<ShowroomPlatformRotate>().target = platform;
    m.frame();
  }
  float height() const { return platform.transform().position().y; }
  float heading() const { return platform.transform().eulerAngles().y; }
};

TEST(Turntable, FirstActivationClearsBothFlags) {
  ShowroomPlatformRotate::goDown = true;
  ShowroomPlatformRotate::ComeUp = true;
  MenuWorld m;
  // MenuWorld's constructor resets both statics too, so they are raised again here. Without this
  // the expectations would hold even if the component left the flags alone.
  ShowroomPlatformRotate::goDown = true;
  ShowroomPlatformRotate::ComeUp = true;
  lr::GameObject& p = m->createObject("Platform");
  p.addComponent<ShowroomPlatformRotate>().target = p;
  m.frame();
  EXPECT_FALSE(ShowroomPlatformRotate::goDown);
  EXPECT_FALSE(ShowroomPlatformRotate::ComeUp);
}

TEST(Turntable, SinksEasingThenSnapsToItsLowestHeightTurningTowards130) {
  Turntable t;
  ShowroomPlatformRotate::goDown = true;
  float previous = t.height();
  std::vector<float> heights;
  // The gap to 10.15 shrinks by a factor of 0.98 a step. From 14.26 (gap 4.11) it falls below
  // 0.95, the gap at 11.1, on step 73, so 200 frames leave ample room.
  for (int i = 0; i < 200; ++i) {
    t.m.frame();
    heights.push_back(t.height());
    EXPECT_LE(t.height(), previous);
    previous = t.height();
  }
  // Each step moves 2% of the way to 10.15 until it passes 11.1, then it sits at 10.2.
  EXPECT_NEAR(heights[0], lr::Lerp(ShowroomPlatformRotate::kRiseTowards, 10.15f, 0.02f), 1e-4);
  EXPECT_FLOAT_EQ(heights.back(), 10.2f);
  // No height between 10.2 and 11.1 may appear, which tells the final snap from continued easing.
  for (float h : heights) EXPECT_TRUE(h >= 11.1f || h == 10.2f) << h;
  EXPECT_GT(t.heading(), 100);
  EXPECT_LT(t.heading(), 130);
  EXPECT_EQ(t.platform.transform().position().x, 1);
  EXPECT_EQ(t.platform.transform().position().z, 2);
  EXPECT_TRUE(ShowroomPlatformRotate::goDown) << "without a garage nobody switches and raises it";
}

TEST(Turntable, RisesUntilAbove1426AndStops) {
  Turntable t;
  t.platform.transform().setPosition({1, 10.2f, 2});
  t.platform.transform().setEulerAngles({0, 130, 0});
  ShowroomPlatformRotate::ComeUp = true;
  int frames = 0;
  while (ShowroomPlatformRotate::ComeUp && frames++ < 1000) t.m.frame();
  // If ComeUp never clears, the last frames++ leaves the counter at 1001, so this fails instead of
  // the loop running for ever.
  ASSERT_LT(frames, 1000);
  EXPECT_GT(t.height(), 14.26f);
  EXPECT_LE(t.height(), ShowroomPlatformRotate::kRiseTowards);
  const float rested = t.height();
  t.m.frame(10);
  EXPECT_EQ(t.height(), rested) << "at rest nothing moves";
  EXPECT_LT(t.heading(), 130);
}

struct DragCase {
  lr::Vec2 move;
  bool dragAfterRelease;
};

class DragDetector : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragDetector, FivePixelRule) {
  MenuWorld m;
  auto& drag = m->createObject("Showroom").addComponent<MouseDrag>();
  m.frame();
  const lr::Vec2 from{300, 600};
  m.pointerDown(from);
  EXPECT_TRUE(MouseDrag::isMousePressed);
  // While the button is held the distance does not matter: half of the {5, 5} case is 2.5 pixels
  // an axis and already counts as a drag. The five pixel rule is applied at the release, to the
  // whole move.
  m.pointerMove(from + GetParam().move * 0.5f);
  EXPECT_TRUE(MouseDrag::isDrag);
  m.pointerUp(from + GetParam().move);
  EXPECT_FALSE(MouseDrag::isMousePressed);
  EXPECT_EQ(MouseDrag::isDrag, GetParam().dragAfterRelease);
  EXPECT_FLOAT_EQ(drag.xMouseMoved, std::fabs(GetParam().move.x));
  EXPECT_FLOAT_EQ(drag.yMouseMoved, std::fabs(GetParam().move.y));
  EXPECT_EQ(drag.isInvoking("StartCounting"), GetParam().dragAfterRelease);
  m.frame(3);
  EXPECT_FALSE(MouseDrag::isDrag) << "a drag flag lasts only a moment after the release";
}

// Both axes must reach 5 pixels, sign ignored and 5 itself included: {4.5, 100} fails on x despite
// its long y, {5, 5} passes at the limit and {-40, -20} passes by its absolute values.
INSTANTIATE_TEST_SUITE_P(Moves, DragDetector,
                         ::testing::Values(DragCase{{30, 2}, false}, DragCase{{2, 30}, false},
                                           DragCase{{4.5f, 100}, false}, DragCase{{40, 20}, true},
                                           DragCase{{-40, -20}, true}, DragCase{{5, 5}, true}),
                         [](const auto& info) {
                           return lrtest::caseName("Move", info.param.move.x, info.param.move.y);
                         });

TEST(DragDetector, AReleaseWithoutMovementIsNoDrag) {
  MenuWorld m;
  m->createObject("Showroom").addComponent<MouseDrag>();
  m.frame();
  m.pointerDown({100, 100});
  m.pointerUp({100, 100});
  EXPECT_FALSE(MouseDrag::isDrag);
}

// An orbiting camera, with a MouseDrag in the same world to turn pointer input into drag flags.
// rotationSpeed is zeroed before the first frame so that the view does not turn by itself unless a
// test asks for it.
struct Orbit {
  MenuWorld m;
  lr::GameObject& target = m->createObject("Target");
  lr::GameObject& camera = m->createObject("Camera");
  lr::DragMenuScript* orbit = nullptr;
  Orbit() {
    target.transform().setPosition({0, 15, 0});
    camera.transform().setEulerAngles({10, 30, 0});
    m->createObject("Showroom").addComponent<MouseDrag>();
    orbit = &camera.addComponent<lr::DragMenuScript>();
    orbit->target = target;
    orbit->rotationSpeed = 0;
    m.frame();
  }
};

TEST(OrbitView, StartsFromTheObjectsAnglesAtItsDistance) {
  Orbit o;
  // The axes cross over: the orbit's x is the heading, taken from the camera's y angle, and its y
  // is the elevation, taken from the x angle.
  EXPECT_NEAR(o.orbit->x, 30, 1e-3);
  EXPECT_NEAR(o.orbit->y, 10, 1e-3);
  const lr::Vec3 offset = o.camera.transform().position() - o.target.transform().position();
  EXPECT_NEAR(offset.length(), 10, 1e-3);
  // Looking at the target.
  const lr::Vec3 forward = o.camera.transform().forward();
  EXPECT_NEAR(forward.dot(offset.normalized() * -1), 1, 1e-4);
}

TEST(OrbitView, ADragTurnsItAndTheElevationStaysWithinItsBounds) {
  Orbit o;
  const float x0 = o.orbit->x;
  o.m.drag({300, 600}, {500, 100}, 10);  // right and far down: the elevation wants to go up
  EXPECT_GT(o.orbit->x, x0);
  EXPECT_LE(o.orbit->y, o.orbit->yMaxLimit);
  EXPECT_GE(o.orbit->y, o.orbit->yMinLimit);
  // Dragging up lowers the elevation. The 1100 pixels are far more than the range needs, so it
  // must end exactly on the lower bound.
  o.m.drag({300, 100}, {300, 1200}, 10);
  EXPECT_GE(o.orbit->y, o.orbit->yMinLimit);
  EXPECT_FLOAT_EQ(o.orbit->y, o.orbit->yMinLimit);
}

TEST(OrbitView, TurnsByItselfWhileNobodyDrags) {
  Orbit o;
  o.orbit->rotationSpeed = 2;
  const float x0 = o.orbit->x;
  o.m.frame(50);  // one second
  // Comes to 10 degrees for the 50 frames.
  EXPECT_NEAR(o.orbit->x - x0, 2 * 1.0f * 250 * 0.02f, 0.05f);
}

TEST(OrbitView, ClampAngleTable) {
  // Columns are angle, minimum, maximum and result. A full turn is taken off before clamping: 400
  // becomes 40 and stays, and -370 becomes -10, where clamping alone would give -360.
  const float table[][4] = {{-400, -20, 80, -20}, {400, -20, 80, 40}, {100, -20, 80, 80},
                            {-30, -20, 80, -20},  {45, -20, 80, 45},  {-370, -360, 360, -10}};
  for (const auto& row : table)
    EXPECT_FLOAT_EQ(lr::DragMenuScript::ClampAngle(row[0], row[1], row[2]), row[3]);
}

TEST(OrbitView, TwoFingersOnAPhoneEndTheDrag) {
  Orbit o;
  auto& raw = o.m->inputState().raw();
  raw.phoneOrTablet = true;
  // Raised by hand because no pointer is pressed here; the two resting touches have to clear it
  // within one frame.
  MouseDrag::isDrag = true;
  raw.touches = {lr::Touch{0, {100, 100}, {}, lr::TouchPhase::Stationary},
                 lr::Touch{1, {200, 200}, {}, lr::TouchPhase::Stationary}};
  o.m.frame();
  EXPECT_FALSE(MouseDrag::isDrag);
}

}  // namespace
