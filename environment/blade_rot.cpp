#include "environment/blade_rot.h"

#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

const Quat& BladeRot::turnFor(float degrees) {
  // A run at a fixed frame rate has frames of two lengths (whole microseconds), so two turns are
  // kept; any other angle takes the place of the older one.
  const std::uint32_t bits = BitsOf(degrees);
  for (Turn& t : turns_)
    if (t.known && t.degreesBits == bits) return t.rotation;
  Turn& slot = turns_[next_];
  next_ = 1 - next_;
  slot = {true, bits, Quat::fromAxisAngle(Vec3::forward(), degrees)};
  return slot.rotation;
}

void BladeRot::onUpdate() {
  // The same sums as transform().rotate(forward, degrees, Space::Self): the local rotation times
  // the frame's turn, normalised; only the turn is worked out once per angle.
  Transform& t = transform();
  t.setLocalRotation(t.localRotation() * turnFor(Speed * services().time().deltaTime()));
}

void BladeRot::reflect(Reflect<BladeRot>& r) { r.field("Speed", &BladeRot::Speed); }

}  // namespace lr
