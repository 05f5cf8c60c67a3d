// A keyboard-driven brake light: the brake keys switch the "_Metallic" parameter of the target's
// material (0 lit, 1 off).
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class TailLight : public Component {
 public:
  ObjectRef Target;  // the object whose renderer's material is switched

  void onUpdate() override;
  static void reflect(Reflect<TailLight>& r);
};

}  // namespace lr
