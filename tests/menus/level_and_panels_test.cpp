// The level menu, the loading panel, the splash screen, the sliding panels and the small panel
// controllers of the menus.
#include <gtest/gtest.h>

#include "menu_test_support.h"
#include "menus/custom_anim.h"
#include "menus/custom_menu.h"
#include "menus/level_selection.h"
#include "menus/loading_spin.h"
#include "menus/spalsh_screen.h"
#include "menus/tweens.h"
#include "platform/animation.h"
#include "tests/support/case_names.h"

using lr::levelSelection;
using lrtest::MenuWorld;

namespace {

// The lookup is case-sensitive, so "city" finds a scene while "City" does not. A name that is no
// level button gives an empty scene name, the same value levelName has when nothing was chosen.
TEST(LevelTable, ButtonNamesToScenes) {
  const std::pair<const char*, const char*> table[] = {
      {"highway", "highway"}, {"city", "City"}, {"desert", "Desert2"}, {"japan", "Desert3"},
      {"City", ""},           {"back", ""},     {"dayLight", ""},      {"", ""}};
  for (const auto& [button, scene] : table) EXPECT_EQ(levelSelection::sceneOfButton(button), scene) << button;
}

// Reaches the level panel by real taps through the main panel and the garage, so each test starts
// with the state a player would have. Every test gets a new MenuWorld, whose constructor also
// resets the static levelName.
class LevelPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    m.start("menu_panel_form");
    m.openGarage();
    m.tap("play");
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to tap buttons
    // of a panel that never opened.
    ASSERT_TRUE(m.shown("LevelPanel"));
    // Buttons move along with a sliding panel. tap() works out the screen point before it presses,
    // so the panel has to be at rest for the press to land.
    m.settle();
  }
  MenuWorld m;
};

TEST_F(LevelPanel, EachLevelButtonStoresItsSceneAndShowsTheLoadingPanel) {
  for (const char* button : {"highway", "city", "desert", "japan"}) {
    // The previous tap hid this panel and showed the loading panel. Both are put back, and the
    // slide is waited out again, before the next button can be tapped.
    m.need("LevelPanel").setActive(true);
    m.need("LoadingPanel").setActive(false);
    m.settle();
    m.tap(button);
    // Compares with the lookup itself; the literal scene names are pinned by the LevelTable test.
    EXPECT_EQ(levelSelection::levelName, levelSelection::sceneOfButton(button));
    EXPECT_TRUE(m.shown("LoadingPanel")) << button;
    EXPECT_FALSE(m.shown("LevelPanel")) << button;
  }
}

TEST_F(LevelPanel, TheLoadingPanelLoadsTheChosenLevelThreeSecondsLater) {
  levelSelection::levelName = "loop";  // the fixture folder's only other scene
  m.need("LevelPanel").setActive(false);
  m.need("LoadingPanel").setActive(true);
  // The two waits bracket the delay: 145 frames end at 2.9 s with the menu still active, and 10
  // more reach 3.1 s, past the load.
  m.seconds(2.9);
  EXPECT_EQ(m->activeSceneName(), "menu_panel_form");
  m.seconds(0.2);
  EXPECT_EQ(m->activeSceneName(), "loop");
}

TEST_F(LevelPanel, BackReturnsToTheGarageAndAPressElsewhereOnlyResetsItsLook) {
  // The path is needed because several objects are called "back" and a bare name finds the first
  // one.
  const lr::Vec2 back = m.pointOf("LevelPanel/back");
  m.pointerDown(back);
  // The same material is watched through press and release, so the button has to change this
  // material's texture.
  auto* look = m.component<lr::Renderer>("LevelPanel/back").material();
  ASSERT_NE(look->mainTexture(), nullptr);
  EXPECT_EQ(look->mainTexture()->name, "buttonPressed");
  m.pointerUp({5, 5});  // released over nothing
  EXPECT_EQ(look->mainTexture()->name, "buttonNormal");
  EXPECT_TRUE(m.shown("LevelPanel"));
  m.tap("LevelPanel/back");
  EXPECT_FALSE(m.shown("LevelPanel"));
  EXPECT_TRUE(m.shown("CarSelection"));
}

