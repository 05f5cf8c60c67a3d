// Purchases through the pop-up: cars, paints, wheel sets and upgrades, confirmed and cancelled.
#include <gtest/gtest.h>

#include "../menus/menu_test_support.h"
#include "menus/vorn_menu_controller.h"

using lr::buyPopUP;
using lr::carSelection;
using lrtest::MenuWorld;

namespace {

// Common ground for the purchases. A request opens the pop-up, or the free cash panel when the
// coins fall short, and the pop-up's answer either carries out the pending transaction or drops
// it.
class Purchase : public ::testing::Test {
 protected:
  // The coins are set once the scene has started and before the garage opens, so the garage shows
  // the test's balance from the start.
  void openWith(int coins) {
    m.start("menu_panel_form");
    m.setCoins(coins);
    m.openGarage();
    ASSERT_TRUE(m.shown("CarSelection"));
  }
  // Goes forwards only and does nothing if the car is already reached. The car must exist in the
  // fixture, since reaching it is what ends the loop.
  void browseTo(int car) {
    while (carSelection::carIndex < car) {
      m.tap("next");
      m.waitForTurntable();
    }
  }
  MenuWorld m;
};

TEST_F(Purchase, BuyingCarOneWithTwelveThousandCoins) {
  openWith(12000);
  browseTo(1);
  m.tap("buycar");
  ASSERT_TRUE(m.shown("PopUp"));
  EXPECT_FALSE(m.shown("CarSelection"));
  // The pop-up writes the plain number with a space on either side, unlike the price tag, which
  // groups the thousands.
  EXPECT_EQ(m.uiText("PopUpCost"), " 10000 $ ?");
  EXPECT_FALSE(carSelection::canRenderGUI);
  m.tap("YES");
  EXPECT_EQ(m.storedInt("iscar1Purchased"), 1);
  EXPECT_EQ(m.coins(), 2000);
  EXPECT_EQ(m.uiText("CoinsText"), "2000");
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_TRUE(m.shown("CarSelection"));
  EXPECT_TRUE(carSelection::canRenderGUI);
  // The buttons are checked a frame after the purchase, which gives the garage time to refresh
  // them for a car that is now owned.
  m.frame();
  EXPECT_TRUE(m.shown("play"));
  EXPECT_FALSE(m.shown("buycar"));
  EXPECT_TRUE(m.shown("wheels"));
  for (const char* b : {"upgradeSpeed", "upgradeHandling", "upgradeBrakes"}) EXPECT_TRUE(m.shown(b)) << b;
  // Nothing may stay pending, or a later confirmation could act on this purchase again.
  EXPECT_TRUE(buyPopUP::transactionType.empty());
  EXPECT_EQ(buyPopUP::transactionCost, 0);
}

TEST_F(Purchase, NotEnoughCoinsForACarOpensTheFreeCashPanelAndStoresNothing) {
  // One coin short of car 1's price of 10000.
  openWith(9999);
  browseTo(1);
  // Copies, taken after browsing because browsing itself stores the selected car. Any difference
  // later must come from the refused purchase.
  const auto ints = m.profile().ints();
  const auto texts = m.profile().texts();
  m.tap("buycar");
  EXPECT_TRUE(m.shown("InAppMenu"));
  EXPECT_FALSE(m.shown("CarSelection"));
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_EQ(m.profile().ints(), ints);
  EXPECT_EQ(m.profile().texts(), texts);
  EXPECT_TRUE(buyPopUP::transactionType.empty());
}

TEST_F(Purchase, CarZeroCannotBeBought) {
  openWith(50000);
  // Called directly because the buy button is hidden for car 0. The 50000 coins make sure that the
  // refusal is not about money.
  carSelection::Static->purchasecars();
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_TRUE(m.shown("CarSelection"));
  EXPECT_EQ(m.coins(), 50000);
}

TEST_F(Purchase, UpgradingSpeedUntilItsControlHides) {
  openWith(20000);
  // Prices follow the current stat: 25 costs 1500, 30 costs 2000 and 35 costs 2500. Each purchase
  // adds 5, so the next one is dearer, and the third reaches the limit that hides the control.
  const int prices[] = {1500, 2000, 2500};
  int coins = 20000;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(m.shown("upgradeSpeed")) << i;
    m.tap("upgradeSpeed");
    ASSERT_TRUE(m.shown("PopUp"));
    EXPECT_EQ(m.uiText("PopUpCost"), " " + std::to_string(prices[i]) + " $ ?");
    m.tap("YES");
    coins -= prices[i];
    EXPECT_EQ(m.storedInt("car0Speed"), 25 + 5 * (i + 1));
    EXPECT_EQ(m.storedInt("car0UpgradedSpeed"), i + 1);
    EXPECT_EQ(m.coins(), coins);
    EXPECT_EQ(m.uiText("SpeedText"), "Speed: " + std::to_string(25 + 5 * (i + 1)) + "%");
  }
  EXPECT_FALSE(m.shown("upgradeSpeed"));
  EXPECT_TRUE(m.shown("upgradeHandling"));
  EXPECT_TRUE(m.logged("info", "PURCHASED UPGRADE"));
}

