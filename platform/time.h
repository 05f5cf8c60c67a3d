// The game clock. The simulation counts fixed physics steps of 0.02 s; the time scale (0 pauses)
// scales frame time, physics, scheduled calls, timed sequences and tweens alike. Inside a physics
// step, deltaTime() is the step length, as the driving model expects.
#pragma once

#include <cstdint>
#include <functional>

namespace lr {

class GameObject;

constexpr double kFixedStepSeconds = 0.02;

class Time {
 public:
  virtual ~Time() = default;
  // Scaled frame time in seconds (the physics step length inside a physics step).
  virtual float deltaTime() const = 0;
  virtual float fixedDeltaTime() const = 0;
  // Frame time before scaling, seconds.
  virtual float unscaledDeltaTime() const = 0;
  // The game clock in seconds: scaled time since the program started.
  virtual double time() const = 0;
  // Seconds since the program started, not scaled (runs on while paused).
  virtual double unscaledTime() const = 0;
  // Scaled seconds since the current scene was loaded.
  virtual double timeSinceLevelLoad() const = 0;
  virtual float timeScale() const = 0;
  // 0 pauses; 1 is normal speed. Negative values are taken as 0.
  virtual void setTimeScale(float scale) = 0;
  virtual std::int64_t frameCount() const = 0;

  // A timed sequence: runs `action` after `delaySeconds` of game time, unless `owner` has been
  // destroyed by then (a scene load ends every sequence of its objects).
  virtual void runAfter(GameObject& owner, float delaySeconds, std::function<void()> action) = 0;
};

}  // namespace lr
