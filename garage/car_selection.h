// The garage: one car of the line-up on the showroom platform with its stats, price or play
// button, the paint and wheel panels and the upgrade controls. It owns which car is shown
// (carIndex, read by the road run for its car, stats and paint), turns taps on the garage's 3D
// buttons into actions by the buttons' object names, and starts the purchases of buyPopUP.
#pragma once

#include <string>
#include <vector>

#include "menu_kit/menu_helpers.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "shared/selection_state.h"

namespace lr {

template <class T>
class Reflect;
class Camera;
class Renderer;
class UIText;
struct Texture;

class carSelection : public Component {
 public:
  // The component of the current menu scene: set at creation (instance) and at first activation
  // (Static). Both may refer to a component of an earlier scene; test before use.
  static Ref<carSelection> instance;
  static Ref<carSelection> Static;
  // Car index N of the shown car (0..5 for the shipped line-up). Read by the road run.
  static inline int& carIndex = SelectionState::carIndex;  // shared/selection_state.h
  // Object name of the shown car's model ("Classic", ...). Read by the run and the sound controller.
  static inline std::string& carTransformName = SelectionState::carTransformName;
  // Wheel set name of the shown car ("Classic_WS_2"), working value of the wheel change.
  static std::string wheelSetName;
  // False while the purchase pop-up is open.
  static bool canRenderGUI;

  // ---- scene fields ----
  std::vector<ObjectRef> carMeshObjs;  // car models in car-index order; object name = car name
  ObjectRef carPlatform;               // the turntable platform; its world height gates browsing
  ObjectRef selectedCarWheels;         // the wheel-set object on the shown car (not from data)
  Ref<UIText> carSpeedDisplayText;
  Ref<UIText> carHandlingDisplayText;
  Ref<UIText> carBrakesDisplayText;
  Ref<UIText> carPriceDisplayText;
  ObjectRef priceTag;
  ObjectRef buyButton;
  ObjectRef playButton;
  ObjectRef paintButton;
  ObjectRef wheelsButton;
  ObjectRef paintParent;
  ObjectRef wheelsParent;
  Ref<Renderer> paintParentRenderer;
  Ref<Renderer> wheelParentRenderer;
  Ref<UIText> paintParentText;
  Ref<UIText> wheelsParentText;
  std::vector<ObjectRef> upgradeCarButtons;
  ObjectRef upgradeSpeedButton;
  ObjectRef upgradeHandlingButton;
  ObjectRef upgradeBrakesButton;
  ObjectRef nextBtn;
  ObjectRef previousBtn;
  ObjectRef buyPopUpObj;
  ObjectRef InAPPMenu;
  ObjectRef CarSelectionMenu;
  ObjectRef loadingLevelObj;
  ObjectRef menuObj;
  Ref<Camera> uiCamera;
  std::vector<Ref<Renderer>> buttonRenders;             // 2..5: "play", "buycar", "back", "reset"
  std::vector<std::shared_ptr<Texture>> buttonTexture;  // 0 normal look, 1 pressed/selected look
  // Price tags of the paints (Orange has none) and of wheel sets 2..6 (set 1 has none).
  ObjectRef paintPriceTagRed, paintPriceTagYellow, paintPriceTagPurple, paintPriceTagGreen;
  ObjectRef paintPriceTagBlack, paintPriceTagWhite, paintPriceTagPink, paintPriceTagBlue;
  ObjectRef wheelPriceTag_WS_2, wheelPriceTag_WS_3, wheelPriceTag_WS_4, wheelPriceTag_WS_5,
      wheelPriceTag_WS_6;
  std::vector<ObjectRef> wheelButtons;  // "button_WS_1".."button_WS_6"
  RaycastHit hit;                       // the last hit of the pointer ray

  // ---- lifecycle ----
  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onUpdate() override;
  void onPhysicsStep() override;

  // ---- car selection ----
  void showcarINFO();
  void showNextcar();
  void showPreviouscar();
  void NextCarSelection();
  void PriousCarSelection();
  void PlayBtnHit();
  // True when the shown car is the one on the platform for good: no car switch is pending (the
  // platform is not sinking towards a switch) and no pop-up is open. Buying, upgrading, painting
  // and driving act only on a settled car.
  bool isShownCarSettled() const;
  // True when the shown car is settled and owned: the only car a run may start with.
  bool canPlayShownCar() const;

  // ---- purchases and upgrades ----
  void purchasecars();
  void SpeedIncreamentModification(const std::string& ModifierName);

  // ---- paint and wheels ----
  void UpdateCarColor(const std::string& colorName);
  // Fits a wheel set on the shown car and stores it. The new set is loaded first; when it
  // cannot be loaded the old wheels stay and an error names the resource. Returns whether the
  // new set was fitted.
  bool UpdateCarWheels(const std::string& newWheelSetName, const std::string& wheelButtonName);
  void ShowHidePaintPriceTags();
  void ShowHideWheelsPriceTags();
  void TogglePaintParent();
  void ToggleWheelParent();

  static void reflect(Reflect<carSelection>& r);

 private:
  void MouseDown(Vec2 screenPosition);
  void MouseUp(Vec2 screenPosition);
  void choosePaint(const std::string& colorName);
  void chooseWheels(int k);
  void openUpgrade(const std::string& statName);
  bool isShownCarOwned() const;
  GameObject* shownModel() const;
  void setButtonLooks(int lookIndex);
  void showInAppMenu();
  menu::FreshPanelGate fresh_;
};

}  // namespace lr
