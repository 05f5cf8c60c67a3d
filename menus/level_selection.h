// The level menu of the menu scene (3D buttons): "highway", "city", "desert" and "japan" store the
// level's scene name in levelName and show the loading panel, which loads it; "back" returns to
// the garage; "dayLight" and "Sunny" only animate.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "menu_kit/menu_helpers.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace lr {

template <class T>
class Reflect;
class Camera;
class Renderer;
struct Texture;

class levelSelection : public Component {
 public:
  // Scene name of the level chosen last; empty until a choice. Read by LoadingSpin.
  static std::string levelName;

  std::vector<Ref<Renderer>> buttonRenders;             // the first is the back button's
  std::vector<std::shared_ptr<Texture>> buttonTexture;  // 0 normal, 1 pressed back button
  RaycastHit hit;
  Ref<Camera> uiCamera;
  ObjectRef carSelection;  // the garage panel, shown again by "back"
  ObjectRef LadingSpin;    // the loading panel

  // The road level of a level button's object name, or an empty view when the name is no level.
  static std::string_view sceneOfButton(std::string_view buttonName);

  void onEnable() override;
  void onUpdate() override;
  static void reflect(Reflect<levelSelection>& r);

 private:
  void press(Vec2 screenPosition);
  void release(Vec2 screenPosition);
  menu::FreshPanelGate fresh_;
};

}  // namespace lr
