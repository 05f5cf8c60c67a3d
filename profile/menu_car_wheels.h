// The wheel registry of the showroom: which wheel-set object is on which car model. Slot N holds
// the wheel set attached to car N's model in the menu scene, or nothing. A slot can still name an
// object of an earlier scene load that is gone; such a handle reads as empty.
#pragma once

#include <array>

#include "platform/object.h"
#include "profile/profile_keys.h"

namespace lr {

template <class T>
class Reflect;

class menuCarWheels : public Component {
 public:
  static std::array<ObjectRef, profile::kConfigurableCars> eachCarCurrentWheels;

  // The slot of a car index, or nullptr for an index outside the registry.
  static ObjectRef* slot(int carIndex);

  static void reflect(Reflect<menuCarWheels>& r);
};

}  // namespace lr
