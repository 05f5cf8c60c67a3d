// The accelerator state as the driving model sees it: follows the accelerator button and lets the
// car coast down while the accelerator is up.
#pragma once

#include "platform/object.h"
#include "shared/pedal_state.h"

namespace lr {

template <class T>
class Reflect;

class AccelerationIndicator : public Component {
 public:
  static Ref<AccelerationIndicator> Static;  // the instance of the running level
  static inline bool& isAccelerating =
      PedalState::isAccelerating;  // the accelerator is held (shared/pedal_state.h)

  bool isAccelerationPressed = false;  // the accelerator button is held (pedals, keys)

  void onEnable() override;
  void onUpdate() override;

  static void reflect(Reflect<AccelerationIndicator>& r);
};

}  // namespace lr
