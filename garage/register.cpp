/*
 * Registers the garage's five component types, each under a string equal to its class name;
 * renaming a class does not change its string, which is edited separately.
 */
#include "content/game_registry.h"
#include "garage/buy_pop_up.h"
#include "garage/car_selection.h"
#include "garage/drag_menu_script.h"
#include "garage/mouse_drag.h"
#include "garage/showroom_platform_rotate.h"
#include "platform/reflect.h"

namespace lr {

void registerGarageComponents(ComponentRegistry& registry) {
  registry.add<carSelection>("carSelection");
  registry.add<buyPopUP>("buyPopUP");
  registry.add<ShowroomPlatformRotate>("ShowroomPlatformRotate");
  registry.add<DragMenuScript>("DragMenuScript");
  registry.add<MouseDrag>("MouseDrag");
}

}  // namespace lr
