/*
 * Each physics step moves `x` a share of the way towards 1 or 2 and copies it to the object's
 * scale.
 */
#include "environment/light_change_menu.h"

#include "core/format.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

void LightChangeMenu::onPhysicsStep() {
  const float step = services().time().deltaTime();
  if (x > 1.9f) x = Lerp(x, 1, step * 13);
  // Tests the scale written by the previous step, not the `x` changed just above.
  if (transform().localScale().x < 1.1f) x = Lerp(x, 2, step * 13);
  services().log().info(FormatNumber(x));
  transform().setLocalScale({x, x, 2});
}

void LightChangeMenu::reflect(Reflect<LightChangeMenu>& r) {
  r.field("x", &LightChangeMenu::x).field("y", &LightChangeMenu::y).field("z", &LightChangeMenu::z);
}

}  // namespace lr
