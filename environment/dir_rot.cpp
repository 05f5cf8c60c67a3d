/*
 * Recomputes the whole rotation each frame from a sine of game time, so pitch and roll are reset
 * to zero.
 */
#include "environment/dir_rot.h"

#include <cmath>

#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

void DirRot::onUpdate() {
  Initial = Vec3{0, 0, 0};
  Final = Vec3{0, Degrees, 0};
  const double clock = services().time().time();
  // Shifts sine from -1..1 to 0..1; clock 0 gives 0.5, half of Degrees.
  TimeS = static_cast<float>((std::sin(clock * Speed * kPi * 2) + 1) * 0.5);
  transform().setEulerAngles(Initial + (Final - Initial) * TimeS);
}

void DirRot::reflect(Reflect<DirRot>& r) {
  r.field("Degrees", &DirRot::Degrees).field("Speed", &DirRot::Speed);
}

}  // namespace lr
