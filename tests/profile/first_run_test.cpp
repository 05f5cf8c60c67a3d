// The profile's first-run set-up, as both menu forms run it at the start of the menu scene.
#include <gtest/gtest.h>

#include "../menus/menu_test_support.h"
#include "profile/menu_car_set_up.h"
#include "profile/vorn_total_coins.h"
#include "tests/support/case_names.h"

using lrtest::MenuWorld;

namespace {

// Returns a fresh copy, so a test can append names without touching the shared list. The position
// in the list is the car's index in the profile keys: Ant is car 0 and Dog is car 3.
std::vector<std::string> fixtureCars() { return {lrtest::kFixtureCars.begin(), lrtest::kFixtureCars.end()}; }

class FirstRunOfAMenuForm : public ::testing::TestWithParam<const char*> {};

// Whole maps are compared, so a key too many fails as surely as a missing or wrong one. A key
// added to the set-up must also be added to expectedFirstRunProfile.
TEST_P(FirstRunOfAMenuForm, FreshProfileHoldsExactlyTheFirstRunKeys) {
  MenuWorld m;
  m.start(GetParam());
  m.frame(5);
  // The comparator is part of the map's type, and maps compare with == only when their types
  // match, so it has to be the one the profile uses.
  std::map<std::string, int, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> texts;
  lrtest::expectedFirstRunProfile(fixtureCars(), ints, texts);
  EXPECT_EQ(m.profile().ints(), ints);
  EXPECT_EQ(m.profile().texts(), texts);
  EXPECT_FALSE(m.stored("TotalCoins"));
  EXPECT_FALSE(m.stored("selectedCarIndex"));
  // Car 0 is shown in its first-run paint with its first-run wheels.
  EXPECT_TRUE(m.shown("Ant"));
  // Stops the test here if no wheels are mounted, since the next line reads element 0.
  ASSERT_EQ(m.wheelsOn("Ant").size(), 1u);
  EXPECT_EQ(m.wheelsOn("Ant")[0]->name(), "Ant_WS_2(Clone)");
  EXPECT_EQ(m.paintOfCar("Ant"), "Ant_Orange");
}

INSTANTIATE_TEST_SUITE_P(BothForms, FirstRunOfAMenuForm, ::testing::Values("menu_panel_form", "menu_3d_form"),
                         [](const auto& info) { return lrtest::caseName(info.param); });

// Builds hidden car models in code and runs the set-up on them.
struct CodeBuiltCars {
  // The world is declared before the references, so it is built first and destroyed after them.
  MenuWorld m;
  std::vector<lr::ObjectRef> models;
  explicit CodeBuiltCars(const std::vector<std::string>& names) {
    for (const auto& n : names) {
      lr::GameObject& o = m->createObject(n);
      o.setActive(false);
      models.emplace_back(o);
    }
  }
  // Calls the set-up directly, without a menu scene, so a test can fill the profile between
  // building the cars and running it.
  void run() { lr::menucars::setupAllCarsForTheFirstTime(m.world(), models); }
};

// The speed key alone decides whether a car's stats and ownership are written. Upgrades, paint and
// wheels are reset whether it exists or not.
TEST(FirstRun, ExistingSpeedKeyKeepsThatCarsStatsAndOwnershipButResetsTheRest) {
  CodeBuiltCars cars(fixtureCars());
  auto& p = cars.m.profile();
  p.setInt("car3Speed", 65);  // only the speed: the other three keys of car 3 stay absent
  p.setInt("car3UpgradedSpeed", 2);
  p.setString("Car3Color", "Dog_Red");
  p.setInt("DogColors/Dog_Red", 1);
  p.setInt("Dog_WS_4", 1);
  p.setString("car3Wheels", "Dog_WS_4");
  cars.run();
  EXPECT_EQ(p.getInt("car3Speed"), 65);
  EXPECT_FALSE(p.hasKey("car3Handling"));
  EXPECT_FALSE(p.hasKey("car3Brakes"));
  EXPECT_FALSE(p.hasKey("iscar3Purchased"));
  // The default of -1 tells a stored 0 from a missing key: the upgrade level must have been
  // written back from 2 to 0, not erased.
  EXPECT_EQ(p.getInt("car3UpgradedSpeed", -1), 0);
  EXPECT_EQ(p.getString("Car3Color"), "Dog_Orange");
  EXPECT_EQ(p.getString("car3Wheels"), "Dog_WS_2");
  EXPECT_EQ(p.getInt("DogColors/Dog_Red", -1), 0);
  EXPECT_EQ(p.getInt("Dog_WS_4", -1), 0);
  // The other cars get their table values.
  EXPECT_EQ(p.getInt("car2Speed"), 55);
  EXPECT_EQ(p.getInt("car4Handling"), 70);
  EXPECT_EQ(p.getInt("iscar0Purchased"), 1);
}

// The two added names come after the fixture cars, at indexes 6 and 7. They get paint, wheels and
// upgrade keys, but no speed or ownership key.
TEST(FirstRun, EveryModelGetsLooksButOnlyTheLineUpGetsStats) {
  std::vector<std::string> names = fixtureCars();
  names.push_back("Gnu");
  names.push_back("Hen");
  CodeBuiltCars cars(names);
  cars.run();
  auto& p = cars.m.profile();
  for (int i : {6, 7}) {
    const std::string n = std::to_string(i);
    const std::string& car = names[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.getString("Car" + n + "Color"), car + "_Orange");
    EXPECT_EQ(p.getString("car" + n + "Wheels"), car + "_WS_2");
    EXPECT_EQ(p.getInt(car + "Colors/" + car + "_Orange"), 1);
    EXPECT_EQ(p.getInt(car + "_WS_2"), 1);
    EXPECT_TRUE(p.hasKey(car + "_WS_6"));
    EXPECT_TRUE(p.hasKey("car" + n + "UpgradedBrakes"));
    EXPECT_FALSE(p.hasKey("car" + n + "Speed"));
    EXPECT_FALSE(p.hasKey("iscar" + n + "Purchased"));
  }
  std::map<std::string, int, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> texts;
  lrtest::expectedFirstRunProfile(names, ints, texts);
  EXPECT_EQ(p.ints(), ints);
  EXPECT_EQ(p.texts(), texts);
}

TEST(FirstRun, DeletingTheProfileRunsTheSetUpAgainAtTheNextMenuStart) {
  MenuWorld m;
  m.start("menu_panel_form");
  m.profile().setInt("iscar2Purchased", 1);
  m.profile().setInt("car0UpgradedSpeed", 2);
  m.profile().setInt("highwayHighScore", 900);
  m.setCoins(5000);
  // Empties the whole profile, not only the coins. The completion flag goes with it, which is why
  // the next menu start runs the set-up again.
  m.component<lr::VornTotalCoins>("CoinBar").ClearCoins();
  EXPECT_TRUE(m.profile().ints().empty());
  EXPECT_TRUE(m.profile().texts().empty());
  m->loadScene("menu_panel_form");
  m.frame(3);
  EXPECT_EQ(m.storedInt("InitialCarsSetupComplete"), 1);
  EXPECT_EQ(m.storedInt("iscar2Purchased", -1), 0);
  EXPECT_EQ(m.storedInt("car0UpgradedSpeed", -1), 0);
  EXPECT_EQ(m.storedInt("highwayHighScore", -1), 0);
  // The set-up writes no balance, so the 5000 coins are gone and the key stays absent.
  EXPECT_FALSE(m.stored("TotalCoins"));
}

// The flag must be stored before the scene starts, because the set-up runs at that point. With it
// in place the chosen paint and wheels survive and are the ones shown on the car.
TEST(FirstRun, ACompletedProfileIsNotWrittenAgain) {
  MenuWorld m;
  m.profile().setInt("InitialCarsSetupComplete", 1);
  m.profile().setString("car0Wheels", "Ant_WS_3");
  m.profile().setString("Car0Color", "Ant_Blue");
  m.start("menu_panel_form");
  EXPECT_FALSE(m.stored("CashDoubler"));
  EXPECT_EQ(m.storedText("Car0Color"), "Ant_Blue");
  EXPECT_EQ(m.paintOfCar("Ant"), "Ant_Blue");
  ASSERT_EQ(m.wheelsOn("Ant").size(), 1u);
  EXPECT_EQ(m.wheelsOn("Ant")[0]->name(), "Ant_WS_3(Clone)");
}

}  // namespace