TEST_F(LevelPanel, DayAndSunnyOnlyAnimate) {
  // The taps in SetUp may already have clicked, so the sound is checked as a difference from this
  // count.
  const int clicks = m.countEvents("sound:PlayButtonClickSound");
  const lr::Vec3 size = m.need("Sunny").transform().localScale();
  m.pointerDown(m.pointOf("Sunny"));
  m.frame(3);
  EXPECT_NE(m.need("Sunny").transform().localScale(), size) << "the scale springs out";
  m.pointerUp(m.pointOf("Sunny"));
  m.seconds(0.5);
  const lr::Vec3 settled = m.need("Sunny").transform().localScale();
  EXPECT_NEAR(settled.x, size.x, 1e-4) << "and settles back";
  EXPECT_NEAR(settled.y, size.y, 1e-4);
  EXPECT_EQ(m.countEvents("sound:PlayButtonClickSound"), clicks + 1);
  EXPECT_TRUE(levelSelection::levelName.empty());
  EXPECT_TRUE(m.shown("LevelPanel"));
  EXPECT_FALSE(m.shown("LoadingPanel"));
}

TEST_F(LevelPanel, AReleaseEndingADragChoosesNoLevel) {
  const lr::Vec2 city = m.pointOf("city");
  // The press begins 50 pixels away on both axes, but the release lands exactly on the button.
  // Judged by the release point alone, the city would be chosen.
  m.drag(city + lr::Vec2{50, 50}, city, 5);
  EXPECT_TRUE(levelSelection::levelName.empty());
  EXPECT_TRUE(m.shown("LevelPanel"));
}

TEST(LoadingSpin, WithNoLevelChosenItSaysSoAndStays) {
  MenuWorld m;
  m->createObject("Loading").addComponent<lr::LoadingSpin>();
  // Runs past the three second wait with levelName still empty from MenuWorld's reset.
  m.seconds(3.2);
  EXPECT_TRUE(m.logged("error", "no level was chosen"));
}

TEST(Splash, LoadsTheMenuAfterTwoSecondsWithTheLogoFadingIn) {
  MenuWorld m(lrtest::shippedContent());
  m.start("Splash");
  auto& logo = m.component<lr::UIText>("Logo");
  EXPECT_LT(logo.color.a, 0.1f);
  // start() has already run one frame, so the checks fall at about 1.12 s for the finished fade,
  // 1.92 s for still waiting and 2.12 s for the menu, on either side of the two seconds.
  m.seconds(1.1);
  EXPECT_FLOAT_EQ(logo.color.a, 1);
  EXPECT_TRUE(m->desktopApp().keepScreenAwake());
  m.seconds(0.8);
  EXPECT_EQ(m->activeSceneName(), "Splash");
  m.seconds(0.2);
  EXPECT_EQ(m->activeSceneName(), "MainMenu");
}

TEST(Splash, ATouchAtStartUpGoesToTheMenuAtOnceAndBackQuits) {
  {
    MenuWorld m(lrtest::shippedContent());
    // Set before the scene starts, so the button is already down in the splash screen's first
    // frame.
    m->inputState().raw().mouseButtons[0] = true;
    m.start("Splash");
    m.frame();
    EXPECT_EQ(m->activeSceneName(), "MainMenu");
  }
  // A second world, since the first has left the splash screen. The block above destroys that one
  // before this constructor resets the shared statics.
  MenuWorld m(lrtest::shippedContent());
  m.start("Splash");
  m.key(lr::Key::Escape);
  EXPECT_TRUE(m->quitRequested());
}

struct SlideCase {
  lr::Tweenbuttons kind;
  lr::Vec3 offset;  // where the panel jumps to first
  float seconds;
  bool sound;
};

class SlidingPanel : public ::testing::TestWithParam<SlideCase> {};

// Shows the panel twice, so that a resting place that drifted or was overwritten by the first
// slide would be caught by the second.
TEST_P(SlidingPanel, EntersFromItsSideAndComesToRest) {
  MenuWorld m;
  m.start("menu_panel_form");  // for its sound controller
  const lr::Vec3 rest{3, 4, 0};
  lr::GameObject& panel = m->createObject("Panel");
  // Hidden before the component is added, so that the slide starts from setActive(true) below,
  // once buttonTween is set.
  panel.setActive(false);
  panel.transform().setLocalPosition(rest);
  auto& slide = panel.addComponent<lr::tweens>();
  slide.buttonTween = GetParam().kind;
  for (int showing = 0; showing < 2; ++showing) {
    const int slides = m.countEvents("sound:PlaySlider");
    panel.setActive(true);
    // This kind travels to the local origin instead of the resting place. Its starting point is
    // not checked, and its offset in the table has no effect.
    const bool toOrigin = GetParam().kind == lr::Tweenbuttons::inGameEndScroller;
    // Checked without running a frame: the jump to the offset has to happen during activation, or
    // the panel would be seen at rest first.
    if (!toOrigin) {
      EXPECT_EQ(panel.transform().localPosition(), rest + GetParam().offset) << showing;
    }
    EXPECT_EQ(m.countEvents("sound:PlaySlider"), slides + (GetParam().sound ? 1 : 0));
    m.seconds(GetParam().seconds * 0.5f);
    const lr::Vec3 halfway = panel.transform().localPosition();
    EXPECT_NE(halfway, toOrigin ? lr::Vec3{} : rest);
    m.seconds(GetParam().seconds * 0.5f + 0.05f);
    EXPECT_EQ(panel.transform().localPosition(), toOrigin ? lr::Vec3{} : rest);
    panel.setActive(false);
    m.frame();
    EXPECT_EQ(panel.transform().localPosition(), rest) << "hidden, it is back at its resting place";
    // EXPECT_EQ does not stop the test, so restoring the position here keeps a failure in the
    // first showing from spoiling the second.
    panel.transform().setLocalPosition(rest);
  }
}

