/*
 * Prepares the two buttons of the results screen and hands over to the sequence inherited from
 * ResultsScreen. The positions noted here are what playAgainTarget and mainMenuTarget return, so
 * they must be stored before the buttons move.
 */
#include "run/end_score_displayer.h"

#include "platform/reflect.h"

namespace lr {

namespace {
constexpr float kButtonShift = 40;  // units along each button's own sideways axis
}

void EndScoreDisplayer::onEnable() {
  if (playAgainButton) {
    // Read before the shift: noted afterwards, the target would be the shifted place and the
    // button would not slide back.
    originalPositions[0] = playAgainButton->transform().localPosition();
    playAgainButton->transform().translate({kButtonShift, 0, 0}, Space::Self);
  }
  if (mainMenuButton) {
    originalPositions[1] = mainMenuButton->transform().localPosition();
    mainMenuButton->transform().translate({-kButtonShift, 0, 0}, Space::Self);
  }
  // Comes last so that both targets are filled in before the inherited sequence can ask for them.
  beginResults();
}

void EndScoreDisplayer::reflect(Reflect<EndScoreDisplayer>& r) {
  using T = EndScoreDisplayer;
  using L = Ref<TextMesh> T::*;
  // A pointer to an inherited member has the base class's type; the casts turn it into a member
  // pointer of T.
  r.field("cashText", static_cast<L>(&T::cashText))
      .field("distancetext", static_cast<L>(&T::distancetext))
      .field("highSpeedText", static_cast<L>(&T::highSpeedText))
      .field("OvertakesText", static_cast<L>(&T::OvertakesText))
      .field("overtakesTextCash", static_cast<L>(&T::overtakesTextCash))
      .field("CheckpointsText", static_cast<L>(&T::CheckpointsText))
      .field("CheckpointsTextCash", static_cast<L>(&T::CheckpointsTextCash))
      .field("distanceTextCash", static_cast<L>(&T::distanceTextCash))
      .field("highspeedTextCash", static_cast<L>(&T::highspeedTextCash))
      .field("scoreText", static_cast<L>(&T::scoreText))
      .field("availableCashText", static_cast<L>(&T::availableCashText))
      .field("coins", static_cast<float T::*>(&T::coins))
      .field("playAgainButton", static_cast<ObjectRef T::*>(&T::playAgainButton))
      .field("mainMenuButton", static_cast<ObjectRef T::*>(&T::mainMenuButton))
      .field("NewSticker", static_cast<ObjectRef T::*>(&T::NewSticker));
  r.method("startDistanceCount", &T::startDistanceCount)
      .method("HighSpeed", &T::HighSpeed)
      .method("ShowOvertakes", &T::ShowOvertakes)
      .method("ShowCheckpoints", &T::ShowCheckpoints)
      .method("changeCashText", &T::changeCashText)
      .method("showButtons", &T::showButtons);
}

}  // namespace lr