TEST_F(Purchase, HandlingAndBrakesUpgradesCostTheirOwnPrices) {
  // Enough for handling at 20 (1000) and brakes at 15 (500), leaving 100. Brakes then stand at 20
  // and the next step costs 1000, so the third request is refused.
  openWith(1600);
  m.tap("upgradeHandling");
  EXPECT_EQ(m.uiText("PopUpCost"), " 1000 $ ?");
  m.tap("YES");
  EXPECT_EQ(m.storedInt("car0Handling"), 25);
  EXPECT_EQ(m.storedInt("car0UpgradedHandling"), 1);
  m.tap("upgradeBrakes");
  EXPECT_EQ(m.uiText("PopUpCost"), " 500 $ ?");
  m.tap("YES");
  EXPECT_EQ(m.storedInt("car0Brakes"), 20);
  EXPECT_EQ(m.coins(), 100);
  m.tap("upgradeBrakes");  // 20 costs 1000: not enough
  EXPECT_TRUE(m.shown("InAppMenu"));
  EXPECT_FALSE(m.shown("CarSelection"));
  EXPECT_FALSE(m.shown("PopUp"));
}

TEST_F(Purchase, CancelRestoresExactlyTheObjectsShownBeforeAndChangesNothing) {
  openWith(5000);
  m.need("GarageUI").setActive(false);  // hidden before the pop-up opens: stays hidden
  const auto ints = m.profile().ints();
  const auto texts = m.profile().texts();
  m.tap("upgradeSpeed");
  ASSERT_TRUE(m.shown("PopUp"));
  // The object's own flag is read because it tells what the pop-up switched off itself. Cancelling
  // has to bring back just those objects: GarageButtons returns, while GarageUI stays off.
  EXPECT_FALSE(m.need("GarageButtons").activeSelf());
  m.tap("NO");
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_TRUE(m.need("GarageButtons").activeSelf());
  EXPECT_FALSE(m.need("GarageUI").activeSelf());
  EXPECT_TRUE(m.shown("CarSelection"));
  EXPECT_EQ(m.profile().ints(), ints);
  EXPECT_EQ(m.profile().texts(), texts);
  EXPECT_TRUE(buyPopUP::transactionType.empty());
  EXPECT_TRUE(carSelection::canRenderGUI);
}

