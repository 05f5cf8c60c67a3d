// The driving state and run statistics the automation tools report (--trace rows, --summary):
// copies of the player car's and the run controller's static values, taken at one moment.
//
// The app reads them through readRunFigures, which app/game_figures.cpp points at the game's own
// statics; tests may point it at anything else.
#pragma once

#include <functional>

#include "core/math.h"

namespace lr {

struct RunFigures {
  // The player car (CarController statics).
  float actualSpeed = 0;    // game speed units; the speedometer shows 10x
  float isDoubleSpeed = 0;  // throttle factor
  float RPM = 0;
  float currentGear = 0;     // 1..5
  Vec3 position{};           // thisPosition: world units at the end of the last physics step
  int overtakesCounter = 0;  // overtakes in the current combo
  bool hasCrashed = false;
  // The run (GamePlayController statics).
  bool runEnded = false;  // isGameEnded: the crash has ended the run (set before the results pay)
  float finalScore = 0;
  double distTraveled = 0;       // km, as the run sees it (0 once the run has ended)
  double distanceTravelled = 0;  // km, as the results screen shows it
  float totalHighSpeed = 0;      // seconds above speed 10
  float totalOvertakes = 0;
  int checkpointsCount = 0;
  int checkpointsCash = 0;
  int distanceCash = 0;
  int highSpeedCash = 0;
  int overtakesCash = 0;
  int totalCash = 0;
};

// The figures as the game's statics hold them now (all zero in a build without the game).
RunFigures readGameFigures();

// What the trace and the summary call; starts as readGameFigures.
extern std::function<RunFigures()> readRunFigures;

// The car the next run drives (the garage's choice, carSelection::carIndex); replays set it to
// the recorded run's car and back.
int getChosenCar();
void setChosenCar(int car);

}  // namespace lr
