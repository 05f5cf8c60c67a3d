#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lr {
namespace {

// The highway's lane grid: four lanes 1.45 apart.
const std::vector<float> kLanes = {-2.175f, -0.725f, 0.725f, 2.175f};
constexpr float kCruise = 30;  // units/s, the default car near its top speed

struct DriveCase {
  const char* what;
  float playerX;
  std::vector<TrafficSighting> traffic;  // z relative to the player
  std::vector<float> targets;            // any of these is a right choice
  bool brake;
};

DriveSituation situation(const DriveCase& c) {
  DriveSituation s;
  s.playerX = c.playerX;
  s.playerZ = 100;
  s.playerVz = kCruise;
  s.cruiseSpeed = kCruise;
  s.lanes = kLanes;
  for (TrafficSighting t : c.traffic) {
    t.z += s.playerZ;
    s.traffic.push_back(t);
  }
  return s;
}

TrafficSighting car(float x, float zAhead, float vz) {
  TrafficSighting t;
  t.x = x;
  t.z = zAhead;
  t.vz = vz;
  t.mayChangeLane = false;
  return t;
}

class PlanDriveTest : public ::testing::TestWithParam<DriveCase> {};

TEST_P(PlanDriveTest, ChoosesAWayAndAPedal) {
  const DriveCase& c = GetParam();
  const DriveDecision d = planDrive(situation(c));
  bool targetOk = false;
  for (float t : c.targets) targetOk = targetOk || std::fabs(d.targetX - t) < 0.05f;
  EXPECT_TRUE(targetOk) << c.what << ": target " << d.targetX;
  EXPECT_EQ(d.brake, c.brake) << c.what;
  if (!c.brake) {
    EXPECT_TRUE(d.accelerate) << c.what << ": the accelerator stays down on a clear way";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanDriveTest,
    ::testing::Values(
        DriveCase{"empty road: keep the lane and the throttle", 0.725f, {}, {0.725f}, false},
        DriveCase{"a car behind in the lane is not in the way", 0.725f, {car(0.725f, -12, 20)}, {0.725f}, false},
        DriveCase{"a crawling car ahead, neighbours free: change lanes", 0.725f, {car(0.725f, 30, 6)},
                  {-0.725f, 2.175f}, false},
        DriveCase{"left neighbour blocked too: go right", 0.725f, {car(0.725f, 30, 6), car(-0.725f, 34, 6)},
                  {2.175f}, false},
        DriveCase{"every lane blocked close ahead: brake", 0.725f,
                  {car(-2.175f, 9, 4), car(-0.725f, 9, 4), car(0.725f, 9, 4), car(2.175f, 9, 4)},
                  {-2.175f, -0.725f, 0.725f, 2.175f}, true}));

TEST(SteeringTest, TiltFollowsTheSideOfTheTargetWithinHalfAG) {
  const float right = steeringTilt(0, 3, 0, kCruise);
  const float left = steeringTilt(0, -3, 0, kCruise);
  EXPECT_GT(right, 0);
  EXPECT_LT(left, 0);
  EXPECT_LE(right, 0.5f);
  EXPECT_GE(left, -0.5f);
  // Far away the tilt saturates at what the car's top sideways speed needs, within half a g.
  EXPECT_FLOAT_EQ(steeringTilt(0, 30, 0, kCruise), steeringTilt(0, 60, 0, kCruise));
  EXPECT_GE(steeringTilt(0, 30, 0, kCruise), right);
  // Already sliding fast towards a close target: steer back before reaching it.
  EXPECT_LT(steeringTilt(0, 0.2f, 3, kCruise), 0);
  // On target and at rest: a tilt too small to steer, but never exactly 0 (0 holds the last steering).
  const float rest = steeringTilt(1, 1, 0, kCruise);
  EXPECT_NE(rest, 0);
  EXPECT_LT(std::fabs(rest), 0.02f);
}

TEST(SteeringTest, FasterCarsReachMoreSidewaysSpeed) {
  EXPECT_GT(maxSideSpeed(30), maxSideSpeed(10));
  EXPECT_GT(maxSideSpeed(2), 0);
  const float v = sidewaysSpeedFor(0, 5, 0, maxSideSpeed(30));
  EXPECT_GT(v, 0);
  EXPECT_LE(v, maxSideSpeed(30) + 1e-4f);
}

TEST(LaneMapTest, LearnsTheFourLanesAroundTheRoadsMiddle) {
  LaneMap m;
  EXPECT_TRUE(m.lanes(0).empty());
  for (float x : {-2.175f, -0.725f, -0.725f, 0.725f, 2.175f, 2.175f, 0.725f}) m.observe(x);
  const std::vector<float> lanes = m.lanes(0.0f);
  ASSERT_EQ(lanes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(lanes[i], kLanes[i], 0.02f) << i;
  m.clear();
  EXPECT_TRUE(m.lanes(0).empty());
}

TEST(PredictTest, ACarChangingLanesEasesIntoTheNextLane) {
  TrafficSighting t = car(0.725f, 20, 20);
  t.vx = 0.5f;  // drifting right
  t.mayChangeLane = true;
  const float later = predictTrafficX(t, kLanes, 10);
  EXPECT_NEAR(later, 2.175f, 0.1f);
  TrafficSighting straight = car(-0.725f, 20, 20);
  EXPECT_FLOAT_EQ(predictTrafficX(straight, kLanes, 3), -0.725f);
}

}  // namespace
}  // namespace lr
