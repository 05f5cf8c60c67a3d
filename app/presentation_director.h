// What the front end draws and plays on top of the game, decided between frames from the game's
// figures: the crash moment (sparks, debris and smoke where the car hit, a short shake of the
// view), the music (a loop for the menus, one for the road, ducked under the results count-up)
// the engine's load, and the player's settings that only change what is heard and seen (volumes,
// the resolution scale, the frame-rate readout, the steer zones, vibration). None of it is read back by the
// game, so the run, its results and their timing are what they would be without it. Each new crash moment and
// each change of the music is recorded as an event of its own ("effect", "music"); no existing event changes.
#pragma once

#include <cstdint>
#include <string>

#include "app/run_figures.h"

namespace lr {

class World;

inline constexpr double kCrashMomentSeconds = 1.6;  // how long the sparks and smoke last
inline constexpr double kCrashShakeSeconds = 0.45;  // the view's shake
inline constexpr float kCrashShakeMetres = 0.22f;
inline constexpr double kCountUpSeconds = 3.2;  // the results count-up, from the crash
// The screens are drawn faint at the crash and fade in over this span of the crash moment, so the
// crash is seen before the results cover it.
inline constexpr double kScreenFadeFrom = 0.35, kScreenFadeTo = 1.0;

class PresentationDirector {
 public:
  explicit PresentationDirector(World& world) : world_(world) {}
  // Before each frame, with the figures as the last frame left them.
  void update(const RunFigures& figures);

 private:
  void updateCrash(const RunFigures& figures, double dt);
  void updateMusic(double dt);
  void updateSettings(const RunFigures& figures);
  void vibrate(int millis);

  World& world_;
  bool sawDriving_ = false;
  bool crashed_ = false;
  double sinceCrash_ = -1;  // unscaled seconds since the crash; negative: none
  double lastRealTime_ = 0;
  std::string lastScene_;
  bool ducked_ = false;
  int checkpointsSeen_ = 0;
  bool vibration_ = true;
};

}  // namespace lr
