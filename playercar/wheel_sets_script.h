// The holder on every wheel-set object: references to its wheels and steering holders. It has no
// behaviour of its own; the player car reads it when it fits the set.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class wheelSetsScript : public Component {
 public:
  ObjectRef LeftFrontWheel;  // spinning front wheels
  ObjectRef RightFrontWheel;
  ObjectRef LeftFrontWheelParent;  // their steering holders
  ObjectRef RightFrontWheelParent;
  ObjectRef LeftBackWheel;  // spinning rear wheels
  ObjectRef RightBackWheel;
  ObjectRef WheelsBack;  // optional single object for both rear wheels

  static void reflect(Reflect<wheelSetsScript>& r);
};

}  // namespace lr