TEST_F(Purchase, APaintNotOwnedIsBoughtAndShownOnTheModel) {
  openWith(2500);
  m.tap("paint");
  m.settle();
  ASSERT_TRUE(m.shown("PaintPanel"));
  for (const char* c : {"Red", "Yellow", "Purple", "Green", "Black", "White", "Pink", "Blue"})
    EXPECT_TRUE(m.shown(std::string("paintPriceTag") + c)) << c;
  m.tap("colorOrange");  // owned: free
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_EQ(m.storedText("Car0Color"), "Ant_Orange");
  m.tap("colorRed");
  ASSERT_TRUE(m.shown("PopUp"));
  EXPECT_EQ(m.uiText("PopUpCost"), " 2000 $ ?");
  m.tap("YES");
  EXPECT_EQ(m.storedInt("AntColors/Ant_Red"), 1);
  EXPECT_EQ(m.storedText("Car0Color"), "Ant_Red");
  EXPECT_EQ(m.paintOfCar("Ant"), "Ant_Red");
  // 2500 - 2000 = 500, which also confirms that choosing the owned orange before cost nothing.
  EXPECT_EQ(m.coins(), 500);
  EXPECT_FALSE(m.shown("paintPriceTagRed"));
  EXPECT_TRUE(m.shown("paintPriceTagBlue"));
  // Another car still has to buy red.
  EXPECT_EQ(m.storedInt("BeeColors/Bee_Red"), 0);
}

TEST_F(Purchase, APaintCostingMoreThanTheCoinsOpensTheFreeCashPanel) {
  // Red costs 2000, as in the test above, so 1500 is not enough.
  openWith(1500);
  m.tap("paint");
  m.settle();
  m.tap("colorRed");
  EXPECT_TRUE(m.shown("InAppMenu"));
  EXPECT_FALSE(m.shown("CarSelection"));
  EXPECT_EQ(m.storedInt("AntColors/Ant_Red"), 0);
}

TEST_F(Purchase, AWheelSetIsBoughtAndFittedInPlaceOfTheOldOne) {
  openWith(2000);
  // An ObjectRef tests false once its object is destroyed, so this one can show later whether the
  // old set was really removed.
  lr::ObjectRef old = lr::menuCarWheels::eachCarCurrentWheels[0];
  ASSERT_TRUE(old);
  m.tap("wheels");
  m.settle();
  ASSERT_TRUE(m.shown("WheelsPanel"));
  EXPECT_FALSE(m.shown("wheelPriceTag_WS_2"));
  EXPECT_TRUE(m.shown("wheelPriceTag_WS_3"));
  m.tap("button_WS_3");
  ASSERT_TRUE(m.shown("PopUp"));
  EXPECT_EQ(m.uiText("PopUpCost"), " 2000 $ ?");
  m.tap("YES");
  // Let a frame pass before looking at the wheel objects, so that the removal of the old set can
  // take effect.
  m.frame();
  EXPECT_EQ(m.storedInt("Ant_WS_3"), 1);
  EXPECT_EQ(m.storedText("car0Wheels"), "Ant_WS_3");
  EXPECT_EQ(m.coins(), 0);
  EXPECT_FALSE(old) << "the old set is gone";
  auto wheels = m.wheelsOn("Ant");
  // Exactly one set: the new wheels must replace the old ones, not be added on top of them.
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0]->name(), "Ant_WS_3(Clone)");
  EXPECT_EQ(lr::menuCarWheels::eachCarCurrentWheels[0].get(), wheels[0]);
  // The holders turn to -100 degrees; the chosen button is the large one.
  EXPECT_NEAR(wheels[0]->transform().find("FrontWheelsParent")->eulerAngles().y, 260, 0.01);
  for (int k = 1; k <= 6; ++k) {
    const float scale = m.need("button_WS_" + std::to_string(k)).transform().localScale().x;
    EXPECT_FLOAT_EQ(scale, k == 3 ? 3.0f : 2.5f) << k;
  }
  EXPECT_FALSE(m.shown("wheelPriceTag_WS_3"));
  // Set 1 is always free.
  m.settle();  // the panel slides in again as the garage comes back
  m.tap("button_WS_1");
  // The balance is 0 by now, so set 1 must be fitted without any purchase.
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_EQ(m.storedText("car0Wheels"), "Ant_WS_1");
}