// Offsets are relative to the resting place {3, 4, 0}, so slideToLeftSide starts at {-17, 4, 0}
// and bringToDown starts 40 below and rises. The one second kinds play the slider sound; the half
// second kinds are silent.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SlidingPanel,
    ::testing::Values(SlideCase{lr::Tweenbuttons::slideToLeftSide, {-20, 0, 0}, 1, true},
                      SlideCase{lr::Tweenbuttons::slideToRightSide, {20, 0, 0}, 1, true},
                      SlideCase{lr::Tweenbuttons::bringToTop, {0, 40, 0}, 1, true},
                      SlideCase{lr::Tweenbuttons::bringToDown, {0, -40, 0}, 0.5f, false},
                      SlideCase{lr::Tweenbuttons::slideToLeftSideFast, {-20, 0, 0}, 0.5f, false},
                      SlideCase{lr::Tweenbuttons::slideToRightSideFast, {20, 0, 0}, 0.5f, false},
                      SlideCase{lr::Tweenbuttons::inGameEndScroller, {0, 0, 0}, 1, true}),
    [](const auto& info) {
      switch (info.param.kind) {
        case lr::Tweenbuttons::inGameEndScroller:
          return "InGameEndScroller";
        case lr::Tweenbuttons::slideToLeftSide:
          return "SlideToLeftSide";
        case lr::Tweenbuttons::slideToRightSide:
          return "SlideToRightSide";
        case lr::Tweenbuttons::bringToTop:
          return "BringToTop";
        case lr::Tweenbuttons::bringToDown:
          return "BringToDown";
        case lr::Tweenbuttons::slideToLeftSideFast:
          return "SlideToLeftSideFast";
        case lr::Tweenbuttons::slideToRightSideFast:
          return "SlideToRightSideFast";
      }
      // A kind added to the table without a case above ends up here. Two of them would share a
      // name, which gtest rejects.
      return "Other";
    });

TEST(SlidingPanel, BringToDownRisesAtConstantSpeed) {
  MenuWorld m;
  lr::GameObject& panel = m->createObject("Panel");
  panel.setActive(false);
  panel.addComponent<lr::tweens>().buttonTween = lr::Tweenbuttons::bringToDown;
  panel.setActive(true);
  std::vector<float> ys;
  for (int i = 0; i < 5; ++i) {
    m.seconds(0.1);
    ys.push_back(panel.transform().localPosition().y);
  }
  // 40 units in 0.5 s is 8 for each 0.1 s sample: -32, -24, -16, -8, 0. An easing curve would give
  // uneven differences.
  for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], 8, 0.05) << i;
}

TEST(SlidingPanel, HiddenMidSlideItStartsFromItsRestingPlaceNextTime) {
  MenuWorld m;
  lr::GameObject& panel = m->createObject("Panel");
  panel.setActive(false);
  panel.transform().setLocalPosition({1, 2, 0});
  panel.addComponent<lr::tweens>().buttonTween = lr::Tweenbuttons::slideToLeftSide;
  panel.setActive(true);
  m.seconds(0.3);
  panel.setActive(false);
  EXPECT_EQ(panel.transform().localPosition(), (lr::Vec3{1, 2, 0}));
  // Longer than the 0.7 s the interrupted slide had left, so a slide still running would have
  // moved the hidden panel.
  m.seconds(1);
  EXPECT_EQ(panel.transform().localPosition(), (lr::Vec3{1, 2, 0})) << "the old slide does not go on";
  panel.setActive(true);
  // 1 - 20 = -19: the offset is applied to the remembered resting place, not to where the panel
  // was when it was hidden.
  EXPECT_EQ(panel.transform().localPosition(), (lr::Vec3{-19, 2, 0}));
  m.seconds(1.1);
  EXPECT_EQ(panel.transform().localPosition(), (lr::Vec3{1, 2, 0}));
}

