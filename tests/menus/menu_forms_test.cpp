// The two forms of the menu controller on their fixtures, and the Back key through the panels.
#include <gtest/gtest.h>

#include <cmath>

#include "menu_test_support.h"
#include "menus/vorn_menu_controller.h"
#include "run/helper_script.h"

using lrtest::MenuWorld;

namespace {

// start() runs a single frame, so the reset has to happen on start-up and cannot wait for scaled
// time to pass.
TEST(PanelForm, StartUpSetsTheTimeScaleBackToOne) {
  MenuWorld m;
  m->setTimeScale(0);  // the pause menu of a run loads the menu while paused
  m.start("menu_panel_form");
  EXPECT_EQ(m->timeScale(), 1);
}

// key() holds Back for one frame and releases it in the next, so each call is one press. Opening
// and closing the panel each add one click sound, which gives the 2.
TEST(PanelForm, BackOpensAndClosesTheQuitPanelWithTheBanner) {
  MenuWorld m;
  m.start("menu_panel_form");
  // Shown by hand first, so that hiding it with the panel and bringing it back can both be
  // observed.
  m->localAds().showBanner();
  const int clicks = m.countEvents("sound:PlayButtonClickSound");
  m.key(lr::Key::Escape);
  EXPECT_TRUE(m.shown("QuitPanel"));
  EXPECT_FALSE(m->localAds().bannerShown());
  m.key(lr::Key::Escape);
  EXPECT_FALSE(m.shown("QuitPanel"));
  EXPECT_TRUE(m->localAds().bannerShown());
  EXPECT_EQ(m.countEvents("sound:PlayButtonClickSound"), clicks + 2);
  EXPECT_FALSE(m->quitRequested());
  m.key(lr::Key::Escape);
  m.tap("QuitYes");
  EXPECT_TRUE(m->quitRequested());
}

TEST(PanelForm, BackIsIgnoredWhileTheFreeCashPanelIsShown) {
  MenuWorld m;
  m.start("menu_panel_form");
  m.openGarage();
  // Without coins the upgrade button leads to InAppMenu; with 5000, as in the pop-up test below,
  // it opens PopUp.
  m.setCoins(0);
  m.tap("upgradeSpeed");
  ASSERT_TRUE(m.shown("InAppMenu"));
  m.key(lr::Key::Escape);
  EXPECT_FALSE(m.shown("QuitPanel"));
  EXPECT_TRUE(m.shown("InAppMenu"));
}

TEST(PanelForm, BackWalksFromTheLevelPanelToTheGarageToTheMainPanel) {
  MenuWorld m;
  m.start("menu_panel_form");
  m.openGarage();
  m.tap("play");
  ASSERT_TRUE(m.shown("LevelPanel"));
  // Lowered by hand so that the check after Back proves the way back to the garage raises it
  // again.
  lr::carSelection::canRenderGUI = false;
  m.key(lr::Key::Escape);
  EXPECT_TRUE(m.shown("CarSelection"));
  EXPECT_FALSE(m.shown("LevelPanel"));
  EXPECT_TRUE(lr::carSelection::canRenderGUI);
  EXPECT_FALSE(m.shown("QuitPanel"));
  m.key(lr::Key::Escape);
  EXPECT_TRUE(m.shown("MainPanel"));
  EXPECT_FALSE(m.shown("CarSelection"));
  EXPECT_FALSE(m.shown("QuitPanel")) << "Back in the garage walks back; it does not ask to quit";
  m.key(lr::Key::Escape);
  EXPECT_TRUE(m.shown("QuitPanel"));
}

// Back must neither close the pop-up nor walk from the garage beneath it to the main panel.
TEST(PanelForm, BackWhileThePopUpIsOpenDoesNothing) {
  MenuWorld m;
  m.start("menu_panel_form");
  m.setCoins(5000);
  m.openGarage();
  m.tap("upgradeSpeed");
  ASSERT_TRUE(m.shown("PopUp"));
  m.key(lr::Key::Escape);
  EXPECT_TRUE(m.shown("PopUp"));
  EXPECT_TRUE(m.shown("CarSelection"));
  EXPECT_FALSE(m.shown("MainPanel"));
}

// Calls the controller directly, without taps. MainPlayBtn leads to the garage and
// PlayCarSelection on to the level panel; the other two walk back. Both panels are checked after
// each call because a switch has to hide one and show the other.
TEST(PanelForm, PanelOperationsSwitchThePanels) {
  MenuWorld m;
  m.start("menu_panel_form");
  auto& c = m.component<lr::VornMenuController>("MenuController");
  c.MainPlayBtn();
  EXPECT_FALSE(m.shown("MainPanel"));
  EXPECT_TRUE(m.shown("CarSelection"));
  c.PlayCarSelection();
  EXPECT_TRUE(m.shown("LevelPanel"));
  EXPECT_FALSE(m.shown("CarSelection"));
  c.BacktoPrevious();
  EXPECT_TRUE(m.shown("CarSelection"));
  EXPECT_FALSE(m.shown("LevelPanel"));
  c.GoBackToMain();
  EXPECT_TRUE(m.shown("MainPanel"));
  EXPECT_FALSE(m.shown("CarSelection"));
}

TEST(PanelForm, LinksOpenTheConfiguredAddressesAndNothingElse) {
  MenuWorld m;
  m.start("menu_panel_form");
  m.tap("MoreButton");
  m.tap("RateButton");
  EXPECT_EQ(m.openedUrls,
            (std::vector<std::string>{"https://example.org/developer", "https://example.org/store"}));
  auto& c = m.component<lr::VornMenuController>("MenuController");
  // The three refused addresses must leave the record at the two links above, and a refusal is
  // logged as a warning that contains the address.
  c.OpenUrl("file:///etc/passwd");
  c.OpenUrl("javascript:alert(1)");
  c.OpenUrl("");
  EXPECT_EQ(m.openedUrls.size(), 2u);
  EXPECT_TRUE(m.logged("warning", "file:///etc/passwd"));
}

// The ad settings belong to a world, so each case builds its own. The level has to load in the
// next frame whether or not an interstitial was ready.
TEST(PanelForm, OpenNextLevelShowsAReadyInterstitialAndLoadsTheLevel) {
  for (const char* ads : {"fill=all", "fill=none"}) {
    MenuWorld m(lrtest::withAds(ads));
    m.start("menu_panel_form");
    m.component<lr::VornMenuController>("MenuController").OpenNextLevel("loop");
    EXPECT_EQ(m.countEvents("ad:showInterstitial"), std::string(ads) == "fill=all" ? 1 : 0) << ads;
    m.frame();
    EXPECT_EQ(m->activeSceneName(), "loop");
  }
}

TEST(PanelForm, ATapThatOpensAPanelDoesNotAlsoPressTheButtonBeneathIt) {
  MenuWorld m;
  m.start("menu_panel_form");
  // Put the garage's drive button right under the main panel's PLAY button.
  lr::GameObject& play = m.need("CarSelection/GarageButtons/play");
  // The board is 10 units in front of the UI camera (60 degree view, 1280 pixels high).
  const float pixelsPerUnit = 640 / (10 * std::tan(30 * lr::kDegToRad));
  // Half of 1280 is 640 pixels, and 10 * tan(30) is about 5.77 units, which gives roughly 110.9
  // pixels per unit: a button 221.7 pixels from the centre goes to 2 units.
  play.transform().setLocalPosition(m.need("PlayButton").transform().localPosition() * (1 / pixelsPerUnit));
  // Taken before the tap, while the button is still shown; pointOf needs an object on screen.
  const lr::Vec2 spot = m.pointOf("PlayButton");
  m.tap("PlayButton");
  EXPECT_TRUE(m.shown("CarSelection"));
  EXPECT_FALSE(m.shown("LevelPanel")) << "the tap that opened the garage also pressed its drive button";
  auto* camera = m.need("UICamera").getComponent<lr::Camera>();
  // Guards the test itself: if the drive button were not under the spot, the level panel would
  // stay hidden for the wrong reason.
  auto hit = m->physics().raycastFromCamera(*camera, spot, 500);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject, &play) << "the set-up puts the drive button under the tap";
}

