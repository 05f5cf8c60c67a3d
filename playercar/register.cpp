/*
 * Adds the four player-car component types to the registry, each under a string equal to its class
 * name, lower-case initials of wheelSetsScript and carCamera included.
 */
#include "content/game_registry.h"
#include "platform/reflect.h"
#include "playercar/car_camera.h"
#include "playercar/car_controller.h"
#include "playercar/tail_light.h"
#include "playercar/wheel_sets_script.h"

namespace lr {

void registerPlayerCarComponents(ComponentRegistry& registry) {
  registry.add<CarController>("CarController");
  registry.add<wheelSetsScript>("wheelSetsScript");
  registry.add<TailLight>("TailLight");
  registry.add<carCamera>("carCamera");
}

}  // namespace lr
