// The closing of a video panel: "GoBack" starts the panel's "earn" animation and hides the panel
// half a second later. Each time it is shown, its video button is shown too.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
class Animator;

class CustomAnim : public Component {
 public:
  ObjectRef parnetObj;  // the panel to close
  ObjectRef vidBtn;     // the video button
  Ref<Animator> anim;   // the object's own animator, fetched at first activation

  void onStart() override;
  void onEnable() override;
  void GoBack();

  static void reflect(Reflect<CustomAnim>& r);
};

}  // namespace lr
