// The number tables of the player car's driving model: gear bands, per-step throttle gains, the
// engine-speed rows for accelerating, rolling and braking, the brake rates, the steering gain and
// the stat scale. Pure functions, so the car and its tests share one copy of every number.
#pragma once

namespace lr::driving {

// Top speed scale of a speed stat S: 1.4 * S + 70.
float maxSpeedFor(float speedStat);
// Gear count for a maxSpeed: 3 below 134, 4 up to 183, 5 above.
int gearCountFor(float maxSpeed);
// Engine speed of a freshly set-up car: 1800, 2000 or 2100 for 3, 4 or 5 gears.
float idleRpmFor(int gearCount);

// The gear whose speed band holds `speed` (an open interval of maxSpeed / divisor), tested from
// gear 1 upward; 0 when none does (a speed on a bound, or at or above maxSpeed / 9.9). The
// rolling branch of a 4-gear car ends gear 2 at maxSpeed / 16.5 instead of / 14.5.
int gearBand(int gearCount, float maxSpeed, float speed, bool rolling);

// Throttle gain added to isDoubleSpeed once per physics step in a gear; 0 for a gear the car
// does not have.
float gearGain(int gearCount, int gear, float speedStat);

enum class RpmMode { Accelerating, Rolling, Braking };

// One engine-speed update: Clamp(Lerp(rpm, target, rate), low, high) from the row of `gear` for
// the car's gear count. A gear with no row leaves rpm unchanged.
float nextRpm(RpmMode mode, int gearCount, float gear, float rpm, float speed, float speedStat, float dt);

// Throttle factor taken per second while braking at `speed` with brakes stat B: B / 13 above 6,
// B / 22 between 2.4 and 6, B / 38 between 2 and 2.4, nothing otherwise (bounds excluded).
float brakeRatePerSecond(float speed, float brakesStat);

// Steering gain by speed; `previous` is kept at exactly 5, 7, 9, 12, 13 and 15.
float steeringGain(float speed, float previous);

// Half-width of the steering range above 0.075 for a forward velocity and a handling stat:
// (vz - 1.99) / (250 - 0.4 * H).
float steeringLimit(float forwardVelocity, float handlingStat);

}  // namespace lr::driving
