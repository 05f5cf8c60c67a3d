// Spins its object about its own forward axis (wind-turbine blades, fans).
#pragma once

#include <cstdint>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class BladeRot : public Component {
 public:
  float Speed = 0;  // degrees per second

  void onUpdate() override;
  static void reflect(Reflect<BladeRot>& r);

 private:
  // The turn about the forward axis by `degrees` (the bits of the angle decide, so +0 and -0 stay
  // apart), remembered for the frame lengths that come back.
  const Quat& turnFor(float degrees);
  struct Turn {
    bool known = false;
    std::uint32_t degreesBits = 0;
    Quat rotation{};
  };
  Turn turns_[2];
  int next_ = 0;
};

}  // namespace lr
