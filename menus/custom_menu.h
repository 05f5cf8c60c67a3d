// A panel-button menu controller: the quit confirmation behind the Back key, the garage and
// ready panels, loading a level 2 seconds after the loading panel shows, and the two links.
#pragma once

#include <string>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class CustomMenu : public Component {
 public:
  ObjectRef LoadingPanel;
  ObjectRef ReadyPanel;
  ObjectRef QuitPanel;
  ObjectRef CarSelection;
  ObjectRef mainMenu;
  bool quitGame = false;  // the quit panel is open

  static constexpr float kSecondsBeforeLoad = 2;

  void onUpdate() override;

  void QuitFunc();
  void QuitYesFunc();
  void QuitNoFunc();
  void LoadLevel(const std::string& LevelName);
  void HideThisPanel();
  void CarSlctnhPnl();
  void OpenMoreUrlFunc(const std::string& urlm);
  void OpenRateUrlFunc(const std::string& urlr);

  static void reflect(Reflect<CustomMenu>& r);
};

}  // namespace lr
