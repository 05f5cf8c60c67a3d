// Fitting the stored wheel sets on the menu's car models, and the wheel registry that remembers
// them across scene loads.
#include <gtest/gtest.h>

#include "../menus/menu_test_support.h"
#include "menus/vorn_menu_controller.h"
#include "profile/menu_car_set_up.h"

using lr::menuCarWheels;
using lrtest::MenuWorld;

namespace {

TEST(WheelFitting, StartUpFitsEveryCarsStoredSetAndRecordsIt) {
  MenuWorld m;
  m.profile().setInt("InitialCarsSetupComplete", 1);
  // The profile is filled before the scene starts because the stored sets are fitted during
  // start-up. The suffixes vary so that a car given another car's set, or a fixed default, would
  // show up.
  const char* sets[6] = {"Ant_WS_1", "Bee_WS_2", "Cat_WS_3", "Dog_WS_1", "Eel_WS_2", "Fox_WS_3"};
  for (int i = 0; i < 6; ++i) m.profile().setString("car" + std::to_string(i) + "Wheels", sets[i]);
  m.start("menu_panel_form");
  for (int i = 0; i < 6; ++i) {
    const std::string& car = lrtest::kFixtureCars[static_cast<std::size_t>(i)];
    auto wheels = m.wheelsOn(car);
    ASSERT_EQ(wheels.size(), 1u) << car;
    // A fitted set is an instance of a loaded template, hence the "(Clone)" after the stored name.
    EXPECT_EQ(wheels[0]->name(), std::string(sets[i]) + "(Clone)");
    // Compares the object itself, not its name: the registry must point at the very set that hangs
    // on the car.
    EXPECT_EQ(menuCarWheels::eachCarCurrentWheels[static_cast<std::size_t>(i)].get(), wheels[0]);
    const lr::Transform& t = wheels[0]->transform();
    EXPECT_EQ(t.localPosition(), lrtest::kFixtureWheelsPosition);
    EXPECT_EQ(t.localRotation(), lr::Quat::identity());
    EXPECT_EQ(t.localScale(), lr::Vec3::one());
  }
  // The last car in index order leaves its set as the selected one, so after start-up this is car
  // 5's.
  EXPECT_EQ(lr::VornMenuController::selectedCarWheels.get(), m.wheelsOn("Fox")[0]);
}

TEST(WheelFitting, TheRegistryOfAnEarlierLoadReadsEmptyAndIsRefilled) {
  MenuWorld m;
  m.start("menu_panel_form");
  // The reference is held across the scene load. It reads as empty once its object is destroyed,
  // which is how the static registry avoids handing out a wheel set of the old scene.
  lr::ObjectRef first = menuCarWheels::eachCarCurrentWheels[2];
  ASSERT_TRUE(first);
  m->loadScene("menu_panel_form");
  m.frame();
  EXPECT_FALSE(first) << "the old wheel set went with its scene";
  m.frame();
  ASSERT_TRUE(menuCarWheels::eachCarCurrentWheels[2]);
  // A refilled slot has to hold a new object, and the car must carry one set, not two.
  EXPECT_NE(menuCarWheels::eachCarCurrentWheels[2], first);
  EXPECT_EQ(m.wheelsOn("Cat").size(), 1u);
}

TEST(WheelFitting, ASetThatCannotBeLoadedIsAnErrorNamingItAndLeavesTheSlotAlone) {
  // No such resource, and names from a hand-edited profile that try to leave the resources.
  for (const char* stored : {"Bee_WS_5", "../../../../etc/passwd", "Bee_WS_1/../../Ant/Ant_WS_1"}) {
    MenuWorld m;
    m.start("menu_panel_form");
    // Slot 1 belongs to Bee, whose set from start-up must survive the failed load below.
    lr::ObjectRef fitted = menuCarWheels::eachCarCurrentWheels[1];
    ASSERT_TRUE(fitted);
    m.profile().setString("car1Wheels", stored);
    auto& controller = m.component<lr::VornMenuController>("MenuController");
    controller.SetUpSelectedWheels(1);
    // The logged path carries the stored text unchanged, so the bad profile entry can be found
    // from the log.
    EXPECT_TRUE(m.logged("error", std::string("CarWheelsMenu/Bee/") + stored)) << stored;
    EXPECT_EQ(menuCarWheels::eachCarCurrentWheels[1], fitted);
    EXPECT_EQ(m.wheelsOn("Bee").size(), 1u);
    // A failed load treats the two records differently: the car's slot keeps the old set, while
    // selectedCarWheels ends up empty.
    EXPECT_FALSE(lr::VornMenuController::selectedCarWheels);
  }
}

TEST(WheelFitting, AnEmptyStoredSetFitsNothingAndTheOtherCarsStillGetTheirs) {
  MenuWorld m;
  m.profile().setInt("InitialCarsSetupComplete", 1);
  for (int i = 0; i < 6; ++i)
    m.profile().setString("car" + std::to_string(i) + "Wheels",
                          lrtest::kFixtureCars[static_cast<std::size_t>(i)] + "_WS_2");
  // Overwrites the value the loop stored for car 4. The path in the error then ends at the car's
  // folder with no set name after it.
  m.profile().setString("car4Wheels", "");
  m.start("menu_panel_form");
  EXPECT_TRUE(m.logged("error", "CarWheelsMenu/Eel/"));
  EXPECT_FALSE(menuCarWheels::eachCarCurrentWheels[4]);
  EXPECT_TRUE(m.wheelsOn("Eel").empty());
  // Fox is car 5 and comes after Eel, so its set shows that a failure at car 4 does not end the
  // fitting loop.
  EXPECT_EQ(m.wheelsOn("Fox").size(), 1u);
}

TEST(MenuStartUp, TheStoredCarIsTheOnlyOnePaintedAndShown) {
  MenuWorld m;
  m.profile().setInt("InitialCarsSetupComplete", 1);
  m.profile().setInt("selectedCarIndex", 3);
  m.profile().setString("Car3Color", "Dog_Red");
  // A second stored paint that differs from Ant's fixture colour, so painting a car that was not
  // chosen would be noticed.
  m.profile().setString("Car0Color", "Ant_Blue");
  m.start("menu_panel_form");
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(m.shown(lrtest::kFixtureCars[i]), i == 3) << lrtest::kFixtureCars[i];
  EXPECT_EQ(m.paintOfCar("Dog"), "Dog_Red");
  EXPECT_EQ(m.paintOfCar("Ant"), "Ant_Orange") << "only the chosen car is painted";
  EXPECT_EQ(m.component<lr::VornMenuController>("MenuController").carIndex, 3);
}

TEST(MenuStartUp, AStoredCarIndexWithNoModelFallsBackToCarZero) {
  // The fixture has cars 0 to 5. So 6 is the first index past the end, and -1 is the first below
  // the start.
  for (int stored : {6, 13, -1, 1000}) {
    MenuWorld m;
    m.profile().setInt("selectedCarIndex", stored);
    m.start("menu_panel_form");
    EXPECT_TRUE(m.logged("warning", "selectedCarIndex " + std::to_string(stored))) << stored;
    EXPECT_EQ(m.component<lr::VornMenuController>("MenuController").carIndex, 0);
    EXPECT_TRUE(m.shown("Ant"));
    m.openGarage();
    EXPECT_EQ(lr::carSelection::carIndex, 0);
    // Opening the garage writes the corrected index back to the profile. The default of -5 tells a
    // stored 0 from a missing entry.
    EXPECT_EQ(m.storedInt("selectedCarIndex", -5), 0);
  }
}

TEST(MenuStartUp, AMissingPaintKeepsTheCarsColoursSoItCanBeRepaintedLater) {
  MenuWorld m;
  m.profile().setInt("InitialCarsSetupComplete", 1);
  m.profile().setString("Car0Color", "Ant_Pink");  // the fixture has no pink paint
  m.start("menu_panel_form");
  EXPECT_TRUE(m.logged("warning", "CarColors/AntColors/Ant_Pink"));
  EXPECT_EQ(m.paintOfCar("Ant"), "Ant_Orange");
  // Repainting starts from the colours the car still has, so a failed load must not leave the
  // model without paint.
  lr::menucars::paintCarModel(m.world(), m.need("Ant"), "Ant_Green");
  EXPECT_EQ(m.paintOfCar("Ant"), "Ant_Green");
}

}  // namespace
