// The car chosen in the garage, as the road levels and the sound see it. The garage
// (garage/car_selection.cpp) is the only writer; the game's code names these
// carSelection::carIndex and carSelection::carTransformName, which refer to these.
#pragma once

#include <string>

namespace lr {

struct SelectionState {
  static inline int carIndex = 0;              // the chosen car, its position in the garage line-up
  static inline std::string carTransformName;  // the object name of the chosen car's model
};

}  // namespace lr
