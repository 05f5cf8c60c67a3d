// Lane changing: target lanes and signals, the safety-gap test, signalling time, the slide and
// the indicator lamps.
#include <cmath>

#include "tests/support/case_names.h"
#include "traffic_fixture.h"

using lr::CarController;
using lr::trafficCar;
using lrtest::TrafficWorld;

namespace {

TEST(LaneChangeTarget, IsTheNeighbourOrTheDrawnSideInTheMiddleLanes) {
  struct Case {
    int lane, r, target;
    bool left, right;
  };
  const Case cases[] = {{0, 0, 1, false, true}, {0, 1, 1, false, true}, {1, 0, 0, true, false},
                        {1, 1, 2, false, true}, {2, 0, 1, true, false}, {2, 1, 3, false, true},
                        {3, 0, 2, true, false}, {3, 1, 2, true, false}};
  for (const Case& c : cases) {
    int target = -1;
    bool left = false, right = false;
    ASSERT_TRUE(trafficCar::laneChangeTarget(c.lane, c.r, target, left, right));
    EXPECT_EQ(target, c.target) << "lane " << c.lane << " R " << c.r;
    EXPECT_EQ(left, c.left) << "lane " << c.lane << " R " << c.r;
    EXPECT_EQ(right, c.right) << "lane " << c.lane << " R " << c.r;
  }
  int target = 7;
  bool left = false, right = false;
  EXPECT_FALSE(trafficCar::laneChangeTarget(-1, 0, target, left, right));
}

class LaneChange : public TrafficWorld {
 protected:
  // A lane changer at (x, z) with the given side preference, set up and then driven by hand.
  trafficCar& changer(float x, float z, int r, float delay, bool lights = true) {
    auto& t = car(x, z, "SmallCar(Clone)", lights);
    world->advanceFrame(0);
    t.setEnabled(false);
    t.R = r;
    t.LaneChangeDelay = delay;
    t.LCDTimer = 0;
    t.CustomDelimiterInterval = 12;
    world->advanceFrame(kFrame);  // the lane change runs with a step of 0.02 s from here on
    return t;
  }
  // Another car on the road: it only needs its tag and its place.
  lr::GameObject& parked(float x, float z) {
    lr::GameObject& o = world->createObject("Parked");
    o.setTag("trafficCar");
    o.transform().setPosition({x, 0, z});
    return o;
  }
};

TEST_F(LaneChange, ChoosesTheTargetAndSignalsTheSide) {
  struct Case {
    float x;
    int r;
    float target;
    bool left;
  };
  for (const Case c :
       {Case{-1, 0, -3, true}, Case{-1, 1, 1, false}, Case{-3, 0, -1, false}, Case{3, 1, 1, true}}) {
    auto& t = changer(c.x, 50, c.r, 5);
    parked(c.target, 500);  // far away in the target lane: no block
    t.ChangeLanes();
    EXPECT_EQ(t.PickedLaneX, c.target) << c.x << " R " << c.r;
    ASSERT_TRUE(t.CarLaneLights);
    EXPECT_TRUE(t.CarLaneLights->LightActivator);
    EXPECT_EQ(t.CarLaneLights->LeftLane, c.left);
    EXPECT_EQ(t.CarLaneLights->RightLane, !c.left);
    EXPECT_EQ(t.transform().position().x, c.x) << "still signalling (delay 5)";
    for (const auto& o : world->findAllWithTag("trafficCar")) world->destroy(*o);
    world->advanceFrame(0);
  }
}

struct GapCase {
  float otherOffset;  // other z - this z, in the target lane
  bool blocks;
};

class SafetyGap : public LaneChange, public ::testing::WithParamInterface<GapCase> {};

TEST_P(SafetyGap, BlocksOnlyStrictlyWithinTheGapAheadOrBehind) {
  const GapCase c = GetParam();
  auto& t = changer(1, 20, 1, 0);  // 20 ahead of the player: moves at once unless blocked
  parked(3, 20 + c.otherOffset);
  t.ChangeLanes();
  EXPECT_EQ(t.CloseCars, c.blocks);
  EXPECT_EQ(t.transform().position().x != 1, !c.blocks);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SafetyGap,
                         ::testing::Values(GapCase{12, false}, GapCase{11.99f, true}, GapCase{0, true},
                                           GapCase{-11.99f, true}, GapCase{-12, false}, GapCase{40, false}),
                         [](const auto& info) { return lrtest::caseName("Offset", info.param.otherOffset); });

TEST_F(LaneChange, ACarThePlayerHasNearlyReachedMovesInTheStepItChoosesItsLane) {
  CarController::thisPosition = {0, 0, 0};
  auto& t = changer(-3, 27, 0, 5);
  parked(3, 500);
  t.ChangeLanes();
  EXPECT_FLOAT_EQ(t.LCDTimer, 6);
  EXPECT_GT(t.transform().position().x, -3);
}

TEST_F(LaneChange, SignalsForItsDelayThenSlidesAndSwitchesTheLightsOffLater) {
  // Between 28 and 75 ahead of the player, with a delay of 2.01 s.
  auto& t = changer(-3, 50, 0, 2.01f);
  parked(3, 500);
  int step = 0;
  int firstMove = -1;
  int lightsOff = -1;
  while (step < 2000 && !t.changedLanes) {
    t.ChangeLanes();
    ++step;
    if (firstMove < 0 && t.transform().position().x != -3) firstMove = step;
    if (lightsOff < 0 && !t.CarLaneLights->LightActivator) lightsOff = step;
  }
  EXPECT_EQ(firstMove, 101) << "the first step after more than 2.01 s of signalling";
  EXPECT_EQ(lightsOff, 251) << "once the signalling time passes the delay + 3 s";
  EXPECT_GT(step, 500) << "the slide takes about ten seconds";
  EXPECT_TRUE(t.changedLanes);
  EXPECT_EQ(t.transform().position().x, -1) << "lands exactly on the lane";
  EXPECT_FALSE(t.Moving);
}

TEST_F(LaneChange, ASlidingCarKeepsItsTargetWhateverEntersTheLane) {
  auto& t = changer(-3, 20, 0, 0);
  parked(3, 500);
  t.ChangeLanes();
  ASSERT_GT(t.transform().position().x, -3);
  parked(-1, 20);  // right beside it in the target lane
  for (int i = 0; i < 2000 && !t.changedLanes; ++i) t.ChangeLanes();
  EXPECT_TRUE(t.changedLanes);
  EXPECT_EQ(t.transform().position().x, -1);
}

TEST_F(LaneChange, TheOnlyTrafficCarStaysInItsLane) {
  auto& t = changer(1, 20, 1, 0);
  for (int i = 0; i < 200; ++i) t.ChangeLanes();
  EXPECT_EQ(t.transform().position().x, 1);
  EXPECT_FALSE(t.changedLanes);
  EXPECT_FALSE(t.CarLaneLights->LightActivator);
  // Once another car appears it picks its lane as usual.
  parked(-3, 500);
  for (int i = 0; i < 2000 && !t.changedLanes; ++i) t.ChangeLanes();
  EXPECT_EQ(t.transform().position().x, 3);
}

TEST_F(LaneChange, OnlyOneCarInFourAsksAndOnlyWhenThePlayerIsNear) {
  struct Case {
    int randomizer;
    float ahead;
    bool asks;
  };
  for (const Case c : {Case{96, 50, true}, Case{98, 50, false}, Case{4, 79.5f, true}, Case{4, 81, false}}) {
    auto& t = car(1, c.ahead, "SmallCar(Clone)");
    parked(-3, 900);
    world->advanceFrame(0);
    t.RandomizerForLaneChange = c.randomizer;
    t.LaneChangeDelay = 100;
    frames(1);
    EXPECT_EQ(!t.TrafficSpawns.empty(), c.asks) << c.randomizer << " at " << c.ahead;
    for (const auto& o : world->findAllWithTag("trafficCar")) world->destroy(*o);
    world->advanceFrame(0);
  }
}

TEST_F(LaneChange, ABlockerFollowedByACarOutsideTheLaneSwitchesTheLightsOff) {
  auto& t = changer(1, 20, 1, 0);
  parked(3, 25);   // blocks
  parked(-3, 25);  // outside the target lane, after the blocker
  t.ChangeLanes();
  EXPECT_TRUE(t.CloseCars);
  EXPECT_FALSE(t.CarLaneLights->LightActivator);
  EXPECT_EQ(t.PickedLaneX, 1);
  EXPECT_EQ(t.transform().position().x, 1);
}

}  // namespace
