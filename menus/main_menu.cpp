/*
 * Runs the main panel: start-up work first, then polling of the pointer and the Back key on each
 * update. A pointer release outside a drag casts a ray from uiCamera, and the name of the object
 * hit picks the action. Car and wheel set-up is passed to menucars, with this component supplying
 * its car list and wheel-set name; the wheel object is kept in the static selectedCarWheels.
 */
#include "menus/main_menu.h"

#include "garage/mouse_drag.h"
#include "menu_kit/menu_helpers.h"
#include "menus/link_opener.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/services.h"
#include "profile/menu_car_set_up.h"
#include "run/helper_script.h"

namespace lr {

ObjectRef MainMenu::selectedCarWheels;

void MainMenu::onEnable() { fresh_.shown(services()); }

void MainMenu::onStart() {
  services().ads().showBanner();
  services().app().setKeepScreenAwake(true);
  // The count is static and outlives a scene, so it is reset here.
  HelperScript::deathCount = 0;
  menucars::runMenuStartUp(services(), carMeshObj, carIndex, wheelSetName, selectedCarWheels);
  services().log().info("MainMenu on " + gameObject().name());
}

void MainMenu::onUpdate() {
  Input& input = services().input();
  if (input.getMouseButtonUp(0) && !MouseDrag::isDrag && !fresh_.justShown(services()))
    hitTest(input.mousePosition());
  // MenuBackButonHandler can show this panel on the same Back release; without the gate, that one
  // key could also quit the app.
  if (input.getKeyUp(Key::Escape) && !fresh_.justShown(services())) services().app().quit();
  // Restores the normal look on each update without a held pointer, so a look set elsewhere lasts
  // only while pressing.
  if (!MouseDrag::isMousePressed) menu::setLooks(menuButtonRenders, buttonTexture, 0);
}

void MainMenu::hitTest(Vec2 screenPosition) {
  menu::setLooks(menuButtonRenders, buttonTexture, 0);
  auto found = menu::buttonUnder(services(), uiCamera, screenPosition);
  if (!found) return;
  hit = *found;
  const std::string name(menu::hitName(hit));
  if (name == "Play" || name == "more" || name == "RateUs" || name == "Quit")
    menu::recordPress(services(), name);
  if (name == "Play") {
    menu::setShown(carSelection, true);
    gameObject().setActive(false);
  } else if (name == "more") {
    menu::openLink(services(), "developerPageUrl");
  } else if (name == "RateUs") {
    menu::openLink(services(), "storePageUrl");
  } else if (name == "Quit") {
    services().app().quit();
  }
}

void MainMenu::SetupAllCarsForTheFirstTime() {
  menucars::setupAllCarsForTheFirstTime(services(), carMeshObj);
}

void MainMenu::SetUpSelectedWheels(int currentCarIndex) {
  // Replaces the static reference; the object it named before is not removed here.
  selectedCarWheels = menucars::setUpSelectedWheels(services(), carMeshObj, currentCarIndex, wheelSetName);
}

void MainMenu::reflect(Reflect<MainMenu>& r) {
  r.field("uiCamera", &MainMenu::uiCamera)
      .field("menuButtonRenders", &MainMenu::menuButtonRenders)
      .field("buttonTexture", &MainMenu::buttonTexture)
      .field("carSelection", &MainMenu::carSelection)
      .field("carMeshObj", &MainMenu::carMeshObj)
      .field("carIndex", &MainMenu::carIndex)
      .field("wheelSetName", &MainMenu::wheelSetName);
  r.method("SetupAllCarsForTheFirstTime", &MainMenu::SetupAllCarsForTheFirstTime)
      .method("SetUpSelectedWheels", &MainMenu::SetUpSelectedWheels);
}

}  // namespace lr
