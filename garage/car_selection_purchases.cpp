// The garage side of purchases: buying the shown car and opening an upgrade of one of its stats.
// Both test the wallet's balance first and record the pending transaction, with the car it is
// for, in buyPopUP. Nothing is sold while the turntable is switching cars or a pop-up is open.
#include "garage/buy_pop_up.h"
#include "garage/car_prices.h"
#include "garage/car_selection.h"
#include "menu_kit/menu_helpers.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "profile/profile_keys.h"
#include "profile/vorn_total_coins.h"

namespace lr {

void carSelection::purchasecars() {
  if (!isShownCarSettled()) return;
  const auto price = prices::carPrice(carIndex);
  if (!price) return;
  if (VornTotalCoins::balance(services()) < *price) {
    menu::setShown(CarSelectionMenu, false);
    menu::setShown(InAPPMenu, true);
  } else {
    buyPopUP::open(buyPopUpObj, buyPopUP::CarTransaction, *price, carIndex, carTransformName);
  }
  gameObject().setActive(false);
}

void carSelection::openUpgrade(const std::string& statName) {
  if (!isShownCarSettled() || !isShownCarOwned()) return;
  const int stat = services().store().getInt(profile::carKey(carIndex, statName), 15);
  const int price = prices::upgradePrice(statName, stat).value_or(0);
  if (VornTotalCoins::balance(services()) < price) {
    showInAppMenu();
    return;
  }
  buyPopUP::upgradeName = statName;
  buyPopUP::open(buyPopUpObj, buyPopUP::UpgradeTransaction, price, carIndex, carTransformName);
}

void carSelection::SpeedIncreamentModification(const std::string& ModifierName) {
  if (ModifierName != "Speed" && ModifierName != "Handling" && ModifierName != "Brakes") return;
  if (!isShownCarSettled() || !isShownCarOwned()) return;
  const int stat = services().store().getInt(profile::carKey(carIndex, ModifierName), 15);
  services().log().info(std::to_string(stat));
  if (stat > 94) return;
  const int price = prices::upgradePrice(ModifierName, stat).value_or(0);
  if (VornTotalCoins::balance(services()) < price) return;
  buyPopUP::upgradeName = ModifierName;
  buyPopUP::open(buyPopUpObj, buyPopUP::UpgradeTransaction, price, carIndex, carTransformName);
}

}  // namespace lr
