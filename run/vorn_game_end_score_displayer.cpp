/*
 * Binds the shared results sequence to UI texts by looking up scene objects by name, then starts
 * it. The sequence itself lives in the base template; this class supplies the labels, the buttons
 * and the reflected names.
 */
#include "run/vorn_game_end_score_displayer.h"

#include "platform/reflect.h"

namespace lr {

namespace {
// Gives an empty Ref when no object has that name; the base's write() skips empty labels, so a
// missing text leaves the rest of the sequence running.
Ref<UIText> textOf(SceneManager& scenes, const char* name) {
  GameObject* object = scenes.find(name);
  return Ref<UIText>(object ? object->getComponent<UIText>() : nullptr);
}
}  // namespace

void VornGameEndScoreDisplayer::onStart() {
  SceneManager& scenes = services().scenes();
  cashText = textOf(scenes, "VornFinalCash");
  distancetext = textOf(scenes, "VornFinalDistance");
  highSpeedText = textOf(scenes, "VornFinalHighSpeed");
  OvertakesText = textOf(scenes, "VornFinalOverTake");
  overtakesTextCash = textOf(scenes, "VornFinalOverTakeMoney");
  CheckpointsText = textOf(scenes, "VornFinalCheckPoints");
  CheckpointsTextCash = textOf(scenes, "VornFinalCheckPointsMoney");
  distanceTextCash = textOf(scenes, "VornFinalDistMoney");
  highspeedTextCash = textOf(scenes, "VornFinalHighSpeedMoney");
  scoreText = textOf(scenes, "VornFinalScore");
  availableCashText = textOf(scenes, "VornMoneyEarned");
  playAgainButton = scenes.find("VornGameFisnishRestart");
  mainMenuButton = scenes.find("VornGameFisnishMainMenu");
  // Comes last because it writes to the labels and starts the cash colour tween at once; labels
  // still empty here would be skipped.
  beginResults();
}

void VornGameEndScoreDisplayer::reflect(Reflect<VornGameEndScoreDisplayer>& r) {
  using T = VornGameEndScoreDisplayer;
  // The members belong to the base template, so &T::coins has the base's member pointer type; the
  // cast turns it into one of T.
  r.field("coins", static_cast<float T::*>(&T::coins))
      .field("NewSticker", static_cast<ObjectRef T::*>(&T::NewSticker));
  // The first four names are also the strings the base passes to invoke(), so a rename has to
  // cover both.
  r.method("startDistanceCount", &T::startDistanceCount)
      .method("HighSpeed", &T::HighSpeed)
      .method("ShowOvertakes", &T::ShowOvertakes)
      .method("ShowCheckpoints", &T::ShowCheckpoints)
      .method("changeCashText", &T::changeCashText)
      .method("showButtons", &T::showButtons);
}

}  // namespace lr
