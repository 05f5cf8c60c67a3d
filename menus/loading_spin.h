// The loading panel shown by the level menu: 3 seconds after it first shows, the level named by
// levelSelection::levelName loads.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class LoadingSpin : public Component {
 public:
  static constexpr float kSecondsBeforeLoad = 3;
  void onStart() override;
  static void reflect(Reflect<LoadingSpin>& r);
};

}  // namespace lr
