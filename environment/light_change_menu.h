// Eases the size of one menu object between about 1 and 2 on its first two axes, holding the
// third at 2. Only `x` is used; `y` and `z` are kept for the scene data.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class LightChangeMenu : public Component {
 public:
  float x = 1;
  float y = 1;
  float z = 2;

  void onPhysicsStep() override;
  static void reflect(Reflect<LightChangeMenu>& r);
};

}  // namespace lr
