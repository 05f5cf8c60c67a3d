// Reads the run figures from the statics of the player car and the run controller.
#include "app/run_figures.h"
#include "playercar/car_controller.h"
#include "run/game_play_controller.h"

namespace lr {

// Builds a fresh snapshot by value, so a caller's copy stays as it was while the game moves on.
// Two calls within one frame can differ if the statics changed in between.
RunFigures readGameFigures() {
  RunFigures f;
  f.actualSpeed = static_cast<float>(CarController::actualSpeed);
  // Carried as a float despite its name, so a true value would arrive as 1.
  f.isDoubleSpeed = static_cast<float>(CarController::isDoubleSpeed);
  f.RPM = static_cast<float>(CarController::RPM);
  f.currentGear = static_cast<float>(CarController::currentGear);
  f.position = CarController::thisPosition;
  f.overtakesCounter = static_cast<int>(CarController::overtakesCounter);
  f.hasCrashed = CarController::hasCrashed;
  f.runEnded = GamePlayController::isGameEnded;
  f.finalScore = static_cast<float>(GamePlayController::finalScore);
  // This and the next line read two separate statics with nearly the same name; swapping them
  // would still compile.
  f.distTraveled = static_cast<double>(GamePlayController::distTraveled);
  f.distanceTravelled = static_cast<double>(GamePlayController::distanceTravelled);
  f.totalHighSpeed = static_cast<float>(GamePlayController::totalHighSpeed);
  f.totalOvertakes = static_cast<float>(GamePlayController::totalOvertakes);
  f.checkpointsCount = static_cast<int>(GamePlayController::checkpointsCount);
  f.checkpointsCash = static_cast<int>(GamePlayController::checkpointsCash);
  f.distanceCash = static_cast<int>(GamePlayController::distanceCash);
  f.highSpeedCash = static_cast<int>(GamePlayController::highSpeedCash);
  f.overtakesCash = static_cast<int>(GamePlayController::overtakesCash);
  f.totalCash = static_cast<int>(GamePlayController::totalCash);
  return f;
}

// The game loop reads its figures through this variable, so assigning another function changes
// what the trace, summary and director receive.
std::function<RunFigures()> readRunFigures = &readGameFigures;

}  // namespace lr
