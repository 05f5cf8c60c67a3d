// Swings its object's heading back and forth between 0 and `Degrees`, `Speed` times per second,
// on the game clock (flags, signs, swaying lanterns).
#pragma once

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class DirRot : public Component {
 public:
  float Degrees = 0;  // swing amplitude
  float Speed = 0;    // swings per second
  float TimeS = 0;    // 0..1, where in the swing the object is
  Vec3 Initial{};
  Vec3 Final{};

  void onUpdate() override;
  static void reflect(Reflect<DirRot>& r);
};

}  // namespace lr
