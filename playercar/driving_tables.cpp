/*
 * Computes the driving step's numbers from constant tables and keeps no state between calls, so a
 * value that must carry on, such as the engine speed or the steering gain, is passed in and handed
 * back. The speed stat gives the top speed, the top speed gives the gear count, and that count
 * selects the gear bands, gains and engine-speed rows. Gears count from 1, and 0 means that no
 * gear matched.
 */
#include "playercar/driving_tables.h"

#include <array>

#include "core/math.h"

namespace lr::driving {

namespace {

// Speed range of one gear, stored as divisors of the car's maxSpeed so that one table scales to
// cars of different top speeds. A smaller divisor means a higher speed, so divisors fall as gears
// rise.
struct Band {
  float loDivisor;  // 0: no lower bound
  float hiDivisor;
};

// Bands per gear count, gear 1 first.
constexpr std::array<Band, 3> kBands3 = {{{0, 18}, {18, 10.9f}, {10.9f, 9.9f}}};
constexpr std::array<Band, 4> kBands4 = {{{0, 23.4f}, {23.4f, 14.5f}, {14.5f, 11.2f}, {11.2f, 9.9f}}};
// Gear 2 ends earlier here than in kBands4. With maxSpeed 140 it stops at 140 / 16.5 = 8.48 while
// gear 3 starts at 140 / 14.5 = 9.66, so a rolling speed of 9 yields 0, where kBands4 yields 2.
constexpr std::array<Band, 4> kBands4Rolling = {{{0, 23.4f}, {23.4f, 16.5f}, {14.5f, 11.2f}, {11.2f, 9.9f}}};
constexpr std::array<Band, 5> kBands5 = {
    {{0, 27}, {27, 16.8f}, {16.8f, 12.5f}, {12.5f, 10.3f}, {10.3f, 9.9f}}};

template <std::size_t N>
int findBand(const std::array<Band, N>& bands, float maxSpeed, float speed) {
  // Both bounds are strict, so a speed exactly on an edge, or from maxSpeed / 9.9 upwards, falls
  // through to 0. Example with kBands4, maxSpeed 140 and speed 8: 140 / 23.4 = 5.98 and 140 / 14.5
  // = 9.66 enclose it, giving gear 2.
  for (std::size_t i = 0; i < N; ++i) {
    const Band& b = bands[i];
    const bool aboveLo = b.loDivisor == 0 || speed > maxSpeed / b.loDivisor;
    if (aboveLo && speed < maxSpeed / b.hiDivisor) return static_cast<int>(i) + 1;
  }
  return 0;
}

struct Gain {
  float divisor;
  float offset;
};
constexpr std::array<Gain, 3> kGains3 = {{{9500, 0.0025f}, {15000, 0.002f}, {35000, 0.0017f}}};
constexpr std::array<Gain, 4> kGains4 = {
    {{9500, 0.0034f}, {18000, 0.0026f}, {30000, 0.0016f}, {40000, 0.0005f}}};
constexpr std::array<Gain, 5> kGains5 = {
    {{8000, 0.0012f}, {10000, 0.001f}, {24000, 0.0008f}, {28000, 0.0006f}, {30000, 0.0002f}}};

// One engine-speed row. A row with `fixed` eases toward `target` instead of the linear target
// A * v + C * (S - P) + E + D * g.
struct RpmRow {
  float a, p, c, e, d;
  bool fixed;
  float target;
  float rate;     // multiplies dt
  float lowBase;  // low = lowBase + lowPerGear * g
  float lowPerGear;
  float high;
};

constexpr RpmRow row(float a, float p, float c, float e, float d, float rate, float lowBase, float lowPerGear,
                     float high) {
  return {a, p, c, e, d, false, 0, rate, lowBase, lowPerGear, high};
}
// Used for the top gear when rolling or braking: the target ignores road speed and the speed stat,
// but the clamp still applies.
constexpr RpmRow fixedRow(float target, float rate, float lowBase, float lowPerGear, float high) {
  return {0, 0, 0, 0, 0, true, target, rate, lowBase, lowPerGear, high};
}

// [mode][gearCount - 3][gear - 1]; gears past the car's count are unused.
constexpr RpmRow kNone{};
// The first index is the numeric value of RpmMode, so the order of these blocks must match the
// enum.
constexpr RpmRow kRpm[3][3][5] = {
    // Accelerating
    {{row(400, 25, -20, 3000, -1000, 6, 1800, 0, 7000), row(420, 25, -23, 2400, -1100, 6, 2000, 120, 7000),
      row(430, 25, -30, 2400, -1100, 6, 2000, 120, 7000), kNone, kNone},
     {row(500, 50, -20, 3000, -1400, 6, 2000, 0, 7000), row(530, 50, -35, 2400, -1350, 6, 2000, 120, 7000),
      row(490, 50, -45, 2400, -1300, 6, 2000, 120, 7000), row(490, 50, -55, 2400, -1250, 6, 2000, 100, 7000),
      kNone},
     {row(550, 50, -10, 3400, -1300, 6, 2100, 0, 7000), row(530, 50, -15, 2400, -1250, 6, 2000, 120, 7000),
      row(480, 50, -25, 2400, -1200, 6, 2000, 120, 7000), row(480, 50, -25, 2400, -1200, 6, 2000, 120, 7000),
      row(480, 50, -30, 2400, -1200, 6, 2000, 120, 7000)}},
    // Rolling
    {{row(400, 25, -20, 2000, -1000, 6, 1800, 0, 5000), row(400, 25, -25, 2400, -1450, 6, 2000, 120, 5000),
      fixedRow(2500, 1, 2000, 120, 5000), kNone, kNone},
     {row(400, 50, -20, 2400, -1450, 6, 2000, 0, 4000), row(450, 50, -25, 2400, -1450, 6, 2000, 120, 4000),
      row(450, 50, -35, 2400, -1350, 6, 2000, 120, 4000), fixedRow(3000, 1, 2000, 120, 5000), kNone},
     {row(500, 50, -10, 2400, -1300, 6, 2100, 0, 7000), row(450, 50, -15, 2400, -1250, 6, 2000, 120, 7000),
      row(420, 50, -25, 2400, -1150, 6, 2000, 120, 7000), row(420, 50, -25, 2400, -1150, 6, 2000, 120, 7000),
      fixedRow(3800, 1, 2000, 120, 7000)}},
    // Braking
    {{row(400, 25, -20, 2400, -1000, 6, 1800, 0, 5000), row(500, 25, -25, 2400, -1450, 6, 2000, 120, 5000),
      fixedRow(3400, 6, 2000, 120, 5000), kNone, kNone},
     {row(400, 50, -20, 2400, -1400, 4, 2000, 0, 4200), row(450, 50, -25, 2400, -1400, 4, 2000, 120, 4200),
      row(450, 50, -35, 2400, -1450, 4, 2000, 120, 4200), fixedRow(3400, 1, 2000, 120, 4200), kNone},
     {row(500, 50, -10, 2400, -1300, 6, 2100, 120, 7000), row(450, 50, -15, 2400, -1250, 6, 2000, 120, 7000),
      row(420, 50, -25, 2400, -1150, 6, 2000, 120, 7000), row(420, 50, -25, 2400, -1150, 6, 2000, 120, 7000),
      fixedRow(3800, 6, 2000, 120, 7000)}},
};

}  // namespace

float maxSpeedFor(float speedStat) { return speedStat * 1.4f + 70; }

// A maxSpeed of exactly 134 or 183 gives four gears. A speed stat of 50 gives 50 * 1.4 + 70 = 140,
// hence four.
int gearCountFor(float maxSpeed) {
  if (maxSpeed < 134) return 3;
  if (maxSpeed <= 183) return 4;
  return 5;
}

// These values equal the lower engine-speed limit of gear 1 in the accelerating rows.
float idleRpmFor(int gearCount) {
  switch (gearCount) {
    case 4:
      return 2000;
    case 5:
      return 2100;
    default:
      return 1800;
  }
}

int gearBand(int gearCount, float maxSpeed, float speed, bool rolling) {
  switch (gearCount) {
    case 3:
      return findBand(kBands3, maxSpeed, speed);
    case 4:
      return rolling ? findBand(kBands4Rolling, maxSpeed, speed) : findBand(kBands4, maxSpeed, speed);
    case 5:
      return findBand(kBands5, maxSpeed, speed);
    default:
      return 0;
  }
}

float gearGain(int gearCount, int gear, float speedStat) {
  // Keeps the index inside the gain table picked below, whose length equals gearCount.
  if (gear < 1 || gear > gearCount) return 0;
  const std::size_t i = static_cast<std::size_t>(gear - 1);
  Gain g{};
  switch (gearCount) {
    case 3:
      g = kGains3[i];
      break;
    case 4:
      g = kGains4[i];
      break;
    case 5:
      g = kGains5[i];
      break;
    default:
      return 0;
  }
  // For stat 50 and four gears, gear 1 gives 50 / 9500 + 0.0034 = 0.0087 and gear 4 gives 50 /
  // 40000 + 0.0005 = 0.00175, so pull weakens as gears rise.
  return speedStat / g.divisor + g.offset;
}

float nextRpm(RpmMode mode, int gearCount, float gear, float rpm, float speed, float speedStat, float dt) {
  if (gearCount < 3 || gearCount > 5) return rpm;
  int g = 0;
  // The gear arrives as a float and must equal a whole gear exactly; otherwise rpm is returned
  // unchanged.
  for (int k = 1; k <= gearCount; ++k)
    if (gear == static_cast<float>(k)) g = k;
  if (g == 0) return rpm;
  const RpmRow& r = kRpm[static_cast<int>(mode)][gearCount - 3][g - 1];
  const float gf = static_cast<float>(g);
  const float target = r.fixed ? r.target : r.a * speed + r.c * (speedStat - r.p) + r.e + r.d * gf;
  // Covers rate * dt of the gap to the target, then clamps. Accelerating in gear 2 of 4 at speed 8
  // with stat 50, the target is 4240 + 0 + 2400 - 2700 = 3940; from 3000 with dt 0.02 the step is
  // 12% of 940, giving about 3113.
  return Clamp(Lerp(rpm, target, r.rate * dt), r.lowBase + r.lowPerGear * gf, r.high);
}

float brakeRatePerSecond(float speed, float brakesStat) {
  if (speed > 6) return brakesStat / 13;
  if (speed > 2.4f && speed < 6) return brakesStat / 22;
  if (speed > 2 && speed < 2.4f) return brakesStat / 38;
  return 0;
}

float steeringGain(float speed, float previous) {
  if (speed < 5) return 1;
  if (speed > 5 && speed < 7) return 1.02f;
  if (speed > 7 && speed < 9) return 1.04f;
  if (speed > 9 && speed < 12) return 1.06f;
  if (speed > 12 && speed < 13) return 1.11f;
  if (speed > 13 && speed < 15) return 1.14f;
  if (speed > 15) return 1.18f;
  // Speeds exactly on a boundary such as 5 or 7 keep the gain passed in.
  return previous;
}

float steeringLimit(float forwardVelocity, float handlingStat) {
  // Better handling shrinks the divisor and so widens the limit: at velocity 10 and stat 50 it is
  // 8.01 / 230 = 0.035. The result is negative below 1.99, and the stat must stay under 625 to
  // keep the divisor positive.
  return (forwardVelocity - 1.99f) / (250 - 0.4f * handlingStat);
}

}  // namespace lr::driving
