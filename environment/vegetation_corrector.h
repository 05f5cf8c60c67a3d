// A scene-preparation tool for planted scenery: rescales the trees ("Tree" in the name) and small
// plants ("V" in the name, further divided by SmallCorrector) among its object's direct children
// and lifts each by 0.375 of its new height so that it stands on the ground. The running game
// never calls it.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class VegetationCorrector : public Component {
 public:
  float ScaleMultiplier = 1;
  float SmallCorrector = 1;
  float ObjectCount = 0;  // children visited so far
  bool AllowMerge = false;

  // Rescales and lifts the children as above; returns true.
  bool ExecuteCorrection();
  // Merging is done by the content tools; returns true.
  bool DoMerge();

  static void reflect(Reflect<VegetationCorrector>& r);
};

}  // namespace lr
