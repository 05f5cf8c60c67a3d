// The in-game controls: keys and on-screen pedals, touch pedals, the accelerator state, the pause
// menu, the camera button and the tilt tutorial.
#include <gtest/gtest.h>

#include "../playercar/car_test_world.h"
#include "controls/buttons_br_acc.h"
#include "controls/tilt_tuto.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/case_names.h"

using namespace lr;
using lrtest::CarWorldTest;

namespace {

// Loads a level with the real control panel and sound controller, and keeps raw pointers to the
// panel and the accelerator state. The pointers belong to the first load; a test that restarts the
// level must fetch UIControl::instance again.
class ControlPanel : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    start("highway",
          nlohmann::json::array({{{"template", "UI/Controls"}}, {{"template", "Audio/SoundController"}}}));
    frames(1);
    panel = UIControl::instance.get();
    ASSERT_NE(panel, nullptr);
    accelerator = AccelerationIndicator::Static.get();
    ASSERT_NE(accelerator, nullptr);
  }

  // Only sets the held state, which stays until changed; the game sees it when the next frame
  // runs.
  void key(Key k, bool down) { input().keys[static_cast<size_t>(k)] = down; }
  // Takes parents into account, so an object under a hidden parent counts as hidden. A missing
  // object is reported as a failure, since the false returned for it would otherwise pass for a
  // hidden one.
  bool shown(const char* name) {
    for (const auto& o : world->objects())
      if (o->name() == name) return o->activeInHierarchy();
    ADD_FAILURE() << "no object " << name;
    return false;
  }
  // Gives an empty string when the object or its texture is missing, so a comparison with a
  // texture name fails instead of crashing.
  std::string pedalTexture(const char* name) {
    GameObject* o = world->find(name);
    if (!o || !o->getComponent<UIImage>()->texture) return "";
    return o->getComponent<UIImage>()->texture->name;
  }

  UIControl* panel = nullptr;
  AccelerationIndicator* accelerator = nullptr;
};

TEST_F(ControlPanel, TheBrakeEngagesOnlyAboveACrawl) {
  struct Case {
    Key key;
    float speed;
    bool engaged;
  };
  // The limit lies just above 2: a speed of 2.01 does not engage the brake, while 2.02 does.
  for (const Case& c : {Case{Key::DownArrow, 2, false}, Case{Key::DownArrow, 2.01f, false},
                        Case{Key::Space, 2.02f, true}, Case{Key::DownArrow, 8, true}}) {
    CarController::actualSpeed = c.speed;
    key(c.key, true);
    frames(1);
    EXPECT_EQ(UIControl::isBrakesOn, c.engaged) << "speed " << c.speed;
    // The pedal picture follows the key, not the brake, so it looks pressed even when the speed
    // was too low to engage.
    EXPECT_EQ(pedalTexture("BrakeBtnImg"), "pedalBrakePressed");
    // Not re-tried while held, even when the speed rises.
    CarController::actualSpeed = 9;
    frames(1);
    EXPECT_EQ(UIControl::isBrakesOn, c.engaged);
    key(c.key, false);
    frames(1);
    EXPECT_FALSE(UIControl::isBrakesOn);
    EXPECT_EQ(pedalTexture("BrakeBtnImg"), "pedalBrake");
  }
}