TEST_F(Purchase, AWheelSetThatCannotBeLoadedKeepsTheOldWheels) {
  openWith(0);
  // Ownership lets the tap go straight to fitting with 0 coins, so the failed load is what gets
  // tested.
  m.profile().setInt("Ant_WS_4", 1);  // owned, but the fixture has no such set
  lr::ObjectRef old = lr::menuCarWheels::eachCarCurrentWheels[0];
  m.tap("wheels");
  m.settle();
  m.tap("button_WS_4");
  m.frame();
  EXPECT_TRUE(m.logged("error", "CarWheelsMenu/Ant/Ant_WS_4"));
  // After a failed load the old object, the static reference to it and the stored name must still
  // agree, and the car must not be left without wheels.
  EXPECT_TRUE(old);
  EXPECT_EQ(lr::menuCarWheels::eachCarCurrentWheels[0], old);
  EXPECT_EQ(m.storedText("car0Wheels"), "Ant_WS_2");
  EXPECT_EQ(m.wheelsOn("Ant").size(), 1u);
}

TEST_F(Purchase, OnlyOnePanelIsOpenAfterTheTabButtons) {
  openWith(0);
  m.tap("paint");
  m.settle();
  // Opening one panel has to close the other. A second tap on the tab of the open panel, further
  // down, closes that one too.
  m.tap("wheels");
  m.settle();
  EXPECT_TRUE(m.shown("WheelsPanel"));
  EXPECT_FALSE(m.shown("PaintPanel"));
  // The tab colours must follow the panels: green for the open one, black for the closed one.
  EXPECT_EQ(m.component<lr::UIText>("WheelsTab").color, (lr::Color32{115, 201, 0, 255}.toColor()));
  EXPECT_EQ(m.component<lr::UIText>("PaintTab").color, (lr::Color32{0, 0, 0, 255}.toColor()));
  m.tap("wheels");
  m.settle();
  EXPECT_FALSE(m.shown("WheelsPanel"));
}

TEST_F(Purchase, TheUiUpgradeButtonsCheckTheNameTheCapAndTheCoins) {
  openWith(100000);
  auto& controller = m.component<lr::VornMenuController>("MenuController");
  // The large balance keeps money from being the reason for the refusals that follow. 95 is the
  // lowest value past the limit.
  m.profile().setInt("car0Speed", 95);
  controller.BuyModificationIncreament("Speed");
  EXPECT_FALSE(m.shown("PopUp")) << "a stat above 94 is not upgraded";
  controller.BuyModificationIncreament("speed");
  EXPECT_FALSE(m.shown("PopUp")) << "the name is matched exactly";
  // Handling at 20 costs 1000, so 100 coins are too few, while the 1000 set further down are just
  // enough.
  m.setCoins(100);
  controller.BuyModificationIncreament("Handling");
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_FALSE(m.shown("InAppMenu")) << "the panel form does nothing when the coins do not suffice";
  m.setCoins(1000);
  controller.BuyModificationIncreament("Handling");
  m.frame();
  ASSERT_TRUE(m.shown("PopUp"));
  EXPECT_EQ(buyPopUP::upgradeName, "Handling");
  // Confirms through the controller, not with a tap on YES. Handling goes from 20 to 25 and the
  // balance to 0, as after a confirmed tap.
  controller.ThisTransactionConfirmed();
  EXPECT_EQ(m.storedInt("car0Handling"), 25);
  EXPECT_EQ(m.coins(), 0);
}

TEST_F(Purchase, AConfirmationWithNothingPendingOnlyRestoresTheGarage) {
  openWith(700);
  const auto ints = m.profile().ints();
  // The pop-up is switched on by hand, so no purchase has been requested when the confirmation
  // arrives.
  m.need("PopUp").setActive(true);
  m.frame();
  buyPopUP::instance->ConfirmThisTransaction();
  EXPECT_EQ(m.profile().ints(), ints);
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_TRUE(m.shown("CarSelection"));
}

}  // namespace
