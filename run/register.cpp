/*
 * Adds the component classes of the run to the component registry, each under a text name equal to
 * its class name.
 */
#include "content/game_registry.h"
#include "platform/reflect.h"
#include "run/end_score_displayer.h"
#include "run/game_play_controller.h"
#include "run/helper_script.h"
#include "run/replay_button.h"
#include "run/vorn_game_end_score_displayer.h"
#include "run/vorn_game_play_controller.h"

namespace lr {

void registerRunComponents(ComponentRegistry& registry) {
  registry.add<GamePlayController>("GamePlayController");
  registry.add<HelperScript>("HelperScript");
  // The shared ResultsScreen template has no entry of its own; its two concrete presentations are
  // registered instead.
  registry.add<VornGameEndScoreDisplayer>("VornGameEndScoreDisplayer");
  registry.add<EndScoreDisplayer>("EndScoreDisplayer");
  registry.add<VornGamePlayController>("VornGamePlayController");
  registry.add<ReplayButton>("ReplayButton");
}

}  // namespace lr
