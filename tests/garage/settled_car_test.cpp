// The garage charges for what it shows: a pop-up acts on the car it priced, the turntable stands
// still under an open pop-up, and play, buy and upgrade act only on a car settled on the platform
// (for play, an owned one). Taps come within a moment of "next" or "previous", as a quick player's
// do, or while a pop-up is open.
#include <gtest/gtest.h>

#include <functional>

#include "../menus/menu_test_support.h"
#include "garage/car_prices.h"
#include "menus/vorn_menu_controller.h"

using lr::buyPopUP;
using lr::carSelection;
using lr::ShowroomPlatformRotate;
using lrtest::MenuWorld;

namespace {

using IntMap = std::map<std::string, int, std::less<>>;

// Ownership, stats and upgrades of every car, and the coins: what a purchase may change.
IntMap coinsAndCars(MenuWorld& m) {
  IntMap out;
  for (const auto& [key, value] : m.profile().ints())
    if (key == "TotalCoins" || key.rfind("iscar", 0) == 0 ||
        (key.rfind("car", 0) == 0 && key != "selectedCarIndex") || key.find("Colors/") != std::string::npos ||
        key.find("_WS_") != std::string::npos)
      out[key] = value;
  return out;
}

// What happened to coins and cars between two snapshots is one whole, honest sale or nothing:
// the coins taken are the price of exactly what was added, on a car the player owns afterwards.
void expectHonestChange(const IntMap& before, const IntMap& after, const std::string& what) {
  const int paid = before.count("TotalCoins") ? before.at("TotalCoins") - after.at("TotalCoins") : 0;
  std::vector<std::string> changed;
  for (const auto& [key, value] : after)
    if (key != "TotalCoins" && (!before.count(key) || before.at(key) != value)) changed.push_back(key);
  if (changed.empty()) {
    EXPECT_EQ(paid, 0) << what << ": coins taken for nothing";
    return;
  }
  // A bought car: its flag alone, for its own price.
  for (int n = 1; n < 6; ++n)
    if (changed == std::vector<std::string>{"iscar" + std::to_string(n) + "Purchased"}) {
      EXPECT_EQ(paid, *lr::prices::carPrice(n)) << what << ": car " << n << " bought for another car's price";
      return;
    }
  // An upgrade: one stat and its counter, on an owned car, for the price of the stat it had.
  for (int n = 0; n < 6; ++n)
    for (const char* stat : {"Speed", "Handling", "Brakes"}) {
      const std::string car = "car" + std::to_string(n);
      const std::string statKey = car + stat, counter = car + "Upgraded" + stat;
      std::vector<std::string> expected{statKey, counter};
      std::sort(expected.begin(), expected.end());
      std::vector<std::string> sorted = changed;
      std::sort(sorted.begin(), sorted.end());
      if (sorted != expected) continue;
      const std::string flag = "iscar" + std::to_string(n) + "Purchased";
      const bool owned = n == 0 || (after.count(flag) && after.at(flag) == 1);
      EXPECT_TRUE(owned) << what << ": upgraded car " << n << ", which the player does not own";
      EXPECT_EQ(paid, *lr::prices::upgradePrice(stat, before.at(statKey))) << what << ": " << statKey;
      return;
    }
  ADD_FAILURE() << what << ": an unexpected change of " << changed.size() << " key(s), first " << changed[0];
}

class SettledCar : public ::testing::Test {
 protected:
  void openWith(int coins) {
    m.start("menu_panel_form");
    m.setCoins(coins);
    m.openGarage();
    ASSERT_TRUE(m.shown("CarSelection"));
  }
  void browseTo(int car) {
    while (carSelection::carIndex < car) {
      m.tap("next");
      m.waitForTurntable();
    }
  }
  // Taps, runs the turntable to rest, and answers YES to a pop-up that is open.
  void finishWithYes() {
    for (int i = 0;
         i < 600 && !m.shown("PopUp") && (ShowroomPlatformRotate::goDown || ShowroomPlatformRotate::ComeUp);
         ++i)
      m.frame();
    if (m.shown("PopUp")) {
      m.seconds(3);  // the player reads the pop-up; the turntable must not switch cars under it
      m.tap("YES");
    }
    m.waitForTurntable();
  }
  MenuWorld m;
};

// Reproductions: "next" or "previous" and a purchase within a moment, then YES.
struct QuickTap {
  const char* what;
  int startCar;
  std::vector<int> owned;  // cars owned besides car 0
  const char* browse;      // "next" or "previous"
  const char* action;      // the tap that follows at once
};

class QuickTapAfterBrowsing : public SettledCar, public ::testing::WithParamInterface<QuickTap> {};

TEST_P(QuickTapAfterBrowsing, ChargesOnlyForWhatTheShownCarGets) {
  const QuickTap& c = GetParam();
  openWith(200000);
  for (int n : c.owned) m.profile().setInt("iscar" + std::to_string(n) + "Purchased", 1);
  browseTo(c.startCar);
  const IntMap before = coinsAndCars(m);
  m.tap(c.browse);
  ASSERT_TRUE(ShowroomPlatformRotate::goDown);
  m.tap(c.action);
  finishWithYes();
  expectHonestChange(before, coinsAndCars(m), c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Garage, QuickTapAfterBrowsing,
    ::testing::Values(
        QuickTap{"buy car 3 while next turns to car 4", 3, {}, "next", "buycar"},
        QuickTap{"buy car 4 while previous turns to owned car 3", 4, {3}, "previous", "buycar"},
        QuickTap{"upgrade car 0 while next turns to car 1", 0, {}, "next", "upgradeSpeed"},
        QuickTap{"upgrade handling of car 0 while next turns to car 1", 0, {}, "next", "upgradeHandling"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(SettledCar, PlayRightAfterNextDoesNotDriveTheCarThatIsNotOwned) {
  openWith(0);
  m.tap("next");
  ASSERT_TRUE(ShowroomPlatformRotate::goDown);
  m.tap("play");
  m.waitForTurntable();
  // Either the level choice is not shown, or the car it would drive is owned.
  const bool drives = m.shown("LevelPanel");
  if (drives) {
    EXPECT_TRUE(carSelection::carIndex == 0 ||
                m.storedInt("iscar" + std::to_string(carSelection::carIndex) + "Purchased") == 1)
        << "a run would start with car " << carSelection::carIndex << ", which is not owned";
  }
  EXPECT_FALSE(drives) << "play during the turntable's move";
  EXPECT_EQ(carSelection::carIndex, 1);
  // Once the car has settled, play on an unowned car still does nothing, on an owned one it plays.
  lr::VornMenuController* controller = m.need("MenuController").getComponent<lr::VornMenuController>();
  if (controller) controller->PlayCarSelection();
  carSelection::Static->PlayBtnHit();
  EXPECT_FALSE(m.shown("LevelPanel"));
  m.tap("previous");
  m.waitForTurntable();
  m.tap("play");
  EXPECT_TRUE(m.shown("LevelPanel"));
}

TEST_F(SettledCar, TheTurntableStandsStillUnderAnOpenPopUpAndItsYesBuysThePricedCar) {
  openWith(100000);
  browseTo(2);
  m.tap("next");
  // Let the switch to car 3 happen, then open its purchase while the platform still rises.
  for (int i = 0; i < 600 && ShowroomPlatformRotate::goDown; ++i) m.frame();
  ASSERT_TRUE(ShowroomPlatformRotate::ComeUp);
  ASSERT_EQ(carSelection::carIndex, 3);
  m.tap("buycar");
  ASSERT_TRUE(m.shown("PopUp"));
  EXPECT_EQ(m.uiText("PopUpCost"), " 22500 $ ?");
  const float height = m.platformHeight();
  const float heading = m.need("Platform").transform().eulerAngles().y;
  // The garage's browse entry points are refused while the pop-up is open.
  carSelection::Static->NextCarSelection();
  carSelection::Static->PriousCarSelection();
  m.seconds(2);
  EXPECT_FLOAT_EQ(m.platformHeight(), height);
  EXPECT_FLOAT_EQ(m.need("Platform").transform().eulerAngles().y, heading);
  EXPECT_FALSE(ShowroomPlatformRotate::goDown);
  m.tap("YES");
  EXPECT_EQ(m.storedInt("iscar3Purchased"), 1);
  EXPECT_EQ(m.storedInt("iscar4Purchased"), 0);
  EXPECT_EQ(m.coins(), 100000 - 22500);
  m.waitForTurntable();
  EXPECT_GT(m.platformHeight(), 14.26f) << "the rise goes on once the pop-up has closed";
}

TEST_F(SettledCar, ConfirmationActsOnThePricedCarEvenWhenTheShownCarChanged) {
  // The garage never lets it happen, but a confirmation must not depend on that: it acts on the
  // car recorded with the price.
  openWith(50000);
  m.tap("paint");
  m.settle();
  m.tap("colorRed");
  ASSERT_TRUE(m.shown("PopUp"));
  carSelection::carIndex = 1;  // as if something moved the car under the open pop-up
  m.tap("YES");
  EXPECT_EQ(m.storedInt("AntColors/Ant_Red"), 1);
  EXPECT_EQ(m.storedText("Car0Color"), "Ant_Red");
  EXPECT_EQ(m.storedInt("BeeColors/Bee_Red"), 0);
  EXPECT_NE(m.storedText("Car1Color"), "Bee_Red");
  EXPECT_EQ(m.coins(), 48000);
}

TEST_F(SettledCar, AHugeStoredStatCostsMoreThanAnyBalanceInsteadOfPayingThePlayer) {
  openWith(1000);
  m.profile().setInt("car0Speed", 2000000000);
  m.profile().setInt("car0Handling", -400);
  m.tap("upgradeSpeed");
  EXPECT_FALSE(m.shown("PopUp"));
  EXPECT_TRUE(m.shown("InAppMenu"));
  EXPECT_EQ(m.coins(), 1000);
  // A negative handling costs nothing, and confirming it takes no coins and gives none.
  m.need("InAppMenu").setActive(false);
  m.need("CarSelection").setActive(true);
  m.frame();
  carSelection::Static->SpeedIncreamentModification("Handling");
  ASSERT_TRUE(m.shown("PopUp"));
  EXPECT_EQ(buyPopUP::transactionCost, 0);
  m.tap("YES");
  EXPECT_EQ(m.coins(), 1000);
  EXPECT_EQ(m.storedInt("car0Handling"), -395);
}

// Every garage action, done during the turntable's move or with a pop-up open, changes no coins or
// cars except through an honest sale of the car shown when it settles.
struct GarageAction {
  const char* name;
  std::function<void(MenuWorld&, const std::map<std::string, lr::Vec2>&)> run;
};

// A tap where a button was when it was last seen (a player's finger does not know it has gone).
GarageAction tapAt(const char* button) {
  return {button, [button](MenuWorld& m, const std::map<std::string, lr::Vec2>& points) {
            auto it = points.find(button);
            ASSERT_NE(it, points.end()) << button;
            m.pointerDown(it->second);
            m.pointerUp(it->second);
          }};
}

const std::vector<GarageAction>& garageActions() {
  static const std::vector<GarageAction> actions = [] {
    std::vector<GarageAction> a;
    for (const char* b : {"next", "previous", "play", "buycar", "reset", "upgradeSpeed", "upgradeHandling",
                          "upgradeBrakes", "paint", "wheels", "colorRed", "button_WS_3"})
      a.push_back(tapAt(b));
    a.push_back({"purchasecars()", [](MenuWorld&, const auto&) { carSelection::Static->purchasecars(); }});
    a.push_back({"SpeedIncreamentModification(Brakes)", [](MenuWorld&, const auto&) {
                   carSelection::Static->SpeedIncreamentModification("Brakes");
                 }});
    a.push_back({"PlayBtnHit()", [](MenuWorld&, const auto&) { carSelection::Static->PlayBtnHit(); }});
    return a;
  }();
  return actions;
}

enum class Moment { DuringTheMove, PopUpOpen };

class EveryGarageAction : public SettledCar,
                          public ::testing::WithParamInterface<std::tuple<std::size_t, Moment, int>> {
 protected:
  // Where every garage button is when shown (world positions do not change): the panel swatches
  // with their panel slid in on car 0, the others shown for a moment.
  std::map<std::string, lr::Vec2> buttonPoints() {
    std::map<std::string, lr::Vec2> points;
    for (const auto& [panel, button] : {std::pair{"paint", "colorRed"}, std::pair{"wheels", "button_WS_3"}}) {
      m.tap(panel);
      m.settle();
      points[button] = m.pointOf(button);
      m.tap(panel);
      m.settle();
    }
    for (const char* name : {"next", "previous", "play", "buycar", "reset", "upgradeSpeed", "upgradeHandling",
                             "upgradeBrakes", "paint", "wheels"}) {
      std::vector<std::pair<lr::GameObject*, bool>> restore;
      lr::GameObject* o = m.object(name);
      if (!o) continue;
      for (lr::Transform* t = &o->transform(); t; t = t->parent()) {
        restore.push_back({&t->gameObject(), t->gameObject().activeSelf()});
        t->gameObject().setActive(true);
      }
      lr::Vec2 p;
      if (m->screenPointOf(*o, p)) points[name] = p;
      for (auto it = restore.rbegin(); it != restore.rend(); ++it) it->first->setActive(it->second);
    }
    return points;
  }
};

TEST_P(EveryGarageAction, ChangesNoCoinsOrCarsExceptByAnHonestSale) {
  const auto [index, moment, startCar] = GetParam();
  const GarageAction& action = garageActions()[index];
  openWith(100000);
  m.profile().setInt("iscar2Purchased", 1);  // an owned car that is not car 0
  const auto points = buttonPoints();
  browseTo(startCar);
  const IntMap before = coinsAndCars(m);
  int pricedCar = -1;
  if (moment == Moment::DuringTheMove) {
    m.tap("next");
    ASSERT_TRUE(ShowroomPlatformRotate::goDown);
  } else {
    // An upgrade's pop-up on an owned car, a car's pop-up on one that is not.
    const bool owned = startCar == 0 || startCar == 2;
    m.tap(owned ? "upgradeBrakes" : "buycar");
    ASSERT_TRUE(m.shown("PopUp"));
    pricedCar = carSelection::carIndex;
  }
  const float height = m.platformHeight();
  action.run(m, points);
  if (moment == Moment::PopUpOpen) {
    EXPECT_TRUE(m.shown("PopUp")) << "the pop-up stays until YES or NO";
    EXPECT_EQ(buyPopUP::transactionCarIndex, pricedCar);
    EXPECT_EQ(carSelection::carIndex, pricedCar);
    EXPECT_FALSE(m.shown("LevelPanel")) << "a run cannot start from under a pop-up";
    m.seconds(1);
    EXPECT_FLOAT_EQ(m.platformHeight(), height);
    m.tap("YES");
  } else {
    const bool drives = m.shown("LevelPanel");
    m.waitForTurntable();
    EXPECT_FALSE(drives && m.storedInt("iscar" + std::to_string(carSelection::carIndex) + "Purchased") != 1 &&
                 carSelection::carIndex != 0)
        << "a run would start with a car that is not owned";
    EXPECT_FALSE(m.shown("PopUp")) << "nothing is priced while the turntable switches cars";
  }
  expectHonestChange(before, coinsAndCars(m), action.name);
}

INSTANTIATE_TEST_SUITE_P(Garage, EveryGarageAction,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 15),
                                            ::testing::Values(Moment::DuringTheMove, Moment::PopUpOpen),
                                            ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                           std::string name = garageActions()[std::get<0>(info.param)].name;
                           std::string clean;
                           for (char c : name)
                             if (std::isalnum(static_cast<unsigned char>(c))) clean += c;
                           return clean +
                                  (std::get<1>(info.param) == Moment::DuringTheMove ? "_DuringTheMove"
                                                                                    : "_PopUpOpen") +
                                  "_FromCar" + std::to_string(std::get<2>(info.param));
                         });

}  // namespace
