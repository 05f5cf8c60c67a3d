// The capture key: each press of G asks for a 640 x 1136 window and saves a numbered screenshot
// "ScreenShot-<width>X<height>-<n>.png" in the user's data folder; the counter n is the profile
// key "number", so numbering goes on across launches.
#pragma once

#include <string>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class takeScreenShot : public Component {
 public:
  std::string resolution;  // the last size text, "640X1136"

  void onUpdate() override;
  static void reflect(Reflect<takeScreenShot>& r);
};

}  // namespace lr
