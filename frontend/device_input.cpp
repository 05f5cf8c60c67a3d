/*
 * Compares each device snapshot with the previous one and writes the differences into the raw
 * input record. A value that another writer put there therefore stands until the device itself
 * changes. The first call has nothing to compare with and writes all keys and the pointer.
 */
#include "frontend/device_input.h"

#include <algorithm>
#include <cmath>

namespace lr::gfx {

void DeviceInput::apply(const DeviceSnapshot& now, float dtSeconds, RawInput& raw) {
  auto held = [&](Key k) { return now.keys[static_cast<std::size_t>(k)]; };
  for (std::size_t k = 0; k < now.keys.size(); ++k)
    if (first_ ? now.keys[k] : now.keys[k] != last_.keys[k]) raw.keys[k] = now.keys[k];

  if (first_ || now.pointerDown != last_.pointerDown || !(now.pointer == last_.pointer)) {
    raw.mouseButtons[0] = now.pointerDown;
    raw.mousePosition = now.pointer;
  }

  // The tilt keys ease towards their target; a stick out of its dead zone sets the tilt at once.
  if (now.gamepad && std::fabs(now.stickX) > kStickDeadZone) {
    tilt_ = Clamp(now.stickX, -1, 1) * kKeyTiltG;
  } else {
    const bool left = held(Key::LeftArrow) || held(Key::A);
    const bool right = held(Key::RightArrow) || held(Key::D);
    // Left and right held together cancel out to a target of 0.
    const float target = (right ? kKeyTiltG : 0.0f) - (left ? kKeyTiltG : 0.0f);
    // At 0.1 s per frame the step is 0.25 g, so full tilt from rest takes two frames.
    const float step = kTiltRateGPerSecond * std::max(dtSeconds, 0.0f);
    if (std::fabs(target - tilt_) <= step)
      tilt_ = target;
    else
      tilt_ += target > tilt_ ? step : -step;
  }
  if (tilt_ != lastTilt_) raw.acceleration.x = tilt_;
  lastTilt_ = tilt_;

  if (now.screenWidth > 0 && now.screenHeight > 0) {
    raw.screenWidth = now.screenWidth;
    raw.screenHeight = now.screenHeight;
  }
  raw.phoneOrTablet = false;
  last_ = now;
  first_ = false;
}

}  // namespace lr::gfx
