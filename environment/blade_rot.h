// Spins its object about its own forward axis (wind-turbine blades, fans).
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class BladeRot : public Component {
 public:
  float Speed = 0;  // degrees per second

  void onUpdate() override;
  static void reflect(Reflect<BladeRot>& r);
};

}  // namespace lr
