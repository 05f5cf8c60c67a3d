/*
 * Pins the numbers of the driving tables: top speed, gear count and idle engine speed from the
 * speed stat, then gear bands, throttle gain, engine speed, braking loss and steering. The
 * functions are called directly with plain values, so no world, scene or frame is needed. The rows
 * favour values just beside a bound, exactly on it, or for a gear the car does not have, because
 * that is where a small change to a table shows first. Only the first test chains calls: the top
 * speed feeds the gear count, which feeds the idle speed.
 */
#include "playercar/driving_tables.h"

#include <gtest/gtest.h>

#include "tests/support/case_names.h"

using namespace lr::driving;

namespace {

// The rows follow maxSpeed = 70 + 1.4 * speedStat: a stat of 25 gives 70 + 35 = 105, and 100 gives
// 70 + 140 = 210.
struct StatCase {
  float speedStat;
  float maxSpeed;
  int gears;
  float idleRpm;
};

class StatScale : public ::testing::TestWithParam<StatCase> {};

TEST_P(StatScale, TopSpeedScaleGearCountAndIdleEngineSpeed) {
  const StatCase c = GetParam();
  EXPECT_NEAR(maxSpeedFor(c.speedStat), c.maxSpeed, 1e-3f);
  // The computed top speed is passed on, not the one in the row, so a change to the speed scale
  // that moves a car into another gear count fails here too.
  EXPECT_EQ(gearCountFor(maxSpeedFor(c.speedStat)), c.gears);
  EXPECT_EQ(idleRpmFor(gearCountFor(maxSpeedFor(c.speedStat))), c.idleRpm);
}

// Stats 45 and 46 stand on either side of the step from 3 to 4 gears, 80 and 81 on either side of
// the step from 4 to 5. The idle speed moves with the gear count: 1800, 2000, 2100.
INSTANTIATE_TEST_SUITE_P(SpeedStats, StatScale,
                         ::testing::Values(StatCase{25, 105, 3, 1800}, StatCase{45, 133, 3, 1800},
                                           StatCase{46, 134.4f, 4, 2000}, StatCase{80, 182, 4, 2000},
                                           StatCase{81, 183.4f, 5, 2100}, StatCase{100, 210, 5, 2100}),
                         [](const auto& info) {
                           return lrtest::caseName("SpeedStat", info.param.speedStat);
                         });

struct BandCase {
  int gears;
  float maxSpeed;
  float speed;
  bool rolling;
  int band;  // 0: no band
};

class GearBands : public ::testing::TestWithParam<BandCase> {};

// A speed exactly on a bound belongs to neither neighbour: with maxSpeed 105, 5.83 is band 1 and
// 5.84 is band 2, but 105 / 18 itself gives 0. Speeds above the last bound and a gear count of 6
// give 0 as well.
TEST_P(GearBands, SpeedFallsInTheExpectedBand) {
  const BandCase c = GetParam();
  EXPECT_EQ(gearBand(c.gears, c.maxSpeed, c.speed, c.rolling), c.band)
      << c.gears << " gears, maxSpeed " << c.maxSpeed << ", speed " << c.speed
      << (c.rolling ? " rolling" : "");
}

// Bounds of the default car (maxSpeed 105): 5.833, 9.633, 10.606; of a 5-gear car at S 81
// (183.4): 6.793, 10.917, 14.672, 17.806, 18.525; of a 4-gear car at S 55 (147): 6.282,
// 10.138 (rolling: 8.909), 13.125, 14.848.
INSTANTIATE_TEST_SUITE_P(
    Bounds, GearBands,
    ::testing::Values(BandCase{3, 105, 2, false, 1}, BandCase{3, 105, 5.83f, false, 1},
                      BandCase{3, 105, 5.84f, false, 2}, BandCase{3, 105, 9.63f, false, 2},
                      BandCase{3, 105, 9.64f, false, 3}, BandCase{3, 105, 10.60f, false, 3},
                      BandCase{3, 105, 10.61f, false, 0}, BandCase{3, 105, 105 / 9.9f, false, 0},
                      BandCase{3, 105, 105 / 18.0f, false, 0}, BandCase{3, 105, 12, false, 0},
                      BandCase{3, 105, 7, true, 2}, BandCase{4, 147, 6.2f, false, 1},
                      BandCase{4, 147, 9.5f, false, 2}, BandCase{4, 147, 10.2f, false, 3},
                      BandCase{4, 147, 14, false, 4}, BandCase{4, 147, 14.9f, false, 0},
                      // Rolling 4-gear cars end gear 2 at maxSpeed / 16.5 and keep their gear
                      // up to maxSpeed / 14.5.
                      BandCase{4, 147, 8.8f, true, 2}, BandCase{4, 147, 9.5f, true, 0},
                      BandCase{4, 147, 10.2f, true, 3}, BandCase{5, 183.4f, 6.7f, false, 1},
                      BandCase{5, 183.4f, 6.9f, false, 2}, BandCase{5, 183.4f, 11, false, 3},
                      BandCase{5, 183.4f, 14.7f, false, 4}, BandCase{5, 183.4f, 17.9f, false, 5},
                      BandCase{5, 183.4f, 18.53f, false, 0}, BandCase{6, 183.4f, 5, false, 0}),
    [](const auto& info) {
      // The last word keeps the names apart: 4 gears at speed 9.5 and at 10.2 occur both rolling
      // and not, and GoogleTest needs a unique name for each case of a suite.
      const auto& c = info.param;
      return lrtest::caseName(c.gears, "Gears", "Speed", c.speed, c.rolling ? "Rolling" : "Accelerating");
    });

struct GainCase {
  int gears;
  int gear;
  float gain;  // at S 50
};

class Gains : public ::testing::TestWithParam<GainCase> {};

// The gains are a few thousandths, so the tolerance has to be this small to tell neighbouring
// values apart.
TEST_P(Gains, ThrottleGainPerStepAtSpeedStat50) {
  const GainCase c = GetParam();
  EXPECT_NEAR(gearGain(c.gears, c.gear, 50), c.gain, 1e-7f) << c.gears << " gears, gear " << c.gear;
}

// Gear 3 of a 3-gear car works out as 50 / 35000 + 0.0017 = 0.00312857. A gear outside the car's
// range, such as gear 0 of 5 or gear 4 of 3, must add nothing.
INSTANTIATE_TEST_SUITE_P(
    AllGears, Gains,
    ::testing::Values(GainCase{3, 1, 0.00776316f}, GainCase{3, 2, 0.00533333f}, GainCase{3, 3, 0.00312857f},
                      GainCase{3, 4, 0}, GainCase{4, 1, 0.00866316f}, GainCase{4, 2, 0.00537778f},
                      GainCase{4, 3, 0.00326667f}, GainCase{4, 4, 0.00175f}, GainCase{4, 5, 0},
                      GainCase{5, 1, 0.00745f}, GainCase{5, 2, 0.006f}, GainCase{5, 3, 0.00288333f},
                      GainCase{5, 4, 0.00238571f}, GainCase{5, 5, 0.00186667f}, GainCase{5, 0, 0}),
    [](const auto& info) { return lrtest::caseName(info.param.gears, "Gears", "Gear", info.param.gear); });

struct RpmCase {
  const char* what;
  RpmMode mode;
  int gears;
  float gear;
  float rpm;
  float speed;
  float speedStat;
  float expected;
};

class EngineSpeed : public ::testing::TestWithParam<RpmCase> {};

// One step moves rpm by (target - rpm) * rate and then clamps it. Rolling in gear 3 of 3: 5000 +
// (2500 - 5000) * 0.02 = 4950.
TEST_P(EngineSpeed, OneStepEasesTowardTheRowTargetWithinItsClamps) {
  const RpmCase c = GetParam();
  EXPECT_NEAR(nextRpm(c.mode, c.gears, c.gear, c.rpm, c.speed, c.speedStat, 0.02f), c.expected, 0.01f)
      << c.what;
}

// Clamp rows start far enough out that easing alone would miss the limit: braking in gear 1 of 5
// starts at 1000 and must come out at 2100 + 120 = 2220. Where no row exists for the gear, the
// engine speed comes back unchanged, as the two 3333 cases show.
INSTANTIATE_TEST_SUITE_P(
    Rows, EngineSpeed,
    ::testing::Values(
        RpmCase{"accelerating 3 gears, gear 1", RpmMode::Accelerating, 3, 1, 1800, 4, 25, 2016},
        RpmCase{"accelerating, low clamp 1800", RpmMode::Accelerating, 3, 1, 0, 0, 25, 1800},
        RpmCase{"accelerating 3 gears, low clamp 2000 + 120 g", RpmMode::Accelerating, 3, 2, 2000, 7, 25,
                2240},
        RpmCase{"accelerating 4 gears, gear 4", RpmMode::Accelerating, 4, 4, 6900, 14, 55, 6550.2f},
        RpmCase{"accelerating 5 gears, high clamp 7000", RpmMode::Accelerating, 5, 5, 9000, 18, 85, 7000},
        RpmCase{"rolling 3 gears, gear 3 eases to 2500 at rate dt", RpmMode::Rolling, 3, 3, 5000, 10, 25,
                4950},
        RpmCase{"rolling 4 gears, gear 1 high clamp 4000", RpmMode::Rolling, 4, 1, 4500, 3, 55, 4000},
        RpmCase{"rolling 4 gears, gear 4 high clamp 5000", RpmMode::Rolling, 4, 4, 4500, 14, 55, 4470},
        RpmCase{"braking 4 gears, gear 2 at rate 4 dt", RpmMode::Braking, 4, 2, 3000, 8, 55, 3006},
        RpmCase{"braking 5 gears, gear 1 low clamp 2100 + 120 g", RpmMode::Braking, 5, 1, 1000, 2, 85, 2220},
        RpmCase{"braking 3 gears, gear 3 eases to 3400", RpmMode::Braking, 3, 3, 5000, 9, 25, 4808},
        RpmCase{"no row for gear 4 of a 3-gear car", RpmMode::Accelerating, 3, 4, 3333, 9, 25, 3333},
        RpmCase{"no row for gear 5 of a 4-gear car", RpmMode::Rolling, 4, 5, 3333, 9, 55, 3333}),
    lrtest::byWhat);

struct BrakeRateCase {
  float speed;
  float perSecond;  // with B = 26
};

class BrakeRates : public ::testing::TestWithParam<BrakeRateCase> {};

// The bounds 6, 2.4 and 2 each give 0 themselves: 6.01 loses 2 per second, 6 loses nothing, and 5
// loses 1.18. Below 2 the brake takes no throttle either.
TEST_P(BrakeRates, ThrottleLostPerSecondBySpeed) {
  EXPECT_NEAR(brakeRatePerSecond(GetParam().speed, 26), GetParam().perSecond, 1e-4f) << GetParam().speed;
}

INSTANTIATE_TEST_SUITE_P(Speeds, BrakeRates,
                         ::testing::Values(BrakeRateCase{8, 2}, BrakeRateCase{6.01f, 2}, BrakeRateCase{6, 0},
                                           BrakeRateCase{5, 1.181818f}, BrakeRateCase{2.41f, 1.181818f},
                                           BrakeRateCase{2.4f, 0}, BrakeRateCase{2.2f, 0.684211f},
                                           BrakeRateCase{2, 0}, BrakeRateCase{1, 0}),
                         [](const auto& info) { return lrtest::caseName("Speed", info.param.speed); });

TEST(SteeringGain, BandsByForwardSpeedKeepThePreviousGainOnABound) {
  struct Case {
    float speed;
    float previous;
    float gain;
  };
  // Speeds 5, 7, 9, 12, 13 and 15 are the bounds, where the previous gain comes back. The 1.5 at
  // speed 5 is no band's own gain, so it can only have come from the argument.
  const Case cases[] = {{4.9f, 1.5f, 1},   {5, 1.5f, 1.5f},    {6, 1, 1.02f},  {7, 1.02f, 1.02f},
                        {8, 1, 1.04f},     {9, 1.04f, 1.04f},  {10, 1, 1.06f}, {12, 1.06f, 1.06f},
                        {12.5f, 1, 1.11f}, {13, 1.11f, 1.11f}, {14, 1, 1.14f}, {15, 1.14f, 1.14f},
                        {15.1f, 1, 1.18f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(steeringGain(c.speed, c.previous), c.gain) << c.speed;
}

TEST(SteeringLimit, GrowsWithForwardVelocityAndShrinksWithHandling) {
  EXPECT_FLOAT_EQ(steeringLimit(1.99f, 15), 0);
  // The expected sum puts the limit itself near 0.1148.
  EXPECT_NEAR(steeringLimit(30, 15) + 0.075f, 0.1898f, 1e-4f);
  // Only the order is fixed here: at the same velocity, handling 90 must give a larger limit than
  // 15.
  EXPECT_GT(steeringLimit(30, 90), steeringLimit(30, 15));
}

}  // namespace
