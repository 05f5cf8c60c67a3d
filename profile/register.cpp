/*
 * Adds the showroom's wheel registry and both wallet classes to the component registry, each under
 * its exact class name.
 */
#include "content/game_registry.h"
#include "platform/reflect.h"
#include "profile/menu_car_wheels.h"
#include "profile/total_coins.h"
#include "profile/vorn_total_coins.h"

namespace lr {

void registerProfileComponents(ComponentRegistry& registry) {
  registry.add<menuCarWheels>("menuCarWheels");
  registry.add<VornTotalCoins>("VornTotalCoins");
  registry.add<TotalCoins>("TotalCoins");
}

}  // namespace lr