TEST_F(ControlPanel, TheAcceleratorFollowsKeysAndTheOnScreenPedal) {
  CarController::actualSpeed = 3;  // no coasting loss at this speed
  // The three schemes are the up arrow, the right control key and the on-screen Race button. All
  // must lead to the same state and picture.
  for (int scheme = 0; scheme < 3; ++scheme) {
    SCOPED_TRACE(scheme);
    auto press = [&](bool down) {
      if (scheme == 0) key(Key::UpArrow, down);
      if (scheme == 1) key(Key::RightControl, down);
      if (scheme == 2) world->virtualInput().setButton("Race", down);
    };
    press(true);
    frames(2);
    EXPECT_TRUE(accelerator->isAccelerationPressed);
    EXPECT_TRUE(AccelerationIndicator::isAccelerating);
    EXPECT_EQ(pedalTexture("RaceBtnImg"), "pedalGasPressed");

    // Set just before the release so that the single loss can be measured: with 0.02 s frames, 0.6
    // falls to 0.59 in the release frame and stays there in the next.
    CarController::isDoubleSpeed = 0.6f;
    press(false);
    frames(1);
    EXPECT_FALSE(accelerator->isAccelerationPressed);
    EXPECT_FALSE(AccelerationIndicator::isAccelerating);
    EXPECT_NEAR(CarController::isDoubleSpeed, 0.6f - 0.5f * kDt, 1e-6f);  // once, by half the frame time
    EXPECT_EQ(pedalTexture("RaceBtnImg"), "pedalGas");
    frames(1);
    EXPECT_NEAR(CarController::isDoubleSpeed, 0.6f - 0.5f * kDt, 1e-6f);
  }
}

TEST_F(ControlPanel, TheCameraButtonCyclesTheViews) {
  carCamera::cameraMode = 2;
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    // Raised before every change to show that ChangeCamView clears it.
    carCamera::cameraChanged = true;
    panel->ChangeCamView();
    seen.push_back(carCamera::cameraMode);
    EXPECT_FALSE(carCamera::cameraChanged);
  }
  // Starting from 2, the cycle goes to 3, wraps to 1 and returns to 2.
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
  // Mode 0 is outside the cycle, and the button leaves it alone.
  carCamera::cameraMode = 0;
  panel->ChangeCamView();
  EXPECT_EQ(carCamera::cameraMode, 0);
}

TEST_F(ControlPanel, PauseStopsTheClockAndSwapsTheUiUntilResume) {
  ASSERT_FALSE(shown("VornPauseMenu"));
  ASSERT_TRUE(SoundController::Static);
  // Given a volume that can be heard, so that the 0 after pausing must come from the pause.
  SoundController::Static->boostAudioControl->volume = 0.7f;
  world->find("PauseButton")->getComponent<UIButton>()->click();
  EXPECT_EQ(world->timeScale(), 0);
  EXPECT_TRUE(shown("VornPauseMenu"));
  EXPECT_FALSE(shown("VornPauseAbleUI"));
  EXPECT_FALSE(shown("NitrousUi"));
  EXPECT_EQ(SoundController::Static->boostAudioControl->volume, 0);
  // Frames go on while paused, but with a time scale of 0 they must not add any physics steps.
  const auto steps = world->physicsStepCount();
  frames(10);
  EXPECT_EQ(world->physicsStepCount(), steps);

  world->find("ResumeButton")->getComponent<UIButton>()->click();
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_FALSE(shown("VornPauseMenu"));
  EXPECT_TRUE(shown("VornPauseAbleUI"));
  EXPECT_TRUE(shown("NitrousUi"));
  frames(1);
  EXPECT_GT(world->physicsStepCount(), steps);
}

