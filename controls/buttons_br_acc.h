// Touch pedals on a phone or tablet: the lower-left quarter of the screen is the brake, the
// lower-right quarter the accelerator. Does nothing on other devices.
#pragma once

#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
struct Texture;

class Buttons_Br_Acc : public Component {
 public:
  // Pixels, y measured down from the top edge; set when it starts.
  Rect bottomLeft{};   // brake
  Rect bottomRight{};  // accelerator
  // Set in the level: the pedal pictures and their two textures each (released, pressed).
  ObjectRef brakeRenderer;
  ObjectRef nitrousButtonRenderer;
  std::vector<std::shared_ptr<Texture>> brakeButtonTex;
  std::vector<std::shared_ptr<Texture>> nitrousButton;

  void onStart() override;
  void onUpdate() override;

  static void reflect(Reflect<Buttons_Br_Acc>& r);

 private:
  void releaseAccelerator();
  void releaseBrake();
};

}  // namespace lr
