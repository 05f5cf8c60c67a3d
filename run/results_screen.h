// The sequence shared by both presentations of the results screen (UI texts in
// VornGameEndScoreDisplayer, 3D labels in EndScoreDisplayer). From the moment the panel is shown:
// the run's cash is paid and the crash sound plays at 0 s; score, distance and the high score
// follow at 0.8 s, high-speed time at 1.1 s, overtakes at 1.4 s and checkpoints at 1.7 s, each
// with a coin sound; the cash text reddens from 1.2 s and counts up from 2.2 s to 2.7 s; then the
// run statistics are cleared and the two buttons slide in.
//
// Label is the text component the presentation writes (UIText or TextMesh).
#pragma once

#include <string>

#include "audio/sound_controller.h"
#include "core/format.h"
#include "core/math.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/tween.h"
#include "run/game_play_controller.h"
#include "run/results_figures.h"

namespace lr {

template <class Label>
class ResultsScreen : public Component {
 public:
  Ref<Label> cashText;
  Ref<Label> distancetext;
  Ref<Label> highSpeedText;
  Ref<Label> OvertakesText;
  Ref<Label> overtakesTextCash;
  Ref<Label> CheckpointsText;
  Ref<Label> CheckpointsTextCash;
  Ref<Label> distanceTextCash;
  Ref<Label> highspeedTextCash;
  Ref<Label> scoreText;
  Ref<Label> availableCashText;
  float coins = 0;  // start of the cash count-up
  ObjectRef playAgainButton;
  ObjectRef mainMenuButton;
  ObjectRef NewSticker;  // the new-high-score sticker, hidden until a record is set

  // 0.8 s: high score, score, distance and its cash.
  void startDistanceCount() {
    if (results::recordHighScore(services().store(), services().scenes().activeSceneName(),
                                 GamePlayController::finalScore) &&
        NewSticker) {
      NewSticker->setActive(true);
      services().tweens().scale(*NewSticker, stickerScale(), 0.5f);
    }
    write(scoreText, results::scoreFigure(GamePlayController::finalScore));
    write(distancetext, results::distanceFigure(GamePlayController::distanceTravelled));
    write(distanceTextCash, FormatInt(GamePlayController::distanceCash));
    sound(&SoundController::playCoinHit);
    if (distancetext) services().tweens().color(distancetext->gameObject(), Color::red(), 1);
    invoke("HighSpeed", kStepSeconds);
  }

  // 1.1 s: time at high speed and its cash.
  void HighSpeed() {
    sound(&SoundController::playCoinHit);
    write(highSpeedText, results::highSpeedFigure(GamePlayController::totalHighSpeed));
    write(highspeedTextCash, FormatInt(GamePlayController::highSpeedCash));
    invoke("ShowOvertakes", kStepSeconds);
  }

  // 1.4 s: overtakes and their cash.
  void ShowOvertakes() {
    sound(&SoundController::playCoinHit);
    write(OvertakesText, results::overtakesFigure(GamePlayController::totalOvertakes));
    write(overtakesTextCash, FormatInt(GamePlayController::overtakesCash));
    invoke("ShowCheckpoints", kStepSeconds);
  }

  // 1.7 s: checkpoints and their cash; the cash count-up starts half a second later.
  void ShowCheckpoints() {
    sound(&SoundController::playCoinHit);
    write(CheckpointsText, FormatInt(GamePlayController::checkpointsCount));
    write(CheckpointsTextCash, FormatInt(GamePlayController::checkpointsCash));
    services().tweens().value(
        gameObject(), coins, static_cast<float>(GamePlayController::totalCash), 0.5f,
        TweenOptions{.delay = 0.5f, .ease = Ease::InOutCubic}, [this](float v) { changeCashText(v); },
        [this] { showButtons(); });
  }

  // Every update of the cash count-up.
  void changeCashText(float newValue) {
    write(cashText, results::cashFigure(newValue));
    sound(&SoundController::playCoinHit2);
  }

  // About 2.7 s: the run statistics are cleared and the buttons slide in.
  void showButtons() {
    results::clearRunStatistics();
    sound(&SoundController::PlaySlider);
    Tweens& tweens = services().tweens();
    if (playAgainButton)
      tweens.move(*playAgainButton, playAgainTarget(), 0.5f,
                  TweenOptions{.ease = Ease::InOutBounce, .local = true});
    if (mainMenuButton)
      tweens.move(*mainMenuButton, mainMenuTarget(), 0.5f,
                  TweenOptions{.delay = 0.6f, .ease = Ease::InOutBounce, .local = true});
  }

 protected:
  static constexpr float kStepSeconds = 0.3f;

  // Set-up steps common to both presentations, run when the panel is shown: zeroed figures, the
  // schedule, the reddening cash, the payment and the crash sound.
  void beginResults() {
    write(cashText, "0");
    write(distancetext, "0");
    write(OvertakesText, "0");
    invoke("startDistanceCount", 0.8f);
    if (cashText)
      services().tweens().color(cashText->gameObject(), Color::red(), 1, TweenOptions{.delay = 1.2f});
    const int balance = results::payRunCash(services().store(), GamePlayController::totalCash);
    write(availableCashText, FormatInt(balance));
    if (SoundController::Static) {
      if (SoundController::Static->BgSoundsObj) SoundController::Static->BgSoundsObj->setActive(false);
      SoundController::Static->PlayCarCrashSound();
    }
  }

  virtual Vec3 stickerScale() const = 0;
  virtual Vec3 playAgainTarget() const = 0;
  virtual Vec3 mainMenuTarget() const = 0;

  static void write(const Ref<Label>& label, const std::string& text) {
    if (label) label->text = text;
  }
  static void sound(void (SoundController::*cue)()) {
    if (SoundController::Static) (SoundController::Static.get()->*cue)();
  }
};

}  // namespace lr