// The player switches apps, leaves the window or turns the phone sideways: the run waits on the
// pause menu, with no ad, until the player resumes it, also when the interruption has already
// ended by the next frame (a browser runs no frames while its page is hidden).
TEST_F(ControlPanel, ARunThePlayerCannotSeePausesItselfWithoutAnAdUntilResumed) {
  struct Case {
    const char* what;
    int framesAway;  // frames run while interrupted
  };
  // With 0 frames away the interruption is set and cleared before a frame runs, so it has to be
  // remembered until the next frame; looking at the current state there would miss it.
  for (const Case& c : {Case{"away for some frames", 5}, Case{"away between two frames", 0}}) {
    SCOPED_TRACE(c.what);
    // Each round depends on the resume at the end of the previous one, so a run that is still
    // paused stops the test here.
    ASSERT_EQ(world->timeScale(), 1);
    // Only events added from here on are searched for ads, which leaves out those of the level
    // start and of the earlier round.
    const std::size_t eventsBefore = events.size();
    world->desktopApp().setInterrupted(true);
    frames(c.framesAway);
    world->desktopApp().setInterrupted(false);
    frames(1);
    EXPECT_EQ(world->timeScale(), 0);
    EXPECT_TRUE(shown("VornPauseMenu"));
    EXPECT_FALSE(shown("VornPauseAbleUI"));
    for (std::size_t i = eventsBefore; i < events.size(); ++i)
      EXPECT_NE(events[i].type, "ad") << events[i].name;
    const auto steps = world->physicsStepCount();
    frames(20);
    EXPECT_EQ(world->physicsStepCount(), steps) << "it stays paused once the player is back";
    world->find("ResumeButton")->getComponent<UIButton>()->click();
    frames(1);
    EXPECT_EQ(world->timeScale(), 1);
    EXPECT_FALSE(shown("VornPauseMenu"));
    EXPECT_GT(world->physicsStepCount(), steps);
  }
}

TEST_F(ControlPanel, AnInterruptionAfterTheCrashLeavesTheResultsAlone) {
  // Both the crash flag and the end signal are set, as after a real run. From then on an
  // interruption must neither stop the clock nor open the pause menu over the results.
  CarController::hasCrashed = true;
  CarController::gameEnded.raise();
  world->desktopApp().setInterrupted(true);
  frames(3);
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_FALSE(shown("VornPauseMenu"));
}

TEST_F(ControlPanel, RestartFromThePauseMenuRunsTheLevelAgainUnpaused) {
  panel->PauseBtnFunc();
  // A reloaded panel has its two pedal textures again, so the size of 2 below proves that the
  // level was really loaded anew. Without the mark, a restart that only closed the menu could
  // pass.
  panel->RaceTexture.clear();  // marks the panel of this load
  world->find("RestartButton")->getComponent<UIButton>()->click();
  frames(2);
  // The restart was chosen while the time scale was 0, which must not carry over into the new run.
  EXPECT_EQ(world->timeScale(), 1);
  EXPECT_EQ(world->activeSceneName(), "highway");
  ASSERT_TRUE(UIControl::instance);
  EXPECT_EQ(UIControl::instance->RaceTexture.size(), 2u);
  EXPECT_FALSE(shown("VornPauseMenu"));
}

TEST_F(ControlPanel, TheRunEndHidesTheInGameControlsForGood) {
  CarController::gameEnded.raise();
  EXPECT_FALSE(shown("VornPauseAbleUI"));
  EXPECT_FALSE(shown("NitrousUi"));
  // The end of the run hides the in-game controls without opening the pause menu, although pausing
  // hides the same two objects.
  EXPECT_FALSE(shown("VornPauseMenu"));
}

// Tests the touch pedals without the control panel, on an object that holds just the pedals and
// the accelerator state they drive.
class TouchPedals : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    start("highway");
    // Device type and screen size are set before the components are added, because the pedal areas
    // are derived from the screen size.
    input().phoneOrTablet = true;
    input().screenWidth = 720;
    input().screenHeight = 1280;
    GameObject& o = world->createObject("Pedals");
    accelerator = &o.addComponent<AccelerationIndicator>();
    pedals = &o.addComponent<Buttons_Br_Acc>();
    frames(1);
  }

  // Replaces all fingers with the given points, numbered from 0 in list order, and runs one frame.
  // An empty list therefore means that every finger was lifted.
  void touches(std::vector<Vec2> points, TouchPhase phase = TouchPhase::Stationary) {
    input().touches.clear();
    int id = 0;
    for (Vec2 p : points) input().touches.push_back(Touch{id++, p, {}, phase});
    frames(1);
  }

  AccelerationIndicator* accelerator = nullptr;
  Buttons_Br_Acc* pedals = nullptr;
};

