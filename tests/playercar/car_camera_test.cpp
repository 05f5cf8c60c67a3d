// The chase camera: its three views, the pull-back and push-in, and the drift after the run.
#include <gtest/gtest.h>

#include <cmath>

#include "car_test_world.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "tests/support/case_names.h"

using namespace lr;
using lrtest::CarWorldTest;

namespace {

// Runs the camera against a plain object instead of a car, so the tests steer it by writing the
// game's static flags and speed directly. The expected placements all derive from the offsets and
// the target position set here.
class ChaseCamera : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    start("highway");
    cameraObject = world->find("Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    cam = cameraObject->getComponent<carCamera>();
    // Each view's offset and its limit get equal values, written here so that the expected numbers
    // do not depend on what the scene supplies.
    cam->offset1 = {0.1f, 2.0f, -4.0f};
    cam->offsetLimit1 = {0.1f, 2.0f, -4.0f};
    cam->offset2 = {-0.3f, 3.0f, -6.0f};
    cam->offsetLimit2 = {-0.3f, 3.0f, -6.0f};
    cam->offset3 = {0, 1.2f, -3.0f};
    cam->offsetLimit3 = {0, 1.2f, -3.0f};
    target = &world->createObject("Target");
    target->transform().setPosition({2, 0, 50});
    cam->targetTrans = *target;
  }

  // Turns an angle above 180 into its negative equivalent, 350 into -10. Without this a view
  // resting at pitch 0 could read as 359.99 and fail a comparison with 0.
  float pitch() const {
    const float p = cameraObject->transform().eulerAngles().x;
    return p > 180 ? p - 360 : p;
  }
  float fieldOfView() const { return cameraObject->getComponent<Camera>()->fieldOfView; }
  Vec3 position() const { return cameraObject->transform().position(); }

  GameObject* cameraObject = nullptr;
  carCamera* cam = nullptr;
  GameObject* target = nullptr;
};

TEST_F(ChaseCamera, EveryRunOpensInViewTwoEasedFromViewOne) {
  // Set before the first frame to show that the opening frame overrides a view left over from
  // earlier.
  carCamera::cameraMode = 3;
  frames(1);
  EXPECT_EQ(carCamera::cameraMode, 2);
  EXPECT_EQ(cam->speed, 0.2f);
  // One frame of easing away from view 1.
  EXPECT_NEAR(cam->offset.y, 2.0f + (3.0f - 2.0f) * 2 * kDt, 1e-4f);
  // At 4% of the remaining gap per frame, 300 frames leave about 0.000005 of it, far inside the
  // tolerances used in these tests.
  frames(300);
  EXPECT_NEAR(cam->offset.y, 3.0f, 1e-3f);
}

struct ViewCase {
  int view;
  float pitch;
  float fieldOfView;
  float cameraX;  // with the car at x = 2
  float height;
  float behind;
};

class ChaseCameraViews : public ChaseCamera, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ChaseCameraViews, EachViewSettlesAtItsPitchFieldOfViewAndPlacement) {
  const ViewCase c = GetParam();
  // The first frame forces view 2, so the view under test can only be chosen after it has run.
  frames(1);
  carCamera::cameraMode = c.view;
  frames(300);
  EXPECT_NEAR(pitch(), c.pitch, 1e-2f);
  EXPECT_NEAR(fieldOfView(), c.fieldOfView, 1e-2f);
  EXPECT_NEAR(position().x, c.cameraX, 1e-3f);
  EXPECT_NEAR(position().y, c.height, 1e-3f);
  EXPECT_NEAR(position().z, 50 + c.behind, 1e-3f);
}

// Views 1 and 2 follow a quarter of the car's sideways movement plus the view's x offset;
// view 3 is exactly behind the car.
INSTANTIATE_TEST_SUITE_P(Views, ChaseCameraViews,
                         ::testing::Values(ViewCase{1, 8, 40, 0.1f + 0.25f * 2, 2.0f, -4.0f},
                                           ViewCase{2, 19, 31, -0.3f + 0.25f * 2, 3.0f, -6.0f},
                                           ViewCase{3, 0, 50, 2, 1.2f, -3.0f}),
                         [](const auto& info) { return lrtest::caseName("View", info.param.view); });

