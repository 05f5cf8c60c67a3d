// The player's settings: each changes what it names, survives a restart, and a profile without
// them plays exactly as before; touch steering alone can drive a long run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/autopilot.h"
#include "app/game_loop.h"
#include "app/run_figures.h"
#include "engine/services_impl.h"
#include "engine/settings_file.h"
#include "engine/sound_mix.h"
#include "engine/world.h"
#include "menus/settings_panel.h"
#include "platform/player_settings.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("lanerush_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    options_.headless = true;
    options_.contentDir = LANERUSH_CONTENT_DIR;
    options_.scene = "MainMenu";
    options_.profile = dir_ / "profile.json";
    options_.seed = 4;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void frame(GameSession& s) {
    s.beforeFrame();
    s.world().advanceFrame(16667);
  }
  static SettingsPanel& panelOf(World& world) {
    GameObject* o = world.find("SettingsPanel");
    EXPECT_NE(o, nullptr);
    return *o->getComponent<SettingsPanel>();
  }

  fs::path dir_;
  Options options_;
};

// Each setting reaches what it drives, through the panel's own buttons, and is in the profile file
// for the next start.
TEST_F(SettingsTest, EachSettingChangesWhatItNamesAndSurvivesARestart) {
  {
    GameSession session(options_);
    World& world = session.world();
    frame(session);
    SettingsPanel& panel = panelOf(world);
    panel.Open();
    EXPECT_TRUE(panel.isOpen());
    Presentation& p = world.presentation();

    // Volumes: each group's gain in the mix, at once (the next frame).
    for (const char* step : {"effects-", "effects-", "engine-", "music-", "music-", "music-"})
      panel.Change(step);
    frame(session);
    EXPECT_FLOAT_EQ(groupGain(p.volumes, groupOfClip("CarCrashSound")), 0.8f);
    EXPECT_FLOAT_EQ(groupGain(p.volumes, groupOfClip("sedanEngineSound")), 0.9f);
    EXPECT_FLOAT_EQ(groupGain(p.volumes, SoundGroup::Music), 0.7f);
    EXPECT_EQ(panel.valueText("music"), "70%");
    panel.Change("mute");
    frame(session);
    EXPECT_EQ(groupGain(p.volumes, SoundGroup::Effects), 0);
    EXPECT_EQ(groupGain(p.volumes, SoundGroup::Engine), 0);
    panel.Change("mute");
    frame(session);
    EXPECT_GT(groupGain(p.volumes, SoundGroup::Effects), 0);

    // Sensitivity scales the tilt the game reads.
    world.inputState().raw().acceleration.x = 0.2f;
    frame(session);
    EXPECT_FLOAT_EQ(world.input().acceleration().x, 0.2f);
    for (int i = 0; i < 5; ++i) panel.Change("sensitivity+");
    frame(session);
    EXPECT_FLOAT_EQ(world.input().acceleration().x, 0.3f);
    EXPECT_EQ(panel.valueText("sensitivity"), "150%");

    // Calibrate: the tilt held now becomes straight ahead; tilting further steers from there.
    world.inputState().raw().acceleration.x = 0.25f;
    frame(session);
    panel.Change("calibrate");
    frame(session);
    EXPECT_NEAR(world.input().acceleration().x, 0.0f, 1e-6);
    world.inputState().raw().acceleration.x = 0.35f;
    frame(session);
    EXPECT_NEAR(world.input().acceleration().x, 0.15f, 1e-5);  // 0.1 g past neutral, at 150 %

    // Quality: the resolution scale, cycling auto -> high -> medium -> low -> auto.
    const float scales[] = {1.0f, 0.7f, 0.5f, 1.0f};
    EXPECT_EQ(p.renderScale, 1.0f);
    for (float scale : scales) {
      panel.Change("quality");
      frame(session);
      EXPECT_EQ(p.renderScale, scale) << panel.valueText("quality");
    }
    panel.Change("fps");
    frame(session);
    EXPECT_TRUE(p.showFps);

    // Steering: touch; the zones then move the tilt, the device's own tilt does not.
    panel.Change("steering");
    EXPECT_EQ(panel.valueText("steering"), "TOUCH");
    panel.Change("vibration");
    EXPECT_EQ(panel.valueText("vibration"), "OFF");
    panel.Close();
    EXPECT_FALSE(panel.isOpen());
  }
  // A new program on the same profile starts with every value.
  FileSettingsStore stored(options_.profile);
  const PlayerSettings s = readPlayerSettings(stored);
  EXPECT_EQ(s.effectsVolume, 80);
  EXPECT_EQ(s.engineVolume, 90);
  EXPECT_EQ(s.musicVolume, 70);
  EXPECT_FALSE(s.mute);
  EXPECT_EQ(s.tiltSensitivity, 150);
  EXPECT_EQ(s.tiltNeutral, 250);
  EXPECT_EQ(s.quality, Quality::Auto);
  EXPECT_TRUE(s.showFps);
  EXPECT_EQ(s.steering, SteeringMode::Touch);
  EXPECT_FALSE(s.vibration);
  GameSession again(options_);
  frame(again);
  EXPECT_TRUE(again.world().presentation().showFps);
  EXPECT_TRUE(again.world().inputState().steering().touch);
}

