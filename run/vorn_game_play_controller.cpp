/*
 * Carries out level-flow commands by passing them on to the scene, time and control panel
 * services. Both loading commands set the time scale to 1, so a scale changed earlier in the level
 * does not outlast the request.
 */
#include "run/vorn_game_play_controller.h"

#include "controls/ui_control.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

void VornGamePlayController::LoadLevel(const std::string& LevelName) {
  services().scenes().loadScene(LevelName);
  services().time().setTimeScale(1);
}

void VornGamePlayController::RestartThisLevel() {
  // The name is read at the time of the call, so the same command serves any level.
  services().scenes().loadScene(services().scenes().activeSceneName());
  services().time().setTimeScale(1);
}

void VornGamePlayController::ResumeCall() {
  // Without a control panel instance the command does nothing.
  if (UIControl::instance) UIControl::instance->ResumetheGame();
}

void VornGamePlayController::reflect(Reflect<VornGamePlayController>& r) {
  r.method("LoadLevel", &VornGamePlayController::LoadLevel)
      .method("RestartThisLevel", &VornGamePlayController::RestartThisLevel)
      .method("ResumeCall", &VornGamePlayController::ResumeCall);
}

}  // namespace lr
