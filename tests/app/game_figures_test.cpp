// The figures the trace and the summary report are the game's own statics, field for field.
#include <gtest/gtest.h>

#include "app/run_figures.h"

#if __has_include("playercar/car_controller.h") && __has_include("run/game_play_controller.h")
#include "playercar/car_controller.h"
#include "run/game_play_controller.h"

namespace lr {
namespace {

// Gives each static its own value, takes one reading through readRunFigures() and compares field
// by field. The numbers rise from 1.5 to 19, so a mismatch also tells which static was read
// instead: 11.5 in distTraveled would point to distanceTravelled.
TEST(GameFiguresTest, EveryFigureComesFromItsStatic) {
  // Distinct values, so that two swapped fields cannot pass.
  CarController::actualSpeed = 1.5f;
  CarController::isDoubleSpeed = 2.5f;
  CarController::RPM = 3.5f;
  CarController::currentGear = 4;
  CarController::thisPosition = {5.5f, 6.5f, 7.5f};
  CarController::overtakesCounter = 8;
  // A bool cannot have a distinct number; true differs from the false restored below, so a figure
  // stuck at false fails.
  CarController::hasCrashed = true;
  GamePlayController::finalScore = 9.5f;
  // Two separate statics with similar names: clearRunStatistics() zeroes distTraveled but leaves
  // distanceTravelled alone.
  GamePlayController::distTraveled = 10.5;
  GamePlayController::distanceTravelled = 11.5;
  GamePlayController::totalHighSpeed = 12.5f;
  GamePlayController::totalOvertakes = 13;
  GamePlayController::checkpointsCount = 14;
  GamePlayController::checkpointsCash = 15;
  GamePlayController::distanceCash = 16;
  GamePlayController::highSpeedCash = 17;
  GamePlayController::overtakesCash = 18;
  GamePlayController::totalCash = 19;

  const RunFigures f = readRunFigures();
  // Exact comparison works for the fractions because halves such as 1.5 have exact binary forms.
  // EXPECT rather than ASSERT matters too: a failed ASSERT would return at once and skip the reset
  // at the end, leaving hasCrashed true for later tests in this process.
  EXPECT_EQ(f.actualSpeed, 1.5f);
  EXPECT_EQ(f.isDoubleSpeed, 2.5f);
  EXPECT_EQ(f.RPM, 3.5f);
  EXPECT_EQ(f.currentGear, 4);
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(f.position, (Vec3{5.5f, 6.5f, 7.5f}));
  EXPECT_EQ(f.overtakesCounter, 8);
  EXPECT_TRUE(f.hasCrashed);
  EXPECT_EQ(f.finalScore, 9.5f);
  EXPECT_EQ(f.distTraveled, 10.5);
  EXPECT_EQ(f.distanceTravelled, 11.5);
  EXPECT_EQ(f.totalHighSpeed, 12.5f);
  EXPECT_EQ(f.totalOvertakes, 13);
  EXPECT_EQ(f.checkpointsCount, 14);
  EXPECT_EQ(f.checkpointsCash, 15);
  EXPECT_EQ(f.distanceCash, 16);
  EXPECT_EQ(f.highSpeedCash, 17);
  EXPECT_EQ(f.overtakesCash, 18);
  EXPECT_EQ(f.totalCash, 19);

  // Leave the process's statics as a fresh program has them.
  CarController::hasCrashed = false;
  // Not all resting values are zero: this speed goes back to 2.5, and isDoubleSpeed and
  // currentGear go back to 1.
  CarController::actualSpeed = 2.5f;
  CarController::isDoubleSpeed = 1;
  CarController::RPM = 0;
  CarController::currentGear = 1;
  CarController::thisPosition = {};
  CarController::overtakesCounter = 0;
  GamePlayController::finalScore = 0;
  GamePlayController::distTraveled = 0;
  GamePlayController::distanceTravelled = 0;
  GamePlayController::totalHighSpeed = 0;
  GamePlayController::totalOvertakes = 0;
  GamePlayController::checkpointsCount = 0;
  GamePlayController::checkpointsCash = 0;
  GamePlayController::distanceCash = 0;
  GamePlayController::highSpeedCash = 0;
  GamePlayController::overtakesCash = 0;
  GamePlayController::totalCash = 0;
}

}  // namespace
}  // namespace lr
#endif