TEST_F(SettingsTest, TouchZonesSteerAndKeysStillDoWhileTheDevicesTiltIsIgnored) {
  std::ofstream(options_.profile) << "{\"ints\":{},\"texts\":{\"settings/steering\":\"touch\"}}\n";
  GameSession session(options_);
  World& world = session.world();
  RawInput& raw = world.inputState().raw();
  raw.phoneOrTablet = true;
  raw.acceleration.x = 0.4f;  // a sensor's reading: not steering now
  frame(session);
  EXPECT_EQ(world.input().acceleration().x, 0);
  // A finger in the left zone eases the tilt to -0.5 g at the steering keys' pace.
  raw.touches = {Touch{1, {100, 700}, {}, TouchPhase::Began}};
  frame(session);
  const float first = world.input().acceleration().x;
  EXPECT_LT(first, 0);
  EXPECT_GT(first, -0.5f);
  raw.touches[0].phase = TouchPhase::Stationary;
  for (int i = 0; i < 20; ++i) frame(session);
  EXPECT_FLOAT_EQ(world.input().acceleration().x, -kTouchSteerG);
  // A finger on a pedal (below the zones) does not steer; letting go eases back to level.
  raw.touches = {Touch{1, {600, 150}, {}, TouchPhase::Began}};
  for (int i = 0; i < 20; ++i) frame(session);
  EXPECT_EQ(world.input().acceleration().x, 0);
  // On the desktop the keys' tilt still steers in touch mode.
  raw.touches.clear();
  raw.phoneOrTablet = false;
  raw.acceleration.x = 0.5f;
  frame(session);
  EXPECT_FLOAT_EQ(world.input().acceleration().x, 0.5f);
}

TEST_F(SettingsTest, AutoSteersByTouchOnlyOnAPhoneWhoseSensorNeverAnswered) {
  struct Case {
    bool phone, sensor;
    const char* chosen;  // nullptr: no setting
    bool touch;
  };
  const Case cases[] = {{false, true, nullptr, false},
                        {true, true, nullptr, false},
                        {true, false, nullptr, true},
                        {true, false, "tilt", false},
                        {false, true, "touch", true}};
  for (const Case& c : cases) {
    MemorySettingsStore store;
    if (c.chosen) store.setString(settings::kSteering, c.chosen);
    RawInput raw;
    raw.phoneOrTablet = c.phone;
    raw.motionSensor = c.sensor;
    EXPECT_EQ(steeringSetupOf(readPlayerSettings(store), raw).touch, c.touch)
        << c.phone << c.sensor << (c.chosen ? c.chosen : "auto");
  }
}

