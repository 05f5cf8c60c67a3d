// The shipped splash and menu scenes with the real cars: the flows a player goes through from the
// first start to the start of a run.
#include <gtest/gtest.h>

#include "menu_test_support.h"
#include "playercar/car_controller.h"
#include "shared/car_names.h"

using lr::carSelection;
using lrtest::MenuWorld;

namespace {

// Each test builds its own MenuWorld on the shipped content, starts MainMenu and checks what the
// player would meet there. Input goes through taps on named objects, with frames, settling or
// turntable waits run in between so that the scene can react before the next check. Results are
// read from the stored profile, the UI texts, the scene objects and the game's statics. The last
// test carries one purchase from the garage through level choice into a run and back.
TEST(ShippedMenu, AFreshProfileHoldsExactlyTheFirstRunKeysOfTheSixCars) {
  MenuWorld m(lrtest::shippedContent());
  m.start("MainMenu");
  m.frame(10);
  std::map<std::string, int, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> texts;
  std::vector<std::string> cars(lr::kCarNames.begin(), lr::kCarNames.end());
  lrtest::expectedFirstRunProfile(cars, ints, texts);
  // Whole maps are compared, so an extra key fails just as a missing or wrong one does.
  EXPECT_EQ(m.profile().ints(), ints);
  EXPECT_EQ(m.profile().texts(), texts);
  EXPECT_FALSE(m.stored("TotalCoins"));
  EXPECT_EQ(m->engineLog().errorCount(), 0);
  EXPECT_EQ(m->engineLog().warningCount(), 0);
}

TEST(ShippedMenu, TheCarModelsAreTheLineUpInGarageOrderWithPaintableBodies) {
  MenuWorld m(lrtest::shippedContent());
  m.start("MainMenu");
  m.openGarage();
  ASSERT_TRUE(carSelection::Static);
  const auto& models = carSelection::Static->carMeshObjs;
  // This has to stop the test on a mismatch, because the loop uses the same index for both lists.
  ASSERT_EQ(models.size(), lr::kCarNames.size());
  for (std::size_t i = 0; i < models.size(); ++i) {
    ASSERT_TRUE(models[i]);
    EXPECT_EQ(models[i]->name(), lr::kCarNames[i]);
    bool paintable = false;
    // The paintable part sits two levels below the model, and its material name must contain the
    // car's name and an underscore, as "BMW_Red" does for BMW.
    for (lr::Transform* child : models[i]->transform().children())
      for (lr::Transform* grandchild : child->children())
        if (grandchild->gameObject().name() == "body")
          if (auto* r = grandchild->gameObject().getComponent<lr::Renderer>())
            for (const auto& mat : r->sharedMaterials())
              if (mat && mat->name().find(std::string(lr::kCarNames[i]) + "_") != std::string::npos)
                paintable = true;
    EXPECT_TRUE(paintable) << lr::kCarNames[i];
    // With nothing bought, each car wears wheel set 2.
    EXPECT_EQ(lr::menuCarWheels::eachCarCurrentWheels[i]->name(),
              std::string(lr::kCarNames[i]) + "_WS_2(Clone)");
  }
  // The turntable is the garage's platform, resting at its raised height.
  EXPECT_EQ(carSelection::Static->carPlatform.get(), m.object("Platform"));
  EXPECT_NEAR(m.platformHeight(), lr::ShowroomPlatformRotate::kRiseTowards, 1e-3);
}

TEST(ShippedMenu, EveryNamedButtonIsOnScreenWhenItsPanelShows) {
  MenuWorld m(lrtest::shippedContent());
  m.start("MainMenu");
  m.openGarage();
  for (const char* b :
       {"next", "play", "reset", "upgradeSpeed", "upgradeHandling", "upgradeBrakes", "paint", "wheels"})
    EXPECT_NE(m.pointOf(b).x, 0) << b;
  m.tap("paint");
  m.settle();
  // The returned points are dropped here, so these calls check no more than pointOf itself does.
  for (const char* c : {"Blue", "Red", "Yellow", "Purple", "Green", "Black", "White", "Orange", "Pink"})
    m.pointOf(std::string("color") + c);
  m.tap("wheels");
  m.settle();
  for (int k = 1; k <= 6; ++k) m.pointOf("button_WS_" + std::to_string(k));
  m.tap("play");
  m.settle();
  for (const char* b : {"highway", "city", "desert", "japan", "dayLight", "Sunny"}) m.pointOf(b);
  m.pointOf("LevelPanel/back");
}

TEST(ShippedMenu, BuyPaintAndWheelsThenDriveThatCarOnTheHighway) {
  MenuWorld m(lrtest::shippedContent());
  m.start("MainMenu");
  // The car costs 10000, and the red paint and wheel set 4 take 4000 together, which leaves the
  // 2000 checked below.
  m.setCoins(16000);
  m.openGarage();
  m.tap("next");
  m.waitForTurntable();
  // Index 1 is the BMW, and the same index appears in the keys its purchases are stored under.
  ASSERT_EQ(carSelection::carIndex, 1);
  m.tap("buycar");
  EXPECT_EQ(m.uiText("PopUpCost"), " 10000 $ ?");
  m.tap("YES");
  m.frame();
  m.tap("paint");
  m.settle();
  m.tap("colorRed");
  m.tap("YES");
  m.tap("wheels");
  m.settle();
  m.tap("button_WS_4");
  m.tap("YES");
  m.frame();
  EXPECT_EQ(m.coins(), 2000);
  // The two keys differ in case, "Car1Color" against "car1Wheels", and have to be spelled exactly
  // so.
  EXPECT_EQ(m.storedText("Car1Color"), "BMW_Red");
  EXPECT_EQ(m.storedText("car1Wheels"), "BMW_WS_4");
  // Exactly one set may remain: the bought wheels replace the earlier ones instead of being added
  // to them.
  ASSERT_EQ(m.wheelsOn("BMW").size(), 1u);
  EXPECT_EQ(m.wheelsOn("BMW")[0]->name(), "BMW_WS_4(Clone)");

  m.tap("play");
  ASSERT_TRUE(m.shown("LevelPanel"));
  m.settle();
  m.tap("highway");
  ASSERT_TRUE(m.shown("LoadingPanel"));
  // The loading panel holds the menu for about three seconds: still MainMenu at 2.9, the highway
  // by 3.1.
  m.seconds(2.9);
  EXPECT_EQ(m->activeSceneName(), "MainMenu");
  m.seconds(0.2);
  ASSERT_EQ(m->activeSceneName(), "highway");
  m.frame(3);
  EXPECT_EQ(lr::CarController::carName, "BMW");
  lr::GameObject* car = m.object("BMW(Clone)");
  ASSERT_NE(car, nullptr);
  // One renderer with the bought material is enough, since a car has other parts that paint does
  // not cover.
  bool red = false;
  for (auto* r : car->getComponentsInChildren<lr::Renderer>(true))
    for (const auto& mat : r->sharedMaterials())
      if (mat && mat->name() == "BMW_Red") red = true;
  EXPECT_TRUE(red) << "the run's car wears the paint bought in the garage";

  // Back in the menu the wallet shows what the profile holds.
  m.setCoins(2595);
  m->loadScene("MainMenu");
  m.frame(3);
  EXPECT_EQ(m.uiText("CoinsText"), "2595");
  EXPECT_EQ(m->timeScale(), 1);
}

// The tilt hint of a run's first seconds is drawn over the pause menu; a pause while it shows
// (the pause button, or the game's own pause when the player cannot see it) must still resume on
// the first tap of RESUME. The hint took that tap, and with the clock stopped it never went away.
TEST(ShippedRun, APauseWhileTheTiltHintShowsResumesOnTheFirstTapOfResume) {
  for (const bool byTheGame : {false, true}) {
    SCOPED_TRACE(byTheGame ? "paused by an interruption" : "paused by the pause button");
    MenuWorld m(lrtest::shippedContent());
    m.start("highway");
    m.seconds(1.6);  // the hint has grown in (from 1 s, for 0.5 s) and stays until 3 s
    ASSERT_TRUE(m.shown("TiltHint"));
    if (byTheGame) {
      m->desktopApp().setInterrupted(true);
      m.frame(2);
      m->desktopApp().setInterrupted(false);
    } else {
      m.tap("PauseButton");
    }
    m.frame(2);
    ASSERT_TRUE(m.shown("VornPauseMenu"));
    ASSERT_TRUE(m.shown("TiltHint")) << "the case needs the hint over the pause menu";
    ASSERT_EQ(m->timeScale(), 0);
    m.tap("ResumeButton");
    m.frame(2);
    EXPECT_EQ(m->timeScale(), 1) << "the tap on RESUME did not resume the run";
    EXPECT_FALSE(m.shown("VornPauseMenu"));
  }
}

}  // namespace
