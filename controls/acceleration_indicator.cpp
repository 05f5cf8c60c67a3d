#include "controls/acceleration_indicator.h"

#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"
#include "playercar/car_controller.h"

namespace lr {

Ref<AccelerationIndicator> AccelerationIndicator::Static;

void AccelerationIndicator::onEnable() { Static = this; }

// While the button is up and the speed is above 4, isDoubleSpeed drops by 0.05 per second at
// whatever frame rate, since the step scales with deltaTime.
void AccelerationIndicator::onUpdate() {
  if (isAccelerationPressed) {
    isAccelerating = true;
    return;
  }
  // Coasting: the car loses throttle on top of the driving model's own loss.
  if (CarController::actualSpeed > 4) CarController::isDoubleSpeed -= services().time().deltaTime() / 20;
  isAccelerating = false;
}

void AccelerationIndicator::reflect(Reflect<AccelerationIndicator>& r) {
  r.field("isAccelerationPressed", &AccelerationIndicator::isAccelerationPressed);
}

}  // namespace lr
