// The splash screen, the first scene of the build: the logo fades in, and "MainMenu" loads after
// 2 seconds, or at once while the screen is touched. Back quits.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class SpalshScreen : public Component {
 public:
  ObjectRef logo;  // faded to full opacity over 1 s

  void onStart() override;
  void onUpdate() override;
  void loadMenuLevel();

  static void reflect(Reflect<SpalshScreen>& r);
};

}  // namespace lr
