/*
 * Hands the registry each of the four control components together with a text name that is spelled
 * exactly like its class.
 */
#include "content/game_registry.h"
#include "controls/acceleration_indicator.h"
#include "controls/buttons_br_acc.h"
#include "controls/tilt_tuto.h"
#include "controls/ui_control.h"
#include "platform/reflect.h"

namespace lr {

void registerControlsComponents(ComponentRegistry& registry) {
  registry.add<UIControl>("UIControl");
  registry.add<AccelerationIndicator>("AccelerationIndicator");
  registry.add<Buttons_Br_Acc>("Buttons_Br_Acc");
  registry.add<TiltTuto>("TiltTuto");
}

}  // namespace lr
