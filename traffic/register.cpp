/*
 * Adds the traffic components to the given registry, each under a string equal to its class name.
 */
#include "content/game_registry.h"
#include "platform/reflect.h"
#include "traffic/destroyer.h"
#include "traffic/traffic_car.h"
#include "traffic/traffic_height_corrector.h"

namespace lr {

void registerTrafficComponents(ComponentRegistry& registry) {
  registry.add<trafficCar>("trafficCar");
  registry.add<TrafficHeightCorrector>("TrafficHeightCorrector");
  registry.add<Destroyer>("Destroyer");
}

}  // namespace lr
