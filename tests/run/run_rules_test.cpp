// The run's fixed rules: checkpoint rewards, spawn levels, traffic limits, cars per tick and the
// cash tally of a run's end.
#include <gtest/gtest.h>

#include <limits>

#include "run/game_play_controller.h"

using lr::GamePlayController;

namespace {

TEST(CheckpointReward, IsTwentyTimesTheSpeedAboveTenOtherwiseOneHundred) {
  struct Case {
    float speed;
    int reward;
  };
  // Only a speed strictly above 10 leaves the flat 100, and the product is cut, not rounded: 14.99
  // x 20 = 299.8 pays 299.
  const Case cases[] = {{0, 100},      {5, 100},      {10, 100}, {10.01f, 200},
                        {12.37f, 247}, {14.99f, 299}, {25, 500}};
  for (const Case& c : cases)
    EXPECT_EQ(GamePlayController::checkpointRewardFor(c.speed), c.reward) << c.speed;
}

TEST(SpawnLevel, FollowsTheSpeedAndHoldsAtExactlyTenAndFourteen) {
  struct Case {
    float speed, previous, level;
  };
  // A speed of exactly 10 or 14 belongs to no band, so the previous level comes back: 10 after 3
  // stays 3, while 10.01 gives 2.
  const Case cases[] = {{0, 3, 1},      {9.99f, 2, 1},  {10, 2, 2}, {10, 3, 3}, {10, 1, 1},
                        {10.01f, 1, 2}, {13.99f, 3, 2}, {14, 2, 2}, {14, 3, 3}, {14.01f, 1, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(GamePlayController::spawnLevelFor(c.speed, c.previous), c.level)
        << c.speed << " after " << c.previous;
}

TEST(TrafficLimit, GrowsWithTheSpeedBandsAndHoldsBetweenThem) {
  struct Case {
    float speed, previous, limit;
  };
  // Speeds 5.01 and 7 set the limit to 8, 10 sets 14 and 13 sets 18; at 5, 9, 12, 16 and 30 the
  // previous limit is kept, so 9 after 18 stays 18.
  const Case cases[] = {{7, 14, 8},  {9, 8, 8},    {9, 18, 18}, {10, 8, 14}, {12, 14, 14},   {12, 8, 8},
                        {13, 8, 18}, {16, 18, 18}, {16, 8, 8},  {5, 14, 14}, {5.01f, 18, 8}, {30, 14, 14}};
  for (const Case& c : cases)
    EXPECT_EQ(GamePlayController::trafficLimitFor(c.speed, c.previous), c.limit)
        << c.speed << " after " << c.previous;
}

TEST(CarsPerTick, FollowTheDrawThresholdsOfEachSpawnLevel) {
  struct Case {
    float level;
    int r, cars;
  };
  // Each pair of draws brackets a threshold, such as 50 and 51 on level 1. Levels are matched
  // exactly: 0, 4 and 2.5 spawn nothing.
  const Case cases[] = {
      {1, 1, 1},  {1, 50, 1}, {1, 51, 2}, {1, 84, 2}, {1, 85, 3}, {1, 99, 3}, {2, 30, 1},    {2, 31, 2},
      {2, 70, 2}, {2, 71, 3}, {2, 95, 3}, {2, 96, 4}, {2, 99, 4}, {3, 50, 1}, {3, 51, 2},    {3, 80, 2},
      {3, 81, 3}, {3, 90, 3}, {3, 91, 4}, {3, 99, 4}, {0, 50, 0}, {4, 99, 0}, {2.5f, 60, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GamePlayController::carsPerTick(c.level, c.r), c.cars) << "level " << c.level << " r " << c.r;
}

TEST(CashTally, WorkedExampleGivesItsPartsAndATotalOneAboveTheirSum) {
  struct Case {
    bool doubler;
    int total;
  };
  // The whole parts 256 + 61 + 30 and the checkpoints' 247 make 594. Their uncut values, 256.7 +
  // 61.85 + 30 + 247, make 595.55, which cuts to 595. The doubler gives 1190, twice the cut total.
  for (const Case c : {Case{false, 595}, Case{true, 1190}}) {
    const auto t = GamePlayController::tallyCash(2.567, 12.37f, 3, 247, c.doubler);
    EXPECT_EQ(t.distanceCash, 256);
    EXPECT_EQ(t.highSpeedCash, 61);
    EXPECT_EQ(t.overtakesCash, 30);
    EXPECT_EQ(t.totalCash, c.total) << "doubler " << c.doubler;
  }
}

TEST(CashTally, ARunThatNeverMovedPaysOnlyItsCheckpoints) {
  const auto t = GamePlayController::tallyCash(0, 0, 0, 300, false);
  EXPECT_EQ(t.distanceCash + t.highSpeedCash + t.overtakesCash, 0);
  // No extra one appears here, so the 595 of the worked example does not come from a fixed bonus.
  EXPECT_EQ(t.totalCash, 300);
}

TEST(CashTally, SaturatesAtTheIntBoundsInsteadOfOverflowing) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    double km;
    int checkpoints;
    bool doubler;
  };
  // The cases overflow at different steps: the distance cash itself, the sum with the checkpoints,
  // the sum again before doubling, and the doubling alone.
  const Case cases[] = {{1e9, 0, false}, {1.0, kMax, false}, {2e7, kMax - 5, true}, {0, kMax, true}};
  for (const Case& c : cases) {
    const auto t = GamePlayController::tallyCash(c.km, 0, 0, c.checkpoints, c.doubler);
    EXPECT_EQ(t.totalCash, kMax) << c.km << " km, " << c.checkpoints << " checkpoint cash";
    // A distance that wrapped round instead of being limited could show up as a negative part.
    EXPECT_GE(t.distanceCash, 0);
  }
}

}  // namespace
