// The window's devices as the game sees them: one snapshot of keys, pointer and gamepad per
// frame, turned into changes of the world's raw input record. Only what changed on a device is
// written, so the automation (a script, the autopilot) can drive the same record in the same run.
// A desktop has no accelerometer: the tilt keys move an emulated tilt smoothly to +/-0.5 g and
// back to 0, and a gamepad's left stick sets it directly.
#pragma once

#include <array>

#include "engine/input_state.h"

namespace lr::gfx {

constexpr float kKeyTiltG = 0.5f;  // tilt with a tilt key held, g
constexpr float kTiltRateGPerSecond = 2.5f;
constexpr float kStickDeadZone = 0.15f;

struct DeviceSnapshot {
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys{};
  bool pointerDown = false;
  Vec2 pointer{};  // framebuffer pixels, origin bottom left
  bool gamepad = false;
  float stickX = 0;  // -1 (left) .. 1 (right)
  int screenWidth = 0, screenHeight = 0;
};

class DeviceInput {
 public:
  // Writes this frame's device changes into `raw`; dt is the real frame time in seconds.
  void apply(const DeviceSnapshot& now, float dtSeconds, RawInput& raw);
  float tilt() const { return tilt_; }

 private:
  DeviceSnapshot last_{};
  float tilt_ = 0;
  float lastTilt_ = 0;
  bool first_ = true;
};

}  // namespace lr::gfx
