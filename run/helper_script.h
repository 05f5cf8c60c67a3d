// Holder of the crash counter: the number of crashes since the main menu last started. The player
// car's crash adds 1 and the main menu sets it back to 0.
#pragma once

#include "platform/object.h"
#include "shared/run_state.h"

namespace lr {

template <class T>
class Reflect;

class HelperScript : public Component {
 public:
  static inline int& deathCount = RunState::deathCount;  // shared/run_state.h
  static void reflect(Reflect<HelperScript>& r);
};

}  // namespace lr
