// The state of the run that the player car reads. The game's code names these
// GamePlayController::isGameEnded and HelperScript::deathCount (run/), which refer to these.
// Writers: isGameEnded is cleared by the run as it starts (run/game_play_controller.cpp) and set
// by the car's fatal crash (playercar/car_controller.cpp); deathCount is the run's
// (run/helper_script.cpp), reset by the main menu.
#pragma once

namespace lr {

struct RunState {
  static inline bool isGameEnded = false;  // the run has ended (set by the crash)
  static inline int deathCount = 0;        // runs ended since the main menu
};

}  // namespace lr