// A profile without the new keys: every setting at the value that leaves the game as it was.
TEST_F(SettingsTest, AProfileWithoutTheKeysReadsTheDefaults) {
  MemorySettingsStore store;
  store.setInt("TotalCoins", 500);
  const PlayerSettings s = readPlayerSettings(store);
  RawInput raw;
  const SteeringSetup steering = steeringSetupOf(s, raw);
  EXPECT_FALSE(steering.touch);
  EXPECT_EQ(steering.sensitivity, 1.0f);
  EXPECT_EQ(steering.neutral, 0.0f);
  EXPECT_EQ(s.effectsVolume, 100);
  EXPECT_FALSE(s.mute);
  EXPECT_TRUE(s.vibration);
  EXPECT_EQ(resolutionScaleOf(s.quality), 1.0f);
  // Values edited out of range are brought back into it.
  store.setInt(settings::kTiltSensitivity, 5000);
  store.setInt(settings::kMusicVolume, -20);
  store.setString(settings::kQuality, "ultra");
  const PlayerSettings odd = readPlayerSettings(store);
  EXPECT_EQ(odd.tiltSensitivity, kMaxTiltSensitivity);
  EXPECT_EQ(odd.musicVolume, 0);
  EXPECT_EQ(odd.quality, Quality::Auto);
}

// Vibration: the crash buzzes (a new event), unless the player turned it off.
TEST_F(SettingsTest, VibrationBuzzesAtTheCrashUnlessOff) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    std::ofstream(options_.profile) << "{\"ints\":{\"settings/vibration\":" << (on ? 1 : 0)
                                    << "},\"texts\":{}}\n";
    std::ofstream(dir_ / "drive.jsonl") << "{\"t\": 0.2, \"key\": \"UpArrow\", \"down\": true}\n"
                                           "{\"t\": 6, \"tilt\": 0.4}\n{\"t\": 7, \"tilt\": -0.3}\n";
    Options o = options_;
    o.scene = "highway";
    o.seed = 9;
    o.script = dir_ / "drive.jsonl";
    GameSession session(o);
    int buzzes = 0;
    session.world().eventLog().listeners.push_back([&](std::string_view type, std::string_view name) {
      if (type == "vibrate" && name == "crash") ++buzzes;
    });
    for (int i = 0; i < 60 * 14; ++i) frame(session);
    ASSERT_TRUE(readRunFigures().hasCrashed);
    EXPECT_EQ(buzzes, on ? 1 : 0);
  }
}

// Steered only with the touch zones (a phone without a motion sensor), the built-in driver goes
// past 2 km on the highway.
TEST_F(SettingsTest, ARunSteeredOnlyByTheTouchZonesReachesTwoKilometres) {
  options_.scene = "highway";
  options_.seed = 7;
  GameSession session(options_);
  World& world = session.world();
  Autopilot driver(world);
  driver.steerWithTouchZones(true);
  double best = 0;
  bool steeredLeft = false, steeredRight = false;
  for (int i = 0; i < 60 * 240 && best < 2.0; ++i) {
    session.beforeFrame();
    driver.beforeFrame();
    world.advanceFrame(16667);
    const RunFigures f = readRunFigures();
    ASSERT_FALSE(f.hasCrashed) << "crashed at " << f.distTraveled << " km";
    best = std::max(best, f.distTraveled);
    ASSERT_EQ(world.inputState().raw().acceleration.x, 0) << "no tilt of the device";
    steeredLeft = steeredLeft || world.input().acceleration().x < -0.2f;
    steeredRight = steeredRight || world.input().acceleration().x > 0.2f;
  }
  EXPECT_GE(best, 2.0);
  EXPECT_TRUE(steeredLeft && steeredRight) << "the zones steered both ways";
  EXPECT_TRUE(world.inputState().steering().touch);
}