TEST(ThreeDForm, StartUpShowsTheBannerAndResetsTheCrashCount) {
  MenuWorld m(lrtest::withAds("fill=all"));
  // deathCount is not among the statics that MenuWorld resets, so it is set here, before the scene
  // starts, to make the reset to 0 visible.
  lr::HelperScript::deathCount = 4;
  m.start("menu_3d_form");
  EXPECT_TRUE(m->localAds().bannerShown());
  EXPECT_EQ(lr::HelperScript::deathCount, 0);
  EXPECT_TRUE(m->desktopApp().keepScreenAwake());
  EXPECT_TRUE(m.shown("Ant"));
  EXPECT_TRUE(m.logged("info", "MainPanel"));
}

// The buttons are told apart by object name. Play comes last because it hides the main panel that
// holds the other buttons.
TEST(ThreeDForm, ButtonsActOnTheirNames) {
  MenuWorld m;
  m.start("menu_3d_form");
  m.tap("more");
  m.tap("RateUs");
  EXPECT_EQ(m.openedUrls,
            (std::vector<std::string>{"https://example.org/developer", "https://example.org/store"}));
  m.tap("Play");
  EXPECT_TRUE(m.shown("CarSelection"));
  EXPECT_FALSE(m.shown("MainPanel"));
  EXPECT_EQ(m.countEvents("button:Play"), 1);
  EXPECT_FALSE(m->quitRequested());
}

// Quitting is immediate in this form, with no panel asking first. A quit request would remain set,
// so the button and the key each get their own world.
TEST(ThreeDForm, QuitButtonAndBackQuit) {
  {
    MenuWorld m;
    m.start("menu_3d_form");
    m.tap("Quit");
    EXPECT_TRUE(m->quitRequested());
  }
  MenuWorld m;
  m.start("menu_3d_form");
  m.key(lr::Key::Escape);
  EXPECT_TRUE(m->quitRequested());
}

TEST(ThreeDForm, BackInTheGarageReturnsToTheMainPanelWithoutQuitting) {
  MenuWorld m;
  m.start("menu_3d_form");
  m.tap("Play");
  ASSERT_TRUE(m.shown("CarSelection"));
  m.key(lr::Key::Escape);
  EXPECT_TRUE(m.shown("MainPanel"));
  EXPECT_FALSE(m->quitRequested());
}

TEST(ThreeDForm, AReleaseEndingADragPressesNoMainMenuButton) {
  MenuWorld m;
  m.start("menu_3d_form");
  const lr::Vec2 quit = m.pointOf("Quit");
  // The release is on Quit itself; the 80 and 60 pixels travelled make it a drag, so it must not
  // count as a press.
  m.drag(quit + lr::Vec2{80, 60}, quit, 6);
  EXPECT_FALSE(m->quitRequested());
}

}  // namespace