TEST_F(TouchPedals, TheLowerQuartersAreBrakeAndAcceleratorAndTheBrakeWins) {
  // Touch points count y from the bottom, the areas from the top. On the 1280 high screen a touch
  // at y 200 lies at 1080 from the top, inside 640..1280, while y 1000 lies at 280, above both
  // areas.
  const Vec2 brake{100, 200}, gas{600, 200}, top{600, 1000};
  EXPECT_EQ(pedals->bottomLeft, (Rect{0, 640, 360, 640}));
  EXPECT_EQ(pedals->bottomRight, (Rect{360, 640, 360, 640}));
  CarController::actualSpeed = 6;

  touches({gas});
  EXPECT_TRUE(accelerator->isAccelerationPressed);
  EXPECT_FALSE(UIControl::isBrakesOn);
  // Tried in both finger orders, as the brake must win whichever touch is handled first.
  touches({gas, brake});
  EXPECT_FALSE(accelerator->isAccelerationPressed);
  EXPECT_TRUE(UIControl::isBrakesOn);
  touches({brake, gas});
  EXPECT_FALSE(accelerator->isAccelerationPressed);
  EXPECT_TRUE(UIControl::isBrakesOn);

  // A finger in the upper half changes nothing; ended touches are skipped.
  touches({top});
  EXPECT_TRUE(UIControl::isBrakesOn);
  touches({gas}, TouchPhase::Ended);
  EXPECT_FALSE(accelerator->isAccelerationPressed);
  // The ended touch is neither a press nor a lifted hand: the brake stays on until a frame arrives
  // with no touches at all.
  EXPECT_TRUE(UIControl::isBrakesOn);

  touches({});
  EXPECT_FALSE(accelerator->isAccelerationPressed);
  EXPECT_FALSE(UIControl::isBrakesOn);

  // At a crawl the brake touch does not engage the brake, but still releases the accelerator.
  touches({gas});
  // The accelerator is held from the previous frame, so the check below shows that the brake touch
  // released it without engaging the brake.
  CarController::actualSpeed = 2;
  touches({brake});
  EXPECT_FALSE(UIControl::isBrakesOn);
  EXPECT_FALSE(accelerator->isAccelerationPressed);
}

TEST_F(TouchPedals, OnADesktopTheTouchPedalsDoNothing) {
  input().phoneOrTablet = false;
  CarController::actualSpeed = 6;
  touches({{100, 200}}, TouchPhase::Began);
  EXPECT_FALSE(UIControl::isBrakesOn);
  // On a phone an empty touch list would release the accelerator. Here it must stay pressed, or
  // the touch code would cancel the keyboard.
  accelerator->isAccelerationPressed = true;
  touches({});
  EXPECT_TRUE(accelerator->isAccelerationPressed);
}

TEST_F(TouchPedals, WithTheAcceleratorUpTheCarCoastsOnlyAboveSpeedFour) {
  // At speed 5 a 0.02 s frame takes 0.02 / 20 = 0.001 from isDoubleSpeed; at exactly 4 nothing is
  // lost.
  for (auto [speed, loss] : {std::pair{5.0f, kDt / 20}, std::pair{4.0f, 0.0f}}) {
    CarController::actualSpeed = speed;
    CarController::isDoubleSpeed = 1;
    touches({});
    EXPECT_NEAR(1 - CarController::isDoubleSpeed, loss, 1e-7f) << speed;
    EXPECT_FALSE(AccelerationIndicator::isAccelerating);
  }
}

// Stands in for the run controller: counts "OnGameStart".
class StartProbe : public Component {
 public:
  // Static, so the count can be read without finding the probe in the world; SetUp resets it
  // because it outlives each test.
  static inline int starts = 0;
  void OnGameStart() { ++starts; }
  // Makes the method callable by its text name. The scene data below gives the tutorial no
  // reference to the probe.
  static void reflect(Reflect<StartProbe>& r) { r.method("OnGameStart", &StartProbe::OnGameStart); }
};

