#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lr {
namespace {

const std::vector<float> kLanes = {-2.25f, -0.75f, 0.75f, 2.25f};

struct DriveCase {
  const char* what;
  float playerX;
  std::vector<TrafficSighting> traffic;
  std::vector<float> lanes;
  float left, right;
  // Expected: the target is one of these x values; brake or not.
  std::vector<float> targets;
  bool brake;
};

class PlanDriveTest : public ::testing::TestWithParam<DriveCase> {};

TEST_P(PlanDriveTest, ChoosesLaneAndPedal) {
  const DriveCase& c = GetParam();
  DriveSituation s;
  s.playerX = c.playerX;
  s.playerZ = 100;
  for (TrafficSighting t : c.traffic) {
    t.z += s.playerZ;  // cases give positions relative to the player
    s.traffic.push_back(t);
  }
  s.lanes = c.lanes;
  s.leftLimit = c.left;
  s.rightLimit = c.right;
  const DriveDecision d = planDrive(s);
  bool targetOk = false;
  for (float t : c.targets) targetOk = targetOk || std::fabs(d.targetX - t) < 1e-4f;
  EXPECT_TRUE(targetOk) << c.what << ": target " << d.targetX;
  EXPECT_EQ(d.brake, c.brake) << c.what;
  EXPECT_EQ(d.accelerate, !c.brake) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanDriveTest,
    ::testing::Values(
        DriveCase{"empty road: keep the lane", 0.75f, {}, kLanes, -2.25f, 2.25f, {0.75f}, false},
        DriveCase{"slow car ahead, neighbours free: change lanes", 0.75f, {{0.75f, 20, 5}}, kLanes, -2.25f, 2.25f,
                  {-0.75f, 2.25f}, false},
        DriveCase{"left neighbour taken further ahead: go right", 0.75f, {{0.75f, 20, 5}, {-0.75f, 40, 5}}, kLanes,
                  -2.25f, 2.25f, {2.25f}, false},
        DriveCase{"boxed in: every lane close ahead", 0.75f,
                  {{-2.25f, 12, 8}, {-0.75f, 12, 8}, {0.75f, 12, 8}, {2.25f, 12, 8}}, kLanes, -2.25f, 2.25f, {0.75f},
                  true},
        DriveCase{"neighbours alongside: no way across, brake", 0.75f,
                  {{0.75f, 15, 6}, {-0.75f, 0, 0}, {2.25f, 2, 0}}, kLanes, -2.25f, 2.25f, {0.75f}, true},
        DriveCase{"car ahead pulling away: no brake", 0.75f, {{0.75f, 10, -3}}, kLanes, -2.25f, 2.25f,
                  {-0.75f, 2.25f}, false},
        DriveCase{"car behind in the lane is not in the way", 0.75f, {{0.75f, -10, -8}}, kLanes, -2.25f, 2.25f,
                  {0.75f}, false},
        DriveCase{"a lane only a little freer is not worth a change", 0.75f, {{0.75f, 200, 0}}, kLanes, -2.25f,
                  2.25f, {0.75f}, false},
        DriveCase{"close and closing fast: brake while escaping", 0.75f, {{0.75f, 7, 10}}, kLanes, -2.25f, 2.25f,
                  {-0.75f, 2.25f}, true},
        DriveCase{"no lanes known: offsets from the car within the limits", 2.5f, {{2.5f, 20, 5}}, {}, -0.5f, 3.0f,
                  {1.0f, -0.5f}, false},
        DriveCase{"lanes beyond the limits are never chosen", 0.75f, {{0.75f, 15, 5}, {-0.75f, 15, 5}}, {-0.75f, 0.75f, 5.0f},
                  -0.75f, 2.25f, {0.75f}, true}));

TEST(FreeRoadTest, GapIsShortenedByClosingSpeedAndZeroAlongside) {
  DriveSituation s;
  s.playerX = 0;
  s.traffic = {{0, 50, 10}};
  const DriveTuning t;
  EXPECT_FLOAT_EQ(freeRoadAhead(s, 0, t), 50 - t.carLength - 10 * t.horizon);
  EXPECT_FLOAT_EQ(freeRoadAhead(s, 1.5f, t), t.lookAhead);
  s.traffic = {{0.2f, 1, 0}};
  EXPECT_FLOAT_EQ(freeRoadAhead(s, 0, t), 0);
}

TEST(SteeringTest, ClampedProportionalWithLookAheadAndNeverZero) {
  EXPECT_FLOAT_EQ(steeringTilt(0, 3, 0), 0.5f);
  EXPECT_FLOAT_EQ(steeringTilt(0, -3, 0), -0.5f);
  const float small = steeringTilt(0, 0.1f, 0);
  EXPECT_GT(small, 0);
  EXPECT_LT(small, 0.5f);
  // Moving fast towards a close target: counter-steer before reaching it.
  EXPECT_LT(steeringTilt(0, 0.3f, 3), 0);
  // On target and at rest: a tilt too small to steer, but not 0 (which would hold the last steering).
  const float rest = steeringTilt(1, 1, 0);
  EXPECT_NE(rest, 0);
  EXPECT_LT(std::fabs(rest), 1e-3f);
}

TEST(LaneMapTest, LanesNeedSeveralCarsAndComeSorted) {
  LaneMap m;
  for (float x : {2.25f, 2.25f, 2.25f, -0.75f, -0.75f, -0.75f, 0.75f, 0.75f, 2.26f}) m.observe(x);
  EXPECT_EQ(m.lanes(), (std::vector<float>{-0.75f, 2.25f}));  // 0.75 was seen twice only
  m.clear();
  EXPECT_TRUE(m.lanes().empty());
}

}  // namespace
}  // namespace lr
