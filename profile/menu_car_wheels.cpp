/*
 * Holds the one array of wheel handles shared by all callers and gives out bounds-checked pointers
 * into it, through which callers read and replace entries.
 */
#include "profile/menu_car_wheels.h"

#include "platform/reflect.h"

namespace lr {

std::array<ObjectRef, profile::kConfigurableCars> menuCarWheels::eachCarCurrentWheels{};

ObjectRef* menuCarWheels::slot(int carIndex) {
  if (carIndex < 0 || carIndex >= static_cast<int>(eachCarCurrentWheels.size())) return nullptr;
  return &eachCarCurrentWheels[static_cast<std::size_t>(carIndex)];
}

void menuCarWheels::reflect(Reflect<menuCarWheels>&) {}

}  // namespace lr
