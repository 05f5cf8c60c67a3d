/*
 * Runs the pedals for keys and virtual buttons, the pause menu and the camera choice during a run.
 * onUpdate first checks for interruptions, then turns key and button edges into the pedal state
 * that AccelerationIndicator and the touch pedals share. Pausing goes through pauseRun, whether
 * the player or an interruption asked for it, and ResumetheGame restarts the clock and brings the
 * in-game display back. The gameEnded event hides both the display and the menu.
 */
#include "controls/ui_control.h"

#include "audio/sound_controller.h"
#include "controls/acceleration_indicator.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/video_ads.h"
#include "platform/virtual_input.h"
#include "playercar/car_camera.h"
#include "playercar/car_controller.h"

namespace lr {

Ref<UIControl> UIControl::instance;

namespace {

void setShown(const ObjectRef& object, bool shown) {
  if (object) object->setActive(shown);
}

}  // namespace

// Index 0 is the released picture and 1 the pressed one. A UIImage takes precedence over a
// Renderer, whose material is changed instead. With a missing picture or too few textures, such as
// index 1 in a list of one, the old picture stays.
void UIControl::showPedalTexture(GameObject* picture, const std::vector<std::shared_ptr<Texture>>& textures,
                                 int index) {
  if (!picture || index < 0 || static_cast<std::size_t>(index) >= textures.size()) return;
  if (auto* image = picture->getComponent<UIImage>()) {
    image->texture = textures[static_cast<std::size_t>(index)];
    return;
  }
  if (auto* renderer = picture->getComponent<Renderer>()) {
    if (Material* m = renderer->material()) m->setMainTexture(textures[static_cast<std::size_t>(index)]);
  }
}

void UIControl::onEnable() {
  // The callback holds a bare pointer to this component, so onDisable has to unsubscribe with the
  // same key.
  CarController::gameEnded.subscribe(this, [this] { onGameEnd(); });
}

void UIControl::onDisable() { CarController::gameEnded.unsubscribe(this); }

void UIControl::onStart() {
  SceneManager& scenes = services().scenes();
  nitrousButtonRenderer = scenes.find("RaceBtnImg");
  brakeRenderer = scenes.find("BrakeBtnImg");
  pauseMenu = scenes.find("VornPauseMenu");
  pauseButton = scenes.find("VornPauseAbleUI");
  instance = this;
  setShown(pauseMenu, false);
  // Interruptions from before the level started must not pause it, so counting begins here.
  interruptionsSeen_ = services().app().interruptionCount();
}

void UIControl::onUpdate() {
  // The player cannot see or play the run (another app, the window left, the phone on its side):
  // it waits on the pause menu, whatever happened meanwhile, until the player resumes it.
  AppServices& app = services().app();
  // The count catches an interruption that began and ended between two updates: with 2 seen and 3
  // counted, the run pauses although isInterrupted() is already false.
  if (app.isInterrupted() || app.interruptionCount() != interruptionsSeen_) {
    interruptionsSeen_ = app.interruptionCount();
    GameObject* menu = pauseMenu.get();
    // Without a menu the run is not paused, since nothing would be on screen to resume it from.
    if (!CarController::hasCrashed && menu && !menu->activeSelf()) pauseRun();
  }

  Input& input = services().input();
  VirtualInput& buttons = services().virtualInput();
  AccelerationIndicator* accelerator = AccelerationIndicator::Static.get();

  // Release is handled before press, so when both arrive in one frame the accelerator ends up
  // pressed. The brake below has the opposite order and ends up released.
  if (input.getKeyUp(Key::UpArrow) || input.getKeyUp(Key::RightControl) || buttons.getButtonUp("Race")) {
    if (accelerator) accelerator->isAccelerationPressed = false;
    AccelerationIndicator::isAccelerating = false;
    // Taken once per release, on top of the coasting loss in AccelerationIndicator: at a frame
    // time of 0.02 s this is 0.01, against 0.001 for each coasting frame.
    CarController::isDoubleSpeed -= 0.5f * services().time().deltaTime();
    showPedalTexture(nitrousButtonRenderer.get(), RaceTexture, 0);
  }
  if (input.getKeyDown(Key::UpArrow) || input.getKeyDown(Key::RightControl) ||
      buttons.getButtonDown("Race")) {
    if (accelerator) accelerator->isAccelerationPressed = true;
    showPedalTexture(nitrousButtonRenderer.get(), RaceTexture, 1);
  }
  if (input.getKeyDown(Key::DownArrow) || input.getKeyDown(Key::Space) || buttons.getButtonDown("Brake")) {
    // Decided once, at the press; unlike the touch pedal, holding the key does not ask again as
    // the speed changes.
    isBrakesOn = PedalState::brakeEngagesAt(CarController::actualSpeed);
    showPedalTexture(brakeRenderer.get(), BrakeTexture, 1);
  }
  if (input.getKeyUp(Key::DownArrow) || input.getKeyUp(Key::Space) || buttons.getButtonUp("Brake")) {
    isBrakesOn = false;
    showPedalTexture(brakeRenderer.get(), BrakeTexture, 0);
  }
}

void UIControl::PauseBtnFunc() {
  // A video is tried only when no interstitial is ready. The run pauses in every case, so the
  // video's result is ignored.
  if (services().ads().isInterstitialReady()) {
    services().ads().showInterstitial();
  } else if (services().videoAds().isReady("video")) {
    services().videoAds().show("video", [](ShowResult) {});
  }
  pauseRun();
}

void UIControl::pauseRun() {
  if (SoundController* sound = SoundController::Static.get())
    if (AudioSource* engine = sound->boostAudioControl.get()) engine->volume = 0;
  services().time().setTimeScale(0);
  setShown(pauseMenu, true);
  setShown(coinIngameCointainer, false);
  setShown(distanceInGameContainer, false);
  setShown(NitrousUiParent, false);
  setShown(pauseButton, false);
}

void UIControl::ResumetheGame() {
  services().time().setTimeScale(1);
  setShown(pauseButton, true);
  setShown(pauseMenu, false);
  setShown(coinIngameCointainer, true);
  setShown(distanceInGameContainer, true);
  setShown(NitrousUiParent, true);
}

void UIControl::ChangeCamView() {
  switch (carCamera::cameraMode) {
    case 1:
      carCamera::cameraMode = 2;
      break;
    case 2:
      carCamera::cameraMode = 3;
      break;
    case 3:
      carCamera::cameraMode = 1;
      break;
    default:
      return;
  }
  // Reached only after a real change of mode, in the cycle 1, 2, 3, 1; any other mode returns
  // above with the flag untouched.
  carCamera::cameraChanged = false;
}

void UIControl::OpenLevel(const std::string& LevelName) { services().scenes().loadScene(LevelName); }

// Leaves the time scale alone, unlike ResumetheGame.
void UIControl::onGameEnd() {
  setShown(pauseMenu, false);
  setShown(coinIngameCointainer, false);
  setShown(distanceInGameContainer, false);
  setShown(NitrousUiParent, false);
  setShown(pauseButton, false);
}

void UIControl::reflect(Reflect<UIControl>& r) {
  // The menu, the pause button and the pedal pictures are not listed because onStart finds them by
  // object name.
  r.field("coinIngameCointainer", &UIControl::coinIngameCointainer)
      .field("distanceInGameContainer", &UIControl::distanceInGameContainer)
      .field("NitrousUiParent", &UIControl::NitrousUiParent)
      .field("RaceTexture", &UIControl::RaceTexture)
      .field("BrakeTexture", &UIControl::BrakeTexture);
  r.method("PauseBtnFunc", &UIControl::PauseBtnFunc)
      .method("ResumetheGame", &UIControl::ResumetheGame)
      .method("ChangeCamView", &UIControl::ChangeCamView)
      .method("OpenLevel", &UIControl::OpenLevel)
      .method("onGameEnd", &UIControl::onGameEnd);
}

}  // namespace lr
