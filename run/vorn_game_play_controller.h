// The level-flow commands of a road level, bound to the buttons of the results panel and the
// pause menu: load a scene by name, restart the level, resume from the pause menu.
#pragma once

#include <string>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class VornGamePlayController : public Component {
 public:
  // Requests the named scene and sets the time scale back to 1.
  void LoadLevel(const std::string& LevelName);
  // Requests the active scene again and sets the time scale back to 1.
  void RestartThisLevel();
  // Resumes through the control panel of the running level.
  void ResumeCall();

  static void reflect(Reflect<VornGamePlayController>& r);
};

}  // namespace lr
