/*
 * Derives the presentation state (volumes, quality, screen fade, shake, vibration, music) from the
 * world and the current run figures. Each update measures the unscaled time since the last one,
 * clears crash effects on a scene change, then handles settings, crash and music in that order.
 * The order matters: settings refresh the vibration switch that the crash step uses, and the crash
 * step sets the state that decides whether the music is ducked.
 */
#include "app/presentation_director.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/replay.h"
#include "engine/services_impl.h"
#include "engine/world.h"
#include "platform/events.h"
#include "platform/player_settings.h"

namespace lr {

namespace {
// Compared for equality in updateMusic, so only the scene with exactly this index plays the menu
// music.
constexpr int kLastMenuSceneIndex = 1;
}

void PresentationDirector::update(const RunFigures& figures) {
  const double now = std::as_const(world_).unscaledTime();
  const double dt = std::max(0.0, now - lastRealTime_);
  lastRealTime_ = now;
  const std::string scene = world_.activeSceneName();
  if (scene != lastScene_) {
    // A new scene: whatever was wrecked belongs to the old one.
    sawDriving_ = false;
    crashed_ = false;
    sinceCrash_ = -1;
    // These need clearing here because updateCrash returns early outside road levels, and a menu
    // would otherwise keep the last crash's shake and dimmed screen.
    world_.presentation().crashAge = -1;
    world_.presentation().shake = {};
    world_.presentation().screenFade = 1;
  }
  updateSettings(figures);
  updateCrash(figures, dt);
  lastScene_ = scene;
  updateMusic(dt);

  // The engine pulls while the accelerator (key or pedal) is held and the car is whole.
  InputState& in = world_.inputState();
  const bool pulling = (in.getKey(Key::UpArrow) || in.getButton("Race")) && !figures.hasCrashed;
  world_.presentation().engineLoad = pulling ? 1.0f : 0.0f;
}

void PresentationDirector::updateSettings(const RunFigures& f) {
  Presentation& p = world_.presentation();
  const PlayerSettings s = world_.playerSettings();
  p.volumes = {static_cast<float>(s.effectsVolume) / 100.0f, static_cast<float>(s.engineVolume) / 100.0f,
               static_cast<float>(s.musicVolume) / 100.0f, s.mute};
  p.renderScale = resolutionScaleOf(s.quality);
  p.quality = std::string(qualityName(s.quality));
  p.showFps = s.showFps;
  p.steerZones =
      world_.inputState().steering().touch && isRoadLevel(world_.activeSceneName()) && !f.hasCrashed;
  vibration_ = s.vibration;
  // A checkpoint passed buzzes briefly.
  if (!isRoadLevel(world_.activeSceneName()) || f.checkpointsCount < checkpointsSeen_) checkpointsSeen_ = 0;
  if (f.checkpointsCount > checkpointsSeen_) {
    checkpointsSeen_ = f.checkpointsCount;
    vibrate(60);
  }
}

void PresentationDirector::vibrate(int millis) {
  if (!vibration_) return;
  Presentation& p = world_.presentation();
  // The serial changes with every pulse, which tells two pulses of equal length apart.
  ++p.vibrateSerial;
  p.vibrateMillis = millis;
  world_.eventLog().record("vibrate", millis >= 200 ? "crash" : "checkpoint",
                           {{"ms", static_cast<double>(millis)}});
}

// A crash counts only after an uncrashed update in the same scene, so figures that arrive already
// crashed start no effects. The crash update itself sets the starting values and returns; ageing
// begins with the next one.
void PresentationDirector::updateCrash(const RunFigures& f, double dt) {
  Presentation& p = world_.presentation();
  if (!isRoadLevel(world_.activeSceneName())) return;
  if (!f.hasCrashed) {
    sawDriving_ = true;
    crashed_ = false;
  } else if (sawDriving_ && !crashed_) {
    crashed_ = true;
    sinceCrash_ = 0;
    // The contact is at the car's nose, a little above the road.
    p.crashPoint = f.position + Vec3{0, 0.6f, 2.0f};
    ++p.crashSerial;
    p.screenFade = 0.15f;
    world_.eventLog().record("effect", "crashMoment", {});
    vibrate(250);
    return;
  }
  if (sinceCrash_ < 0) return;
  sinceCrash_ += dt;
  const double fadeIn =
      std::clamp((sinceCrash_ - kScreenFadeFrom) / (kScreenFadeTo - kScreenFadeFrom), 0.0, 1.0);
  // Smoothstep from 0.15 to 1: halfway through the fade the curve gives 0.5, so the screen is at
  // 0.575.
  p.screenFade = static_cast<float>(0.15 + 0.85 * fadeIn * fadeIn * (3 - 2 * fadeIn));
  p.crashAge = sinceCrash_ <= kCrashMomentSeconds ? static_cast<float>(sinceCrash_) : -1.0f;
  if (sinceCrash_ < kCrashShakeSeconds) {
    // A fast, fading shake from two incommensurate waves: no random draw, so the game's own
    // random sequence is untouched.
    const double fade = std::exp(-sinceCrash_ / 0.12) * kCrashShakeMetres;
    p.shake = {static_cast<float>(std::sin(sinceCrash_ * 71.0) * fade),
               static_cast<float>(std::sin(sinceCrash_ * 53.0 + 1.3) * fade * 0.7), 0};
  } else {
    p.shake = {};
  }
}

void PresentationDirector::updateMusic(double /*dt*/) {
  Presentation& p = world_.presentation();
  const int index = world_.activeSceneIndex();
  const std::string want = index == kLastMenuSceneIndex            ? "menuMusic"
                           : isRoadLevel(world_.activeSceneName()) ? "roadMusic"
                                                                   : "";
  if (want != p.music) {
    p.music = want;
    if (!want.empty()) world_.eventLog().record("music", want, {});
  }
  // A scene change clears `crashed_`, which also ends the ducking early.
  const bool duck = crashed_ && sinceCrash_ >= 0 && sinceCrash_ < kCountUpSeconds;
  if (duck != ducked_) {
    ducked_ = duck;
    world_.eventLog().record("music", duck ? "duck" : "unduck", {});
  }
  p.musicGain = duck ? kMusicDuckedGain : 1.0f;
}

}  // namespace lr