// --advise touch: the built-in driver holds nothing and says which pedal and steer zone it would
// hold (an "advice" event each time that changes). A player who follows it with fingers on the
// screen goes past 2 km, also when the fingers follow up to three frames late (as a browser's
// touches do; the adviser sees how late and allows for it); and only the fingers drive the car.
TEST_F(SettingsTest, FollowingTheTouchAdviceWithFingersReachesTwoKilometres) {
  struct Case {
    int fps;
    int lateFrames;  // frames between the advice and the fingers that follow it
  };
  for (const Case c : {Case{60, 0}, Case{16, 0}, Case{36, 1}, Case{36, 2}, Case{30, 3}}) {
    SCOPED_TRACE(std::to_string(c.fps) + " frames a second, " + std::to_string(c.lateFrames) + " late");
    Options o = options_;
    o.scene = "highway";
    o.seed = 7;
    o.advise = "touch";
    o.width = 390;
    o.height = 844;
    GameSession session(o);
    World& world = session.world();
    std::vector<std::string> advice{"none,none"};  // every advice so far, the latest last
    world.eventLog().listeners.push_back([&](std::string_view type, std::string_view name) {
      if (type == "advice") advice.emplace_back(name);
    });
    // The fingers held, by id: 1 the accelerator, 2 the brake, 3 the left zone, 4 the right one.
    const std::map<int, Vec2> spots{{1, {390 * 0.78f, 844 * 0.15f}},
                                    {2, {390 * 0.22f, 844 * 0.15f}},
                                    {3, {390 * 0.25f, 844 * 0.68f}},
                                    {4, {390 * 0.75f, 844 * 0.68f}}};
    std::map<int, bool> held;
    std::vector<std::string> seen;  // the advice in force after each frame
    double best = 0;
    int pressed = 0;
    std::size_t written = 0;  // touches the fingers wrote for the last frame
    const std::int64_t micros = 1000000 / c.fps;
    for (int i = 0; i < c.fps * 240 && best < 2.0; ++i) {
      session.beforeFrame();
      const std::string follow = seen.size() > static_cast<std::size_t>(c.lateFrames)
                                     ? seen[seen.size() - 1 - static_cast<std::size_t>(c.lateFrames)]
                                     : "none,none";
      const std::string pedal = follow.substr(0, follow.find(','));
      const std::string zone = follow.substr(follow.find(',') + 1);
      const std::map<int, bool> wanted{
          {1, pedal == "accelerator"}, {2, pedal == "brake"}, {3, zone == "left"}, {4, zone == "right"}};
      RawInput& raw = world.inputState().raw();
      // The input is as the fingers left it: the adviser added nothing.
      ASSERT_EQ(raw.touches.size(), written) << "touches that no finger made";
      ASSERT_FALSE(raw.keys[static_cast<std::size_t>(Key::UpArrow)]) << "the adviser pressed a key";
      ASSERT_EQ(raw.acceleration.x, 0) << "the adviser tilted the device";
      raw.phoneOrTablet = true;
      raw.motionSensor = false;
      raw.touches.clear();
      for (const auto& [id, down] : wanted) {
        if (down)
          raw.touches.push_back(
              {id, spots.at(id), {}, held[id] ? TouchPhase::Stationary : TouchPhase::Began});
        else if (held[id])
          raw.touches.push_back({id, spots.at(id), {}, TouchPhase::Ended});
        pressed += down && !held[id];
        held[id] = down;
      }
      written = raw.touches.size();
      world.advanceFrame(micros);
      session.afterFrame();
      seen.push_back(advice.back());
      const RunFigures f = readRunFigures();
      ASSERT_FALSE(f.hasCrashed) << "crashed at " << f.distTraveled << " km, " << std::as_const(world).time()
                                 << " s in";
      best = std::max(best, f.distTraveled);
    }
    EXPECT_GE(best, 2.0);
    EXPECT_TRUE(world.inputState().steering().touch);
    EXPECT_GT(pressed, 20) << "the advice should change often: it steers round the traffic";
  }
}

}  // namespace
}  // namespace lr
