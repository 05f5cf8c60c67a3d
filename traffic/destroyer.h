// Removes its object as soon as no camera renders it any more (traffic that has left the view).
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class Destroyer : public Component {
 public:
  void onInvisible() override;
  static void reflect(Reflect<Destroyer>& r);
};

}  // namespace lr
