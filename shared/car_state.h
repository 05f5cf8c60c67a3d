// How the rest of the game sees the player car: its speed and engine, its position, the lane
// limits of the level, the overtake combo and the crash. These live for the whole process; only
// the values the car's set-up resets start afresh with each run.
//
// CarController (playercar/) derives from CarState, so the game's code names these
// CarController::actualSpeed and so on; folders below playercar read them through this header.
// Writers: the car (playercar/car_controller.cpp) owns them, except the lane limits and the start
// position (written by the level, run/game_play_controller.cpp, as it starts, which also ends a
// combo), the overtake combo (counted by the traffic car that was passed, traffic/traffic_car.cpp),
// the run's origin and last position (zeroed by the results, run/results_figures.cpp) and the
// throttle factor isDoubleSpeed, which the accelerator (controls/) also lowers while the pedal is up.
#pragma once

#include <string>

#include "core/math.h"
#include "core/notification.h"

namespace lr {

struct CarState {
  static inline bool hasCrashed = false;          // from the fatal crash until the next set-up
  static inline std::string carName;              // the car template's name ("Classic", "Truck", ...)
  static inline Vec3 playerVelocity{};            // body velocity at the start of the last physics step
  static inline int overtakesCounter = 0;         // overtakes in the current combo
  static inline float resetOvertakesCounter = 0;  // seconds left in the current combo
  static inline float overtakesScoreBonus = 0;    // bonus of the combo; 100 when a combo starts afresh
  static inline float distanceToZeroOnZ = 0;      // forward coordinate at set-up: the run's origin
  static inline float accelerationFactor = 0;     // the speed stat S of the chosen car
  static inline std::string testDisplay = "0";    // the shown speed: actualSpeed * 10 rounded half to even
  static inline float actualSpeed = 2.5f;         // speed in game units (shown as 10x)
  static inline float RPM = 0;                    // engine speed
  static inline float currentGear = 1;            // engaged gear, 1..5
  static inline float maxSpeed = 0;               // 1.4 * S + 70
  static inline float isDoubleSpeed =
      1;  // throttle factor: actualSpeed = carSpeed * isDoubleSpeed * 2 / brakeSpeed
  static inline float xLimitLeft = 0;  // lane limits of the level (sideways coordinate)
  static inline float xLimitRight = 0;
  static inline float xStart = 0;                  // sideways start coordinate of the level
  static inline float yStart = 0;                  // fixed height of the car
  static inline Vec3 thisPosition{};               // position at the end of the last physics step
  static inline Notification gameEnded;            // raised once when the car crashes
  static inline Notification switchOnMagnetPower;  // magnet-power hooks; nothing subscribes
  static inline Notification switchOFFMagnetPower;
};

}  // namespace lr