// Puts a CustomMenu on the panel form's scene and wires its panels by hand before the frame runs,
// so its first update finds them set.
struct CustomMenuWorld {
  MenuWorld m;
  lr::CustomMenu* menu = nullptr;
  CustomMenuWorld() {
    m.start("menu_panel_form");
    lr::GameObject& o = m->createObject("CustomMenu");
    menu = &o.addComponent<lr::CustomMenu>();
    menu->LoadingPanel = m.need("LoadingPanel");
    menu->QuitPanel = m.need("QuitPanel");
    menu->CarSelection = m.need("CarSelection");
    menu->mainMenu = m.need("MainPanel");
    menu->ReadyPanel = m.need("PopUp");
    // The level load of the loading panel would race the custom menu's; it is not under test.
    m.need("LoadingPanel").getComponent<lr::LoadingSpin>()->setEnabled(false);
    m.frame();
  }
};

TEST(CustomMenu, LoadLevelLoadsTheLastNamedLevelTwoSecondsLater) {
  CustomMenuWorld w;
  w.menu->LoadLevel("menu_3d_form");
  w.m.seconds(1);
  w.menu->LoadLevel("loop");
  EXPECT_TRUE(w.m.shown("LoadingPanel"));
  // Each LoadLevel call asks for its own ad, even while an earlier load is still waiting.
  EXPECT_EQ(w.m.countEvents("ad:showInterstitial"), 2);
  // Now 2.1 s after the first call but 1.1 s after the second, so it is the first call's wait that
  // loads the scene, under the name the second call stored.
  w.m.seconds(1.1);
  EXPECT_EQ(w.m->activeSceneName(), "loop") << "the first wait reads the name when its time is up";
}

TEST(CustomMenu, QuitPanelOpensOnBackAndNoClosesIt) {
  CustomMenuWorld w;
  w.m.need("MenuController").setActive(false);  // the panel form's own Back handling
  w.m.key(lr::Key::Escape);
  EXPECT_TRUE(w.menu->quitGame);
  EXPECT_TRUE(w.m.shown("QuitPanel"));
  w.menu->QuitNoFunc();
  EXPECT_FALSE(w.menu->quitGame);
  EXPECT_FALSE(w.m.shown("QuitPanel"));
  EXPECT_TRUE(w.m.shown("MainPanel"));
  // Leaves the main panel for the car selection, so that the next Back press is tried with the
  // main panel hidden.
  w.menu->CarSlctnhPnl();
  EXPECT_FALSE(w.m.shown("MainPanel"));
  EXPECT_TRUE(w.m.shown("CarSelection"));
  w.m.key(lr::Key::Escape);
  EXPECT_FALSE(w.menu->quitGame) << "Back only asks on the main panel";
  w.menu->QuitYesFunc();
  EXPECT_TRUE(w.m->quitRequested());
}

TEST(CustomMenu, LinksGoThroughTheSafeOpener) {
  CustomMenuWorld w;
  // The argument may be a settings key, which is looked up in the settings MenuWorld fills in, or
  // a full address, which is passed on unchanged. The ftp address must not reach the recorded
  // list, which is compared whole and in order.
  w.menu->OpenMoreUrlFunc("developerPageUrl");
  w.menu->OpenRateUrlFunc("https://example.org/rate");
  w.menu->OpenRateUrlFunc("ftp://example.org/x");
  EXPECT_EQ(w.m.openedUrls,
            (std::vector<std::string>{"https://example.org/developer", "https://example.org/rate"}));
}

TEST(CustomAnim, GoBackStartsTheCloseAnimationAndHidesThePanelHalfASecondLater) {
  MenuWorld m;
  lr::GameObject& panel = m->createObject("VideoPanel");
  lr::GameObject& button = m->createObject("VideoButton");
  button.setActive(false);
  auto& animator = panel.addComponent<lr::Animator>();
  auto& anim = panel.addComponent<lr::CustomAnim>();
  anim.parnetObj = panel;
  anim.vidBtn = button;
  // The panel was active while its fields were being set. Hiding and showing it again runs the
  // activation with vidBtn in place, which is what shows the button.
  panel.setActive(false);
  panel.setActive(true);
  EXPECT_TRUE(button.activeSelf()) << "shown with the panel";
  m.frame();
  anim.GoBack();
  EXPECT_TRUE(animator.getBool("earn"));
  // 0.4 s and then 0.6 s lie on either side of the half second delay, so the panel must stay
  // visible while the close animation plays.
  m.seconds(0.4);
  EXPECT_TRUE(panel.activeSelf());
  m.seconds(0.2);
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
