// The built-in driver's decisions, without a world: lane choice, braking, steering, lane finding.
#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/case_names.h"

namespace lr {
namespace {

// Four lanes 1.45 apart around x = 0, as the levels lay them out.
const std::vector<float> kLanes = {-2.175f, -0.725f, 0.725f, 2.175f};
constexpr float kTop = 29.5f;  // the default car's forward speed at its top, units/s

// A traffic car ahead of (dz > 0) or behind the own car, in units and units per second.
TrafficSighting car(float x, float dz, float vz, float vx = 0) {
  TrafficSighting t;
  t.x = x;
  t.z = dz;  // the own car drives at z = 0
  t.vz = vz;
  t.vx = vx;
  return t;
}

// A car seen changing lanes already: it will not do so again.
TrafficSighting changed(TrafficSighting t) {
  t.mayChangeLane = false;
  return t;
}

DriveSituation cruising(float x, std::vector<TrafficSighting> traffic) {
  DriveSituation s;
  s.playerX = x;
  s.playerVz = kTop;
  s.cruiseSpeed = kTop;
  s.throttleAccel = {0};
  s.traffic = std::move(traffic);
  s.lanes = kLanes;
  s.heldTarget = x;
  s.hasHeldTarget = true;
  return s;
}

struct DriveCase {
  const char* what;
  DriveSituation situation;
  std::vector<float> targets;  // the target is one of these
  bool brake;
};

class PlanDriveTest : public ::testing::TestWithParam<DriveCase> {};

TEST_P(PlanDriveTest, ChoosesLaneAndPedals) {
  const DriveCase& c = GetParam();
  const DriveDecision d = planDrive(c.situation);
  const bool targetOk = std::any_of(c.targets.begin(), c.targets.end(),
                                    [&](float t) { return std::fabs(d.targetX - t) < 1e-4f; });
  EXPECT_TRUE(targetOk) << c.what << ": target " << d.targetX;
  EXPECT_EQ(d.brake, c.brake) << c.what;
  EXPECT_TRUE(d.accelerate) << c.what << ": the accelerator stays down, braking or not";
  // Whatever it chooses, it steers to a lane of the road.
  EXPECT_GE(d.targetX, kLanes.front() - 1e-4f) << c.what;
  EXPECT_LE(d.targetX, kLanes.back() + 1e-4f) << c.what;
}

DriveSituation unknownLanes() {
  DriveSituation s = cruising(0.3f, {car(0.3f, 90, 10)});
  s.lanes.clear();
  return s;
}

DriveSituation signalling(int signal) {
  TrafficSighting t = car(2.175f, 20, 9);
  t.showsSignals = true;
  t.signal = signal;
  return cruising(0.725f, {t});
}

// A car in the next lane that signals a change to the far side, with a car in the own lane close
// beside it (which would hold it back if it meant to come this way).
DriveSituation heldBeside() {
  TrafficSighting beside = car(-0.725f, 20, 12);
  beside.showsSignals = true;
  beside.signal = -1;
  return cruising(0.725f, {beside, changed(car(0.725f, 31, 28))});
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanDriveTest,
    ::testing::Values(
        DriveCase{"clear road: keeps its lane and the accelerator", cruising(0.725f, {}), {0.725f}, false},
        DriveCase{
            "car ahead pulling away: nothing to do", cruising(0.725f, {car(0.725f, 8, 35)}), {0.725f}, false},
        DriveCase{"slow car far ahead: no braking",
                  cruising(0.725f, {car(0.725f, 150, 12)}),
                  {0.725f, -0.725f, 2.175f},
                  false},
        DriveCase{"slow car ahead, the lane to the right taken: goes left",
                  cruising(0.725f, {car(0.725f, 40, 15), car(2.175f, 30, 9), car(2.175f, 45, 9)}),
                  {-0.725f},
                  false},
        DriveCase{"slow car ahead, a car alongside on the left: goes right",
                  cruising(0.725f, {car(0.725f, 35, 12), car(-0.725f, 0, kTop), car(-2.175f, 30, 8)}),
                  {2.175f},
                  false},
        DriveCase{"boxed in: a slow car close ahead in every lane",
                  cruising(0.725f, {car(-2.175f, 14, 8), car(-0.725f, 14, 8), car(0.725f, 14, 8),
                                    car(2.175f, 14, 8)}),
                  {-2.175f, -0.725f, 0.725f, 2.175f},
                  true},
        DriveCase{"slow car ahead, cars alongside on both sides: brakes in its lane",
                  cruising(0.725f, {car(0.725f, 16, 10), car(-0.725f, 0, kTop), car(2.175f, 0, kTop)}),
                  {0.725f},
                  true},
        DriveCase{"at the left edge, slow car ahead and the next lane alongside: brakes, no further left",
                  cruising(-2.175f, {car(-2.175f, 16, 8), car(-0.725f, 0, kTop)}),
                  {-2.175f},
                  true},
        DriveCase{"a car sliding into the lane ahead from the left: makes room to the right",
                  cruising(0.725f, {car(-0.6f, 24, 12, 0.7f), car(-2.175f, 24, 8)}),
                  {2.175f},
                  false},
        DriveCase{"slow cars in the lane beside the next one: moves over to pass them close",
                  cruising(2.175f, {changed(car(-0.725f, 30, 11)), changed(car(-0.725f, 60, 11))}),
                  {0.725f},
                  false},
        DriveCase{"... unless they may still cut in",
                  cruising(2.175f, {car(-0.725f, 30, 11), car(-0.725f, 60, 11)}),
                  {2.175f},
                  false},
        DriveCase{"lanes not known yet: holds its line", unknownLanes(), {0.3f}, false},
        DriveCase{
            "a car ahead signalling into the own lane: moves away from it", signalling(-1), {-0.725f}, false},
        DriveCase{"a car ahead that could signal and does not: stays", signalling(0), {0.725f}, false},
        DriveCase{
            "a car beside signalling away, held back on the own side: stays", heldBeside(), {0.725f}, false}),
    lrtest::byWhat);

TEST(PlanDriveTest, BrakesAsLateAsStillHelps) {
  // A slow car ahead in every lane: far off, nothing to do yet; nearer, braking a moment later
  // still stops in time; nearer still, braking now does and later would not; close, nothing
  // helps but braking all the same.
  auto brakesAt = [](float dz) {
    std::vector<TrafficSighting> wall;
    for (float x : kLanes) wall.push_back(car(x, dz, 8));
    return planDrive(cruising(0.725f, wall)).brake;
  };
  EXPECT_FALSE(brakesAt(60));
  EXPECT_FALSE(brakesAt(40));
  EXPECT_TRUE(brakesAt(32));
  EXPECT_TRUE(brakesAt(14));
}

TEST(PlanDriveTest, ForeseesTwoCarsRunningIntoEachOther) {
  // A fast car closes on a slow one in the next lane; when it runs into it both stop, in the way
  // of the own car if it moves over there. With the own lane blocked ahead, the other side is
  // the way out.
  const DriveSituation s =
      cruising(0.725f, {car(0.725f, 45, 12), car(-0.725f, 30, 5), car(-0.725f, 18, 16), car(-2.175f, 60, 8)});
  const DriveDecision d = planDrive(s);
  EXPECT_FLOAT_EQ(d.targetX, 2.175f);
  EXPECT_FALSE(d.brake);
}

// A way planned on a clear road is followed while the road stays clear; what comes into it since
// (a car sliding over, one standing in the lane ahead) sends the driver back to planning.
struct FollowCase {
  const char* what;
  std::vector<TrafficSighting> since;  // the traffic seen when the plan is checked
  bool staysClear;
};

class FollowPlanTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowPlanTest, FollowsASettledWayOnlyWhileItStaysClear) {
  const FollowCase& c = GetParam();
  const DriveSituation planned = cruising(0.725f, {changed(car(2.175f, 20, 25))});
  const DriveDecision plan = planDrive(planned);
  ASSERT_TRUE(plan.settled) << "a clear road with a steady car in another lane";
  DriveSituation now = planned;
  now.traffic = c.since;
  for (TrafficSighting& t : now.traffic) t.z += kTop * 0.1f;  // everything 0.1 s on
  now.playerZ = kTop * 0.1f;
  EXPECT_EQ(wayStaysClear(now, plan, 0.1f), c.staysClear) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FollowPlanTest,
    ::testing::Values(
        FollowCase{"nothing changed", {changed(car(2.175f, 20, 25))}, true},
        FollowCase{"a stopped car ahead in the own lane", {changed(car(0.725f, 30, 0))}, false},
        FollowCase{"the car beside slides into the own lane", {changed(car(1.6f, 6, 25, -1.2f))}, false},
        FollowCase{"a car ahead that may still cut in", {car(-0.725f, 40, 20)}, false}),
    lrtest::byWhat);

TEST(FollowPlanTest, AWayThatNeedsTheBrakeIsNeverFollowed) {
  const DriveSituation boxed =
      cruising(0.725f, {car(-2.175f, 14, 8), car(-0.725f, 14, 8), car(0.725f, 14, 8), car(2.175f, 14, 8)});
  const DriveDecision plan = planDrive(boxed);
  EXPECT_FALSE(plan.settled);
  EXPECT_FALSE(wayStaysClear(boxed, plan, 0));
}

TEST(FollowPlanTest, TheRestOfAWayKeepsItsLaneChangesInTime) {
  DriveDecision d;
  d.targetX = 0.725f;
  d.laterX = -0.725f;
  d.laterAt = 0.3f;
  d.finalX = -2.175f;
  d.finalAt = 1.2f;
  EXPECT_EQ(d.targetAfter(0), 0.725f);
  EXPECT_EQ(d.targetAfter(0.29f), 0.725f);
  EXPECT_EQ(d.targetAfter(0.3f), -0.725f);
  EXPECT_EQ(d.targetAfter(5), -2.175f);
}

TEST(ForeseeTrafficTest, ACarChangingLanesEndsInTheNextLane) {
  const DriveSituation s =
      cruising(0.725f, {car(0.725f, 10, 12), car(0.8f, 12, 12, 0.6f), car(0.6f, 30, 12, -0.1f)});
  const std::vector<TrafficSighting> soon = foreseeTraffic(s, 0.3f);
  const std::vector<TrafficSighting> later = foreseeTraffic(s, 6);
  ASSERT_EQ(later.size(), 3u);
  EXPECT_FLOAT_EQ(later[0].x, 0.725f);
  EXPECT_GT(soon[1].x, 0.8f);
  EXPECT_GT(later[1].x, soon[1].x);
  EXPECT_LT(later[1].x, 2.175f);
  EXPECT_NEAR(later[1].x, 2.175f, 0.1f);
  EXPECT_LT(later[2].x, 0.6f);
  EXPECT_GT(later[0].z, 70);  // 10 ahead, then 12 units/s
}

TEST(ForeseeTrafficTest, CarsRunningIntoEachOtherStopNearAndVanishFarAhead) {
  // A faster car close behind a slow one in the same lane.
  const DriveSituation near = cruising(0.725f, {car(2.175f, 10, 20), car(2.175f, 18, 8)});
  const std::vector<TrafficSighting> after = foreseeTraffic(near, 3);
  ASSERT_EQ(after.size(), 2u);
  for (const TrafficSighting& t : after) {
    EXPECT_LT(t.z, 22);
    EXPECT_NEAR(t.vz, 0, 1e-3f);
  }
  const DriveSituation far = cruising(0.725f, {car(2.175f, 80, 20), car(2.175f, 88, 8)});
  EXPECT_TRUE(foreseeTraffic(far, 3).empty());
  // Apart enough, they never meet.
  const DriveSituation apart = cruising(0.725f, {car(2.175f, 10, 9), car(2.175f, 30, 8)});
  EXPECT_EQ(foreseeTraffic(apart, 3).size(), 2u);
  EXPECT_GT(foreseeTraffic(apart, 3)[1].z, 50);
}

TEST(ForeseeTrafficTest, ACarSignallingChangesLanesWhenTheOwnCarComesNear) {
  auto signalling = [](int signal) {
    TrafficSighting t = car(-0.725f, 40, 12);
    t.showsSignals = true;
    t.signal = signal;
    return foreseeTraffic(cruising(0.725f, {t}), 5)[0].x;
  };
  EXPECT_GT(signalling(1), -0.725f + 0.5f);
  EXPECT_LT(signalling(-1), -0.725f - 0.5f);
  EXPECT_FLOAT_EQ(signalling(0), -0.725f);
}

// ---- steering ----

TEST(SteeringTest, AsksForAtMostTheSidewaysSpeedTheCarHasAndNeverExactlyZero) {
  const DriveTuning t;
  const float full = maxSideSpeed(kTop) * t.tiltPerSideSpeed;
  EXPECT_FLOAT_EQ(steeringTilt(0, 3, 0, kTop), full);
  EXPECT_FLOAT_EQ(steeringTilt(0, -3, 0, kTop), -full);
  EXPECT_LE(full, 0.5f);
  const float small = steeringTilt(0, 0.05f, 0, kTop);
  EXPECT_GT(small, 0);
  EXPECT_LT(small, full);
  // Moving fast towards a close target: counter-steer before reaching it.
  EXPECT_LT(steeringTilt(0, 0.3f, 3, kTop), 0);
  // On target and at rest: a tilt too small to steer, but not 0 (which would hold the last steering).
  const float rest = steeringTilt(1, 1, 0, kTop);
  EXPECT_NE(rest, 0);
  EXPECT_LT(std::fabs(rest), 1e-3f);
}

// The car's steering as the game runs it for the default car (handling 20, turn speed 18.5185):
// the tilt sets where the steering value eases to, and the forward speed limits it.
struct SteeredCar {
  float x = 0, steering = 0;
  float vz = kTop;
  void step(float tilt) {
    constexpr float dt = 0.02f, handling = 20, turnSpeed = 18.5185f, boost = 1.06f;
    const float wanted = std::clamp(tilt * 1.1f, -0.5f, 0.5f) * boost;
    steering += (wanted - steering) * dt * (handling / 30 + 7);
    const float limit = 0.075f + (vz - 1.99f) / (250 - 0.4f * handling);
    steering = std::clamp(steering, -limit, limit);
    x += steering * turnSpeed * dt;
  }
  float vx() const { return steering * 18.5185f; }
};

struct LaneChangeCase {
  float from, to, vz;
};

class SteeringLoopTest : public ::testing::TestWithParam<LaneChangeCase> {};

TEST_P(SteeringLoopTest, ChangesLaneQuicklyWithoutOvershootingTowardsTheEdge) {
  const LaneChangeCase& c = GetParam();
  SteeredCar steered;
  steered.x = c.from;
  steered.vz = c.vz;
  float furthest = c.from;  // the furthest point reached beyond the target
  float reachedAt = -1;
  for (int i = 0; i < 150; ++i) {  // 3 s
    steered.step(steeringTilt(steered.x, c.to, steered.vx(), c.vz));
    if (reachedAt < 0 && std::fabs(steered.x - c.to) < 0.05f) reachedAt = static_cast<float>(i + 1) * 0.02f;
    furthest = c.to > c.from ? std::max(furthest, steered.x) : std::min(furthest, steered.x);
  }
  EXPECT_GT(reachedAt, 0);
  EXPECT_LT(reachedAt, 1.0f + std::fabs(c.to - c.from) / maxSideSpeed(c.vz));
  EXPECT_LT(std::fabs(furthest - c.to), 0.08f) << "overshoot";
  EXPECT_NEAR(steered.x, c.to, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SteeringLoopTest,
    ::testing::Values(LaneChangeCase{0.725f, -0.725f, kTop}, LaneChangeCase{-0.725f, -2.175f, kTop},
                      LaneChangeCase{2.175f, -2.175f, kTop}, LaneChangeCase{-2.175f, 0.725f, 12},
                      LaneChangeCase{0.725f, 2.175f, 7}),
    [](const auto& info) {
      return lrtest::caseName("From", info.param.from, "To", info.param.to, "Speed", info.param.vz);
    });

// ---- lanes ----

void expectLanes(const std::vector<float>& lanes, const std::vector<float>& expected) {
  ASSERT_EQ(lanes.size(), expected.size());
  for (std::size_t i = 0; i < lanes.size(); ++i) EXPECT_NEAR(lanes[i], expected[i], 1e-4f) << "lane " << i;
}

TEST(LaneMapTest, TwoLanesAndTheStartGiveAllFourExactly) {
  LaneMap m;
  // Lanes 1 and 2 of a road whose start lies a little off its middle, as in the levels.
  for (float x : {270.72f, 272.171f, 270.72f}) m.observe(x);
  const std::vector<float> lanes = m.lanes(271.5f);
  ASSERT_EQ(lanes.size(), 4u);
  EXPECT_FLOAT_EQ(lanes[1], 270.72f);  // seen lanes are taken exactly
  EXPECT_FLOAT_EQ(lanes[2], 272.171f);
  EXPECT_NEAR(lanes[0], 269.27f, 0.01f);
  EXPECT_NEAR(lanes[3], 273.62f, 0.01f);
}

TEST(LaneMapTest, OuterLanesAreNotTakenForInnerOnes) {
  LaneMap m;
  for (float x : {-2.075f, 0.825f}) m.observe(x);  // lanes 0 and 2, start off the middle
  expectLanes(m.lanes(0.21f), {-2.075f, -0.625f, 0.825f, 2.275f});
}

TEST(LaneMapTest, AStraySightingDoesNotMoveTheGrid) {
  LaneMap m;
  // A car stopped between lanes is seen as often as a lane once; real lanes are seen more.
  for (float x : {-0.725f, -0.725f, 0.725f, 0.725f, 2.175f, 0.1f}) m.observe(x);
  expectLanes(m.lanes(0), kLanes);
}

TEST(LaneMapTest, OneLaneAndTheStartGiveAGridThroughIt) {
  LaneMap m;
  m.observe(2.175f);  // an outer lane: 1.5 lane widths from the middle
  const std::vector<float> lanes = m.lanes(0);
  ASSERT_EQ(lanes.size(), 4u);
  EXPECT_FLOAT_EQ(lanes[3], 2.175f);
  EXPECT_NEAR(lanes[1] - lanes[0], 1.45f, 1e-4f);
}

TEST(LaneMapTest, NothingSeenNoLanes) {
  LaneMap m;
  EXPECT_TRUE(m.lanes(0).empty());
  m.observe(0.725f);
  m.observe(-0.725f);
  EXPECT_FALSE(m.lanes(0).empty());
  m.clear();
  EXPECT_TRUE(m.lanes(0).empty());
}

}  // namespace
}  // namespace lr
