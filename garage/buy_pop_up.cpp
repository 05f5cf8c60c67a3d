/*
 * Runs the garage's purchase confirmation: it shows a price, waits for a click on YES or NO, and
 * writes the bought item and its payment to the settings store. The pending purchase lives in
 * static fields that callers fill before the pop-up is shown, so one purchase can be pending at a
 * time. Showing the pop-up hides the garage objects after noting which were visible; either answer
 * brings those back, clears the purchase and closes the pop-up.
 */
#include "garage/buy_pop_up.h"

#include "core/format.h"
#include "garage/car_selection.h"
#include "garage/mouse_drag.h"
#include "menu_kit/menu_helpers.h"
#include "platform/datetime.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "profile/profile_keys.h"
#include "profile/vorn_total_coins.h"

namespace lr {

Ref<buyPopUP> buyPopUP::instance;
int buyPopUP::transactionCost = 0;
std::string buyPopUP::transactionType;
std::string buyPopUP::paintName;
std::string buyPopUP::wheelsName;
std::string buyPopUP::wheelButtonName;
std::string buyPopUP::upgradeName;
int buyPopUP::transactionCarIndex = 0;
std::string buyPopUP::transactionCarName;

// False before onCreate has set the instance, and also when a parent object is inactive.
bool buyPopUP::isOpen() {
  const buyPopUP* popUp = instance.get();
  return popUp && popUp->gameObject().activeInHierarchy();
}

// The fields are written before the object is shown because onEnable reads transactionCost for the
// price text. The paint, wheel or upgrade name is not a parameter: the caller sets the matching
// static itself before the player can confirm.
void buyPopUP::open(ObjectRef& popUpObject, std::string_view type, int cost, int carIndex,
                    const std::string& carName) {
  transactionType = std::string(type);
  transactionCost = cost;
  transactionCarIndex = carIndex;
  transactionCarName = carName;
  menu::setShown(popUpObject, true);
}

void buyPopUP::onCreate() { instance = this; }

void buyPopUP::onEnable() {
  fresh_.shown(services());
  carSelection::canRenderGUI = false;
  if (costText) costText->text = " " + FormatInt(transactionCost) + " $ ?";
  // Emptied on each showing so that entry i keeps describing object i; restoreGarageObjects relies
  // on the two lists sharing their index.
  carSelectMenuActiveOrNot.clear();
  for (const ObjectRef& o : carSelectMenuObjects) carSelectMenuActiveOrNot.push_back(menu::isShown(o));
  for (const ObjectRef& o : carSelectMenuObjects) menu::setShown(o, false);
}

void buyPopUP::onUpdate() {
  // A release that ends a drag is no click, and a release while the pop-up has just been shown is
  // ignored, so the click that opened it cannot also answer it.
  if (!services().input().getMouseButtonUp(0) || MouseDrag::isDrag || fresh_.justShown(services())) return;
  auto found = menu::buttonUnder(services(), uiCamera, services().input().mousePosition());
  if (!found) return;
  hit = *found;
  const std::string name(menu::hitName(hit));
  services().log().info(gameObject().name() + "    " + name);
  if (name == "YES") {
    menu::recordPress(services(), name);
    ConfirmThisTransaction();
  } else if (name == "NO") {
    menu::recordPress(services(), name);
    CancleThisTransaction();
  }
}

void buyPopUP::ConfirmThisTransaction() {
  carSelection* garage = carSelection::Static.get();
  SettingsStore& store = services().store();
  // The item, the car and the price are the ones the pop-up showed; the purchase and its payment
  // reach the profile together.
  const int car = transactionCarIndex;
  // A reference to the static, not a copy: ClearVariables empties it, so every use has to come
  // before that call.
  const std::string& carName = transactionCarName;
  // When the garage is showing this very car, paint and wheels go through the garage object;
  // otherwise the choice is only stored under the car's key.
  const bool carShown = garage && carSelection::carIndex == car && carSelection::carTransformName == carName;
  StoreBatch batch(store, transactionType.empty() ? std::string_view("confirmation") : transactionType);
  bool known = true;
  if (transactionType == CarTransaction) {
    store.setInt(profile::purchasedKey(car), 1);
    services().log().info("PURCHASED CAR");
  } else if (transactionType == PaintTransaction) {
    store.setInt(profile::paintOwnedKey(carName, paintName), 1);
    if (carShown)
      garage->UpdateCarColor(paintName);
    else
      store.setString(profile::colorKey(car), profile::paintValue(carName, paintName));
    services().log().info("PURCHASED PAINT");
  } else if (transactionType == WheelsTransaction) {
    store.setInt(carName + wheelsName, 1);
    if (carShown)
      garage->UpdateCarWheels(carName + wheelsName, wheelButtonName);
    else
      store.setString(profile::carKey(car, "Wheels"), carName + wheelsName);
    services().log().info("PURCHASED WHEELS");
  } else if (transactionType == UpgradeTransaction) {
    upgradeStat(car, upgradeName);
    services().log().info("PURCHASED UPGRADE");
  } else {
    known = false;
  }
  if (known) invoke("ShowRatePopup", 2);
  restoreGarageObjects();
  if (garage) garage->showcarINFO();
  // Must run before ClearVariables, which sets the cost to 0: with a price of 500, the reverse
  // order would take nothing.
  VornTotalCoins::takeCoins(services(), transactionCost);
  ClearVariables();
  close();
}

// Writes nothing to the store and takes no coins.
void buyPopUP::CancleThisTransaction() {
  restoreGarageObjects();
  ClearVariables();
  close();
}

// Upgrades the car currently selected in the garage, not the one the pop-up was opened for, and
// takes no payment.
void buyPopUP::UpdateCarStats(const std::string& attributeName) {
  StoreBatch batch(services().store(), UpgradeTransaction);
  upgradeStat(carSelection::carIndex, attributeName);
}

// Adds 5 to the stat and 1 to its upgrade counter. A Speed never stored before starts from 25, so
// the first upgrade stores 30 with counter 1 and the second 35 with counter 2; Handling and Brakes
// start from 15. An unknown name leaves statKey empty and stores nothing.
void buyPopUP::upgradeStat(int n, const std::string& attributeName) {
  std::string statKey, counterKey;
  int fallback = 15;
  if (attributeName == "Speed") {
    statKey = profile::carKey(n, "Speed");
    counterKey = profile::carKey(n, "UpgradedSpeed");
    fallback = 25;
  } else if (attributeName == "Handling") {
    statKey = profile::carKey(n, "Handling");
    counterKey = profile::carKey(n, "UpgradedHandling");
  } else if (attributeName == "Brakes") {
    statKey = profile::carKey(n, "Brakes");
    counterKey = profile::carKey(n, "UpgradedBrakes");
  }
  if (!statKey.empty()) {
    SettingsStore& store = services().store();
    // Saturating addition keeps a huge stored value at the integer limit instead of overflowing.
    store.setInt(statKey, SaturatingAdd(store.getInt(statKey, fallback), 5));
    store.setInt(counterKey, SaturatingAdd(store.getInt(counterKey, 0), 1));
  }
  if (carSelection* garage = carSelection::Static.get()) garage->showcarINFO();
}

void buyPopUP::ClearVariables() {
  transactionCost = 0;
  transactionType.clear();
  paintName.clear();
  wheelsName.clear();
  upgradeName.clear();
  transactionCarIndex = 0;
  transactionCarName.clear();
}

// A missing permission key counts as 1, so only a different stored value turns the check off. A
// stamp of at most one character counts as not set.
void buyPopUP::ShowRatePopup() {
  const SettingsStore& store = services().store();
  const std::string stamp = store.getString(profile::kRatePopupDateTime, "");
  if (store.getInt(profile::kCanShowRatePopup, 1) != 1 || stamp.size() <= 1) return;
  // The two keys are kept for a rate prompt; none is offered, so the check only reports.
  if (auto since = Clock::parse(stamp))
    services().log().info(
        "rate prompt: " + FormatInt(static_cast<std::int64_t>(since->hoursUntil(services().clock().now()))) +
        " hours since " + stamp);
  else
    services().log().warning("rate prompt: \"" + stamp + "\" in RatePopupDateTime is no date and time");
}

// Objects that were already hidden when the pop-up appeared stay hidden. The size check covers a
// record shorter than the object list, such as the empty one before the first onEnable.
void buyPopUP::restoreGarageObjects() {
  for (std::size_t i = 0; i < carSelectMenuObjects.size(); ++i)
    if (i < carSelectMenuActiveOrNot.size() && carSelectMenuActiveOrNot[i])
      menu::setShown(carSelectMenuObjects[i], true);
}

void buyPopUP::close() {
  menu::setShown(carSelectionMenu, true);
  gameObject().setActive(false);
  carSelection::canRenderGUI = true;
}

void buyPopUP::reflect(Reflect<buyPopUP>& r) {
  r.field("costText", &buyPopUP::costText)
      .field("carSelectionMenu", &buyPopUP::carSelectionMenu)
      .field("carSelectMenuObjects", &buyPopUP::carSelectMenuObjects)
      .field("uiCamera", &buyPopUP::uiCamera);
  r.method("ConfirmThisTransaction", &buyPopUP::ConfirmThisTransaction)
      .method("CancleThisTransaction", &buyPopUP::CancleThisTransaction)
      .method("UpdateCarStats", &buyPopUP::UpdateCarStats)
      .method("ClearVariables", &buyPopUP::ClearVariables)
      .method("ShowRatePopup", &buyPopUP::ShowRatePopup);
}

}  // namespace lr