class TiltTutorial : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    // SetUp runs for every test but the registry is global, so the type is added only once per
    // process.
    static bool registered = false;
    if (!registered) ComponentRegistry::global().add<StartProbe>("StartProbe");
    registered = true;
    StartProbe::starts = 0;
  }

  // A level with the tutorial object and its hint, on a profile that has shown the hint n times.
  void level(int shownBefore) {
    nlohmann::json objects =
        nlohmann::json::array({{{"name", "GameController"}, {"components", {{{"type", "StartProbe"}}}}},
                               {{"name", "TiltTuto"},
                                {"scale", 0},
                                {"components", {{{"type", "TiltTuto"}, {"description", {{"ref", "Hint"}}}}}},
                                {"children", {{{"name", "Hint"}, {"scale", 2}}}}}});
    // The stored count is written through the start callback, so that the tutorial finds it when
    // the level starts.
    start("highway", objects, [&](World& w) { w.store().setInt("tiltPlayTimes", shownBefore); });
  }
};

struct TutorialCase {
  int shownBefore;
  int storedAfter;
  bool shown;
};

class TiltTutorialRuns : public TiltTutorial, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(TiltTutorialRuns, TheHintShowsInTheFirstThreeRunsAndStartsTheRunWhenItGoes) {
  const TutorialCase c = GetParam();
  level(c.shownBefore);
  // The count is already raised when the level has started, before the hint has run its time. The
  // default of -1 keeps a missing entry from looking like a stored 0.
  EXPECT_EQ(world->store().getInt("tiltPlayTimes", -1), c.storedAfter);
  frames(1);
  if (!c.shown) {
    // Removed at once: the run starts after the first frame.
    EXPECT_EQ(world->find("TiltTuto"), nullptr);
    EXPECT_EQ(StartProbe::starts, 1);
    return;
  }
  // The tutorial object has scale 0 in the scene and is set to full size only when the hint is to
  // be shown.
  EXPECT_EQ(world->find("TiltTuto")->transform().localScale(), Vec3::one());
  // Together with the first frame this makes 148 frames, or 2.96 s, just short of the 3 s limit;
  // four more reach 3.04 s.
  frames(147);
  EXPECT_EQ(StartProbe::starts, 0);
  frames(4);  // past 3 s
  EXPECT_EQ(StartProbe::starts, 1);
  EXPECT_EQ(world->find("TiltTuto"), nullptr);
}

// The cases sit on both sides of the limit: 2 earlier showings still allow a third, and from 3 on
// the hint stays away and the count no longer grows.
INSTANTIATE_TEST_SUITE_P(Profiles, TiltTutorialRuns,
                         ::testing::Values(TutorialCase{0, 1, true}, TutorialCase{2, 3, true},
                                           TutorialCase{3, 3, false}, TutorialCase{7, 7, false}),
                         [](const auto& info) {
                           return lrtest::caseName("ShownBefore", info.param.shownBefore);
                         });

TEST_F(TiltTutorial, TheHintGrowsInAfterOneSecond) {
  level(0);
  GameObject* hint = world->find("Hint");
  ASSERT_NE(hint, nullptr);
  // The saved scale is that of the hint, 2 on each axis, not that of the tutorial object, which is
  // 0. It has to be saved before the hint is shrunk to zero, as the tween grows back to it.
  EXPECT_EQ(world->find("TiltTuto")->getComponent<TiltTuto>()->originalScale, (Vec3{2, 2, 2}));
  EXPECT_EQ(hint->transform().localScale(), Vec3::zero());
  frames(50);  // 1 s: the tween has not begun
  EXPECT_EQ(hint->transform().localScale(), Vec3::zero());
  // 65 frames in all. The hint must be strictly between zero and its full size, which tells a
  // gradual growth from a jump.
  frames(15);  // 1.3 s: growing
  EXPECT_GT(hint->transform().localScale().x, 0);
  EXPECT_LT(hint->transform().localScale().x, 2);
  frames(15);  // 1.6 s: grown
  EXPECT_NEAR(hint->transform().localScale().x, 2, 1e-4f);
}

}  // namespace
