/*
 * Polls the Back key and reads the current place in the menu from the panels' own active flags,
 * keeping no state itself. One release moves one step.
 */
#include "menus/menu_back_buton_handler.h"

#include "garage/car_selection.h"
#include "menu_kit/menu_helpers.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/services.h"

namespace lr {

void MenuBackButonHandler::onStart() {
  services().log().info("MenuBackButonHandler on " + gameObject().name());
}

void MenuBackButonHandler::onUpdate() {
  if (!services().input().getKeyUp(Key::Escape) || menu::isShown(buyPopUpObj)) return;
  // Tested first and joined by else: two separate tests in the other order would let one release
  // pass from the level panel through the garage to the main panel.
  if (menu::isShown(carSelectObj)) {
    menu::setShown(menuObj, true);
    menu::setShown(carSelectObj, false);
  } else if (menu::isShown(levelSelectObj)) {
    menu::setShown(carSelectObj, true);
    carSelection::canRenderGUI = true;
    menu::setShown(levelSelectObj, false);
  }
}

void MenuBackButonHandler::reflect(Reflect<MenuBackButonHandler>& r) {
  r.field("buyPopUpObj", &MenuBackButonHandler::buyPopUpObj)
      .field("menuObj", &MenuBackButonHandler::menuObj)
      .field("levelSelectObj", &MenuBackButonHandler::levelSelectObj)
      .field("carSelectObj", &MenuBackButonHandler::carSelectObj);
}

}  // namespace lr
