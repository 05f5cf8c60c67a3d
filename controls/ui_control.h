// The in-game control panel of a road level: turns the accelerator and brake keys and the
// on-screen pedals into the accelerator and brake flags, runs the pause menu, switches the camera
// view and hides the in-game controls when the run ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "shared/pedal_state.h"

namespace lr {

template <class T>
class Reflect;
struct Texture;

class UIControl : public Component {
 public:
  static inline bool& isBrakesOn = PedalState::isBrakesOn;  // the brake is held (shared/pedal_state.h)
  static Ref<UIControl> instance;                           // the panel of the running level

  // Found by name when the panel starts.
  ObjectRef nitrousButtonRenderer;  // "RaceBtnImg"
  ObjectRef brakeRenderer;          // "BrakeBtnImg"
  ObjectRef pauseMenu;              // "VornPauseMenu"
  ObjectRef pauseButton;            // "VornPauseAbleUI"
  // Set in the level.
  ObjectRef coinIngameCointainer;
  ObjectRef distanceInGameContainer;
  ObjectRef NitrousUiParent;
  std::vector<std::shared_ptr<Texture>> RaceTexture;   // released, pressed
  std::vector<std::shared_ptr<Texture>> BrakeTexture;  // released, pressed

  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onUpdate() override;

  // The pause button: asks for an interstitial (or a video), then pauses.
  void PauseBtnFunc();
  // Stops the run and shows the pause menu, without an ad. The run does this by itself when the
  // player cannot see or play it (AppServices::isInterrupted) and stays paused until resumed.
  void pauseRun();
  void ResumetheGame();
  void ChangeCamView();
  // Requests the named scene; the time scale is left as it is.
  void OpenLevel(const std::string& LevelName);
  // Handler of CarController::gameEnded: hides the in-game controls.
  void onGameEnd();

  // Shows texture `index` (0 released, 1 pressed) of a pedal picture: on its UI image, or as the
  // main texture of its renderer's material. Missing pictures or textures are skipped.
  static void showPedalTexture(GameObject* picture, const std::vector<std::shared_ptr<Texture>>& textures,
                               int index);

  static void reflect(Reflect<UIControl>& r);

 private:
  std::uint64_t interruptionsSeen_ = 0;
};

}  // namespace lr
