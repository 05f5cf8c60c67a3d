// The menu scene's controller in the 3D-button form: the main panel's buttons ("Play", "more",
// "RateUs", "Quit") are scene objects with colliders, found by a ray from uiCamera. Its start-up
// shows the banner, keeps the screen awake and runs the same car set-up as the panel form. The
// Back key quits at once.
#pragma once

#include <memory>
#include <string>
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

class MainMenu : public Component {
 public:
  static ObjectRef selectedCarWheels;  // the wheel-set object the start-up created last

  Ref<Camera> uiCamera;
  std::vector<Ref<Renderer>> menuButtonRenders;
  std::vector<std::shared_ptr<Texture>> buttonTexture;  // the first is the buttons' normal look
  RaycastHit hit;
  ObjectRef carSelection;  // the garage panel shown by "Play"
  std::vector<ObjectRef> carMeshObj;
  int carIndex = 0;
  std::string wheelSetName;

  void onEnable() override;
  void onStart() override;
  void onUpdate() override;

  void SetupAllCarsForTheFirstTime();
  void SetUpSelectedWheels(int currentCarIndex);

  static void reflect(Reflect<MainMenu>& r);

 private:
  void hitTest(Vec2 screenPosition);
  menu::FreshPanelGate fresh_;
};

}  // namespace lr
