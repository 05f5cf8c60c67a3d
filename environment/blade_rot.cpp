/*
 * Adds a small turn about local forward each frame, scaled by deltaTime so speed doesn't depend on
 * frame rate.
 */
#include "environment/blade_rot.h"

#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

void BladeRot::onUpdate() {
  transform().rotate(Vec3::forward(), Speed * services().time().deltaTime(), Space::Self);
}

void BladeRot::reflect(Reflect<BladeRot>& r) { r.field("Speed", &BladeRot::Speed); }

}  // namespace lr