TEST_F(ChaseCamera, AViewSwitchEasesRatherThanJumps) {
  frames(300);
  ASSERT_NEAR(pitch(), 19, 1e-2f);
  carCamera::cameraMode = 3;
  frames(1);
  // With the 2t ease a frame covers 4% of the gap of 19: pitch goes from 19 to about 18.2 and the
  // field of view from 31 to about 31.8. A jump would give 0 and 50.
  EXPECT_GT(pitch(), 17);
  EXPECT_GT(fieldOfView(), 31);
  EXPECT_LT(fieldOfView(), 32);
  frames(24);  // half a second
  // After 25 frames 0.96^25, about 36% of the gap, is left, so both values must be past the
  // halfway mark.
  EXPECT_LT(pitch(), 19 * 0.5f);
  EXPECT_GT(fieldOfView(), 50 - 19 * 0.5f);
}

// With both pedals down the accelerator wins and the shift stays -0.65. Braking counts only above
// speed 2.2, which is why 2.2 and 2.21 are both listed.
struct PedalCase {
  bool accelerating;
  bool braking;
  float speed;
  float zShift;  // of the resting offset
};

class ChaseCameraPedals : public ChaseCamera, public ::testing::WithParamInterface<PedalCase> {};

TEST_P(ChaseCameraPedals, AcceleratingPullsBackAndBrakingAtSpeedPushesIn) {
  const PedalCase c = GetParam();
  frames(300);
  AccelerationIndicator::isAccelerating = c.accelerating;
  UIControl::isBrakesOn = c.braking;
  CarController::actualSpeed = c.speed;
  frames(300);
  // Each frame the view ease (rate 2t) pulls z back toward the view's own offset and the pedal
  // ease (rate 4t) toward the shifted resting z; z settles where the two balance.
  const float a = 2 * kDt, b = 4 * kDt;
  // The resting point solves s = (1 - a)(1 - b)s + b * zShift, with the view ease applied before
  // the pedal ease; swapping them would move the result. With a = 0.04 and b = 0.08 the factor is
  // about 0.685, so -0.65 settles at z = -6.445 and 0.4 at -5.726.
  EXPECT_NEAR(cam->offset.z, -6.0f + c.zShift * b / (a + b - a * b), 1e-3f);
  if (c.zShift < 0) {
    EXPECT_LT(cam->offset.z, -6.0f - 0.3f);
  } else if (c.zShift > 0) {
    EXPECT_GT(cam->offset.z, -6.0f + 0.2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Pedals, ChaseCameraPedals,
                         ::testing::Values(PedalCase{false, false, 8, 0}, PedalCase{true, false, 8, -0.65f},
                                           PedalCase{true, true, 8, -0.65f}, PedalCase{false, true, 8, 0.4f},
                                           PedalCase{false, true, 2.2f, 0},
                                           PedalCase{false, true, 2.21f, 0.4f}),
                         [](const auto& info) {
                           // The speed is part of the name because two braking cases differ in
                           // nothing else, and the names within a suite must be unique.
                           const auto& c = info.param;
                           return lrtest::caseName(c.accelerating ? "Accelerating" : "NoAccelerator",
                                                   c.braking ? "Braking" : "NoBrake", "Speed", c.speed);
                         });

TEST_F(ChaseCamera, AfterTheRunTheCameraDriftsForwardForFourTenthsOfASecond) {
  frames(300);
  GamePlayController::isGameEnded = true;
  const Vec3 before = position();
  frames(1);
  EXPECT_NEAR((position() - before).length(), 0.2f, 1e-4f);
  frames(40);
  const float drifted = (position() - before).length();
  // The drift covers 0.2 per frame, and 0.4 s is 20 frames, so about 4 units in total. The upper
  // bound leaves room for two extra frames from rounding in the timer.
  EXPECT_GE(drifted, 0.2f * 20 - 1e-3f);
  EXPECT_LE(drifted, 0.2f * 22 + 1e-3f);
  EXPECT_EQ(cam->speed, 0);
  const Vec3 still = position();
  frames(10);
  EXPECT_NEAR((position() - still).length(), 0, 1e-5f);
}

}  // namespace
