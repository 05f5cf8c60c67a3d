// The garage on the panel-form fixture: browsing with the turntable, the refresh for owned and
// not-owned cars, the stored paints at its first activation, the developer keys and the pointer.
#include <gtest/gtest.h>

#include "../menus/menu_test_support.h"
#include "garage/showroom_platform_rotate.h"
#include "tests/support/case_names.h"

using lr::carSelection;
using lr::ShowroomPlatformRotate;
using lrtest::MenuWorld;

namespace {

class Garage : public ::testing::Test {
 protected:
  // The ASSERT returns from this helper only, not from the calling test, so a garage that fails to
  // open is reported here and the test body still runs on.
  void open() {
    m.start("menu_panel_form");
    m.openGarage();
    ASSERT_TRUE(m.shown("CarSelection"));
  }
  // Taps "next" (or "previous") and lets the turntable finish.
  void browse(const char* button) {
    // The tap merely starts the platform moving and the car index changes later, at the bottom.
    // Without the wait, a second browse could arrive while the platform is low and be ignored.
    m.tap(button);
    m.waitForTurntable();
  }
  MenuWorld m;
};

TEST_F(Garage, FirstEntryOnAFreshProfileShowsCarZeroAsOwned) {
  open();
  EXPECT_EQ(carSelection::carIndex, 0);
  EXPECT_EQ(carSelection::carTransformName, "Ant");
  EXPECT_EQ(m.uiText("SpeedText"), "Speed: 25%");
  EXPECT_EQ(m.uiText("HandlingText"), "Handling: 20%");
  EXPECT_EQ(m.uiText("BrakesText"), "Brakes: 15%");
  EXPECT_TRUE(m.shown("play"));
  EXPECT_FALSE(m.shown("buycar"));
  EXPECT_FALSE(m.shown("PriceTag"));
  EXPECT_FALSE(m.shown("previous"));
  EXPECT_TRUE(m.shown("next"));
  EXPECT_TRUE(m.shown("wheels"));
  EXPECT_TRUE(m.shown("upgradeSpeed"));
  EXPECT_EQ(m.storedInt("selectedCarIndex", -1), 0);
}

TEST_F(Garage, BrowsingSinksSwitchesAtTheBottomAndRises) {
  open();
  ASSERT_GT(m.platformHeight(), 14.2f);
  m.tap("next");
  EXPECT_TRUE(ShowroomPlatformRotate::goDown);
  EXPECT_EQ(ShowroomPlatformRotate::NextOrPrevious, "Next");
  // Starts above any height the platform reaches here, so the first frame replaces it.
  float lowest = 100;
  bool switchedAboveTheBottom = false;
  bool controlsShownWhileMoving = false;
  int frames = 0;
  // Sinking and rising are separate flags, and the move is over when both are false. The cap of
  // 600 frames turns a stalled turntable into failed expectations instead of an endless loop.
  while ((ShowroomPlatformRotate::goDown || ShowroomPlatformRotate::ComeUp) && frames++ < 600) {
    // Height and index are sampled before the frame because the switch happens inside it. A change
    // of index then has to start from a height below kSwitchBelow.
    const float before = m.platformHeight();
    const int carBefore = carSelection::carIndex;
    m.frame();
    if (carSelection::carIndex != carBefore && before >= ShowroomPlatformRotate::kSwitchBelow)
      switchedAboveTheBottom = true;
    // The flags are read again after the frame: on the frame that ends the move the controls may
    // already be back, and that must not count as showing them while moving.
    if ((ShowroomPlatformRotate::goDown || ShowroomPlatformRotate::ComeUp) &&
        (m.shown("wheels") || m.shown("paint") || m.shown("WheelsPanel") || m.shown("PaintPanel")))
      controlsShownWhileMoving = true;
    lowest = std::min(lowest, m.platformHeight());
  }
  m.frame();
  EXPECT_FLOAT_EQ(lowest, 10.2f);
  EXPECT_FALSE(switchedAboveTheBottom);
  EXPECT_FALSE(controlsShownWhileMoving);
  EXPECT_GT(m.platformHeight(), 14.26f);
  EXPECT_EQ(carSelection::carIndex, 1);
  EXPECT_TRUE(m.shown("Bee"));
  EXPECT_FALSE(m.shown("Ant"));
  EXPECT_EQ(m.storedInt("selectedCarIndex"), 1);
  EXPECT_TRUE(m.shown("previous"));
  // It turned back towards its resting heading while it rose.
  const float heading = m.need("Platform").transform().eulerAngles().y;
  EXPECT_GT(heading, ShowroomPlatformRotate::kRaisedHeading);
  EXPECT_LT(heading, 15);
}

TEST_F(Garage, ANotOwnedCarShowsItsPriceAndHidesEverythingAnOwnerUses) {
  open();
  // Three browses go from car 0 through 1 and 2 to 3, the first one this test treats as not owned.
  for (int i = 0; i < 3; ++i) browse("next");
  ASSERT_EQ(carSelection::carIndex, 3);
  EXPECT_EQ(m.storedInt("selectedCarIndex"), 3) << "stored although the car is not owned";
  EXPECT_EQ(m.uiText("PriceText"), "22 500$");
  EXPECT_TRUE(m.shown("PriceTag"));
  EXPECT_TRUE(m.shown("buycar"));
  EXPECT_FALSE(m.shown("play"));
  EXPECT_FALSE(m.shown("paint"));
  EXPECT_FALSE(m.shown("wheels"));
  for (const char* b : {"upgradeSpeed", "upgradeHandling", "upgradeBrakes"}) EXPECT_FALSE(m.shown(b)) << b;
  EXPECT_EQ(m.uiText("SpeedText"), "Speed: 50%");
  browse("previous");
  browse("previous");
  browse("previous");
  EXPECT_EQ(carSelection::carIndex, 0);
  EXPECT_TRUE(m.shown("play"));
  EXPECT_TRUE(m.shown("wheels"));
  EXPECT_TRUE(m.shown("paint")) << "an owned car can be repainted after browsing";
  EXPECT_FALSE(m.shown("previous"));
}

TEST_F(Garage, TheLastCarHidesNextUntilPreviousIsPressed) {
  // Written before the menu starts, so the garage opens on car 4 and a single browse reaches car
  // 5, the last.
  m.profile().setInt("selectedCarIndex", 4);
  open();
  browse("next");
  ASSERT_EQ(carSelection::carIndex, 5);
  EXPECT_FALSE(m.shown("next"));
  m.tap("previous");
  // Checked before the wait: next returns at the press, while the index is still to change from 5
  // to 4.
  EXPECT_TRUE(m.shown("next"));
  m.waitForTurntable();
  EXPECT_EQ(carSelection::carIndex, 4);
}

TEST_F(Garage, ABrowseRequestWhileThePlatformIsLowIsIgnored) {
  open();
  m.tap("next");
  while (m.platformHeight() >= 11) m.frame();
  ASSERT_TRUE(ShowroomPlatformRotate::goDown || ShowroomPlatformRotate::ComeUp);
  // Called directly rather than through the button, so the refusal has to come from the method
  // itself. Had the request been accepted or queued, the index would end at 2 instead of 1.
  carSelection::Static->NextCarSelection();
  m.waitForTurntable();
  EXPECT_EQ(carSelection::carIndex, 1);
  // A switch request while the platform is up is ignored too.
  carSelection::Static->showNextcar();
  EXPECT_EQ(carSelection::carIndex, 1);
}

TEST_F(Garage, ThreeUpgradesHideOnlyThatStatsControl) {
  m.start("menu_panel_form");
  m.profile().setInt("car0UpgradedSpeed", 3);
  // Two upgrades lie just below the limit of three, so this control must stay, as must handling,
  // which has no stored count.
  m.profile().setInt("car0UpgradedBrakes", 2);
  m.openGarage();
  EXPECT_FALSE(m.shown("upgradeSpeed"));
  EXPECT_TRUE(m.shown("upgradeHandling"));
  EXPECT_TRUE(m.shown("upgradeBrakes"));
  EXPECT_TRUE(m.logged("info", "UpgradedSpeed"));
}

TEST_F(Garage, FirstActivationKeepsOwnedPaintsAndResetsTheRest) {
  m.start("menu_panel_form");  // first run written
  auto& p = m.profile();
  p.setString("Car0Color", "Ant_Red");
  p.setInt("AntColors/Ant_Red", 1);      // owned: kept
  p.setString("Car1Color", "Bee_Red");   // not owned: back to Orange
  p.setString("Car2Color", "");          // empty: Orange
  // Ant_Red is marked as owned a few lines up, so this case shows that owning a paint for one car
  // does not make it valid for another.
  p.setString("Car3Color", "Ant_Red");   // another car's paint: Orange
  p.setString("Car4Color", "Eel_Gold");  // no such colour: Orange
  p.setString("Car5Color", "Fox_Blue");
  p.setInt("FoxColors/Fox_Blue", 1);
  m.openGarage();
  EXPECT_EQ(m.storedText("Car0Color"), "Ant_Red");
  EXPECT_EQ(m.storedText("Car1Color"), "Bee_Orange");
  EXPECT_EQ(m.storedText("Car2Color"), "Cat_Orange");
  EXPECT_EQ(m.storedText("Car3Color"), "Dog_Orange");
  EXPECT_EQ(m.storedText("Car4Color"), "Eel_Orange");
  EXPECT_EQ(m.storedText("Car5Color"), "Fox_Blue");
  // The stored name and the paint on the model are separate results, so both are checked.
  EXPECT_EQ(m.paintOfCar("Ant"), "Ant_Red");
}

TEST_F(Garage, ANewSceneLoadShowsTheCarInThePaintItOwns) {
  open();
  m.setCoins(5000);
  m.tap("paint");
  m.settle();
  m.tap("colorRed");
  m.tap("YES");
  // Stops here if the purchase failed, since the reload below would then prove nothing.
  ASSERT_EQ(m.storedText("Car0Color"), "Ant_Red");
  m->loadScene("menu_panel_form");
  m.frame(2);
  m.openGarage();
  EXPECT_EQ(m.storedText("Car0Color"), "Ant_Red");
  EXPECT_EQ(m.paintOfCar("Ant"), "Ant_Red");
  EXPECT_EQ(m.storedInt("AntColors/Ant_Red"), 1);
}

struct DeveloperCase {
  const char* mode;  // the developerMode setting; nullptr: not set
  bool live;
};

// Separate from the Garage fixture because the setting has to be in the options when the MenuWorld
// is constructed, and Garage builds its world with the defaults.
class DeveloperKeys : public ::testing::TestWithParam<DeveloperCase> {};

TEST_P(DeveloperKeys, WorkOnlyInDeveloperMode) {
  lrtest::MenuWorldOptions options;
  // A null mode leaves the key out altogether, which keeps "not set" distinct from "0".
  if (GetParam().mode) options.settings["developerMode"] = GetParam().mode;
  MenuWorld m(options);
  m.start("menu_panel_form");
  m.openGarage();
  m.setCoins(100);
  m.key(lr::Key::P);
  EXPECT_EQ(m.coins(), GetParam().live ? 100 + 999999 : 100);
  // Gives Q something to erase: live mode must empty both the integers and the texts, otherwise
  // this entry and the first-run marker must survive.
  m.profile().setInt("iscar3Purchased", 1);
  m.key(lr::Key::Q);
  if (GetParam().live) {
    EXPECT_TRUE(m.profile().ints().empty());
    EXPECT_TRUE(m.profile().texts().empty());
    EXPECT_EQ(m.uiText("CoinsText"), "0");
  } else {
    EXPECT_EQ(m.storedInt("iscar3Purchased"), 1);
    EXPECT_EQ(m.storedInt("InitialCarsSetupComplete"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DeveloperKeys,
                         ::testing::Values(DeveloperCase{"1", true}, DeveloperCase{"0", false},
                                           DeveloperCase{nullptr, false}, DeveloperCase{"yes", false}),
                         [](const auto& info) {
                           // The null mode needs a text of its own, as test names must be unique
                           // and cannot be built from a null pointer.
                           return lrtest::caseName("DeveloperMode",
                                                   info.param.mode ? info.param.mode : "unset");
                         });

TEST_F(Garage, AReleaseThatEndsADragOfTheShowroomPressesNothing) {
  open();
  const lr::Vec2 next = m.pointOf("next");
  // The pointer travels 60 pixels on one axis and 40 on the other, so both exceed the 5 pixel
  // limit and the release on next is not a press.
  m.drag(next + lr::Vec2{-60, -40}, next, 6);
  EXPECT_FALSE(ShowroomPlatformRotate::goDown) << "the drag ended on next but was no tap";
  // The flag outlives the release, which lets the button under the pointer ignore it, and is
  // cleared within the next three frames.
  EXPECT_TRUE(lr::MouseDrag::isDrag);
  m.frame(3);
  EXPECT_FALSE(lr::MouseDrag::isDrag);
  m.tap("next");
  EXPECT_TRUE(ShowroomPlatformRotate::goDown) << "the next tap is a press again";
}

TEST_F(Garage, AMostlyStraightSwipeCountsAsATap) {
  open();
  const lr::Vec2 next = m.pointOf("next");
  // Moves 30 pixels on one axis but only 2 on the other; the small one is enough to keep it a tap.
  m.drag(next + lr::Vec2{-30, -2}, next, 3);
  EXPECT_TRUE(ShowroomPlatformRotate::goDown) << "under 5 pixels on one axis is no drag";
}

TEST_F(Garage, PressingAButtonGivesItThePressedLookAndAClick) {
  open();
  auto& look = m.component<lr::Renderer>("play");
  // Earlier taps may have clicked already, so the sound is compared with this count and not with
  // zero.
  const int clicks = m.countEvents("sound:PlayButtonClickSound");
  m.pointerDown(m.pointOf("reset"));
  auto* resetLook = m.component<lr::Renderer>("reset").material();
  ASSERT_NE(resetLook->mainTexture(), nullptr);
  EXPECT_EQ(resetLook->mainTexture()->name, "buttonPressed");
  // The click belongs to the press, before the pointer is released, while the button event is
  // counted after the release.
  EXPECT_EQ(m.countEvents("sound:PlayButtonClickSound"), clicks + 1);
  m.pointerUp(m.pointOf("reset"));
  EXPECT_EQ(resetLook->mainTexture()->name, "buttonNormal");
  EXPECT_EQ(look.material()->mainTexture()->name, "buttonNormal");
  EXPECT_EQ(m.countEvents("button:reset"), 1);
}

TEST_F(Garage, BackAndPlayLeaveTheGarage) {
  open();
  m.tap("CarSelection/GarageButtons/back");
  EXPECT_TRUE(m.shown("MainPanel"));
  EXPECT_FALSE(m.shown("CarSelection"));
  // Enters the garage a second time without restarting the menu, so leaving by back must have left
  // it able to open again.
  m.openGarage();
  m.tap("play");
  EXPECT_TRUE(m.shown("LevelPanel"));
  EXPECT_FALSE(m.shown("CarSelection"));
}

}  // namespace
