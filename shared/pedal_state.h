// The pedals as the driving model sees them. The in-game controls (controls/: the keys, the
// on-screen pedals, the phone's pedal areas) are the only writers; the car, its camera and the
// traffic read them. The game's code names them AccelerationIndicator::isAccelerating and
// UIControl::isBrakesOn, which refer to these.
#pragma once

namespace lr {

struct PedalState {
  static inline bool isAccelerating = false;  // the accelerator is held
  static inline bool isBrakesOn = false;      // the brake is held and engaged

  // A brake pressed at a crawl does not engage: it takes hold only above this actualSpeed, and
  // the car brakes only above it.
  static constexpr float kBrakeEngageSpeed = 2.01f;
  static bool brakeEngagesAt(float actualSpeed) { return actualSpeed > kBrakeEngageSpeed; }
};

}  // namespace lr
