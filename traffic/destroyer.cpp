/*
 * Destroys the component's own object once onInvisible is called; no fields are reflected.
 */
#include "traffic/destroyer.h"

#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace lr {

void Destroyer::onInvisible() { services().scenes().destroy(gameObject()); }

void Destroyer::reflect(Reflect<Destroyer>& /*r*/) {}

}  // namespace lr
