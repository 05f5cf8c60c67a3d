// A small world for the player-car, controls and sound tests: the game's own resources (car
// templates, wheel sets, paints, UI and sound templates) with tiny scenes written per test, so a
// test controls the scene name (and with it the build position) without a whole level.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/sound_controller.h"
#include "content/game_registry.h"
#include "controls/acceleration_indicator.h"
#include "controls/ui_control.h"
#include "engine/audio_backend.h"
#include "engine/services_impl.h"
#include "engine/world.h"
#include "garage/car_selection.h"
#include "platform/audio.h"
#include "platform/reflect.h"
#include "playercar/car_camera.h"
#include "playercar/car_controller.h"
#include "run/game_play_controller.h"
#include "run/helper_script.h"

namespace lrtest {

// A content folder holding links to the game's resources and the scenes a test writes.
class TestContent {
 public:
  TestContent() {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("lanerush-car-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directory_symlink(std::filesystem::path(LANERUSH_CONTENT_DIR) / "resources",
                                              dir_ / "resources");
  }
  ~TestContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);  // removes the link, not what it points to
  }
  TestContent(const TestContent&) = delete;
  TestContent& operator=(const TestContent&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  // A scene with a main camera carrying the chase camera, plus the given objects.
  void addScene(const std::string& name, nlohmann::json objects = nlohmann::json::array()) {
    nlohmann::json camera = {{"name", "Main Camera"},
                             {"tag", "MainCamera"},
                             {"components", {{{"type", "Camera"}}, {{"type", "carCamera"}}}}};
    objects.insert(objects.begin(), camera);
    std::ofstream(dir_ / "scenes" / (name + ".json"))
        << nlohmann::json{{"name", name}, {"objects", objects}}.dump(1);
  }

 private:
  std::filesystem::path dir_;
};

// Plays nothing; remembers every one-shot and play request.
class RecordingAudio : public lr::AudioBackend {
 public:
  struct Shot {
    std::string source;
    std::string clip;
    float volume;
    float pitch;
  };
  std::vector<Shot> shots;
  std::vector<std::string> played;
  void play(lr::AudioSource& source) override { played.push_back(source.gameObject().name()); }
  void stop(lr::AudioSource&) override {}
  void playOneShot(lr::AudioSource& source, const std::shared_ptr<lr::AudioClip>& clip,
                   float volume) override {
    shots.push_back({source.gameObject().name(), clip ? clip->name : std::string(), volume, source.pitch});
  }
  void release(lr::AudioSource&) override {}
  void update(lr::World&) override {}
};

struct RecordedEvent {
  std::string type;
  std::string name;
};

// Puts every shared value these tests touch back to its program-start state.
inline void resetGameStatics() {
  using lr::CarController;
  CarController::hasCrashed = false;
  CarController::carName.clear();
  CarController::playerVelocity = {};
  CarController::overtakesCounter = 0;
  CarController::resetOvertakesCounter = 0;
  CarController::overtakesScoreBonus = 0;
  CarController::distanceToZeroOnZ = 0;
  CarController::accelerationFactor = 0;
  CarController::testDisplay = "0";
  CarController::actualSpeed = 2.5f;
  CarController::RPM = 0;
  CarController::currentGear = 1;
  CarController::maxSpeed = 0;
  CarController::isDoubleSpeed = 1;
  CarController::xLimitLeft = 0;
  CarController::xLimitRight = 0;
  CarController::xStart = 0;
  CarController::yStart = 0;
  CarController::thisPosition = {};
  CarController::gameEnded.clear();
  lr::AccelerationIndicator::isAccelerating = false;
  lr::AccelerationIndicator::Static = nullptr;
  lr::UIControl::isBrakesOn = false;
  lr::UIControl::instance = nullptr;
  lr::carCamera::cameraMode = 0;
  lr::carCamera::cameraChanged = false;
  lr::carSelection::carIndex = 0;
  lr::carSelection::carTransformName.clear();
  lr::GamePlayController::isGameEnded = false;
  lr::SoundController::Static = nullptr;
}

inline lr::WorldConfig testConfig(const TestContent& content) {
  lr::registerGameComponents(lr::ComponentRegistry::global());
  lr::WorldConfig cfg;
  cfg.contentDir = content.dir();
  cfg.echoLog = false;
  return cfg;
}

// The fixture: a world on a scene of the test's choosing, its events and one-shots recorded.
class CarWorldTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStep = 20000;  // one frame = one physics step of 0.02 s
  static constexpr float kDt = 0.02f;

  void SetUp() override { resetGameStatics(); }

  // Starts a scene holding a camera and the given objects; `beforeLoad` may prepare the profile.
  void start(const std::string& sceneName, nlohmann::json objects = nlohmann::json::array(),
             const std::function<void(lr::World&)>& beforeLoad = {}) {
    content.addScene(sceneName, std::move(objects));
    world = std::make_unique<lr::World>(testConfig(content));
    world->setAudioBackend(&audio);
    world->eventLog().listeners.push_back([this](std::string_view type, std::string_view name) {
      events.push_back({std::string(type), std::string(name)});
    });
    if (beforeLoad) beforeLoad(*world);
    world->startScene(sceneName);
  }

  // A copy of a car template, enabled at once; its set-up runs in the next frame.
  lr::CarController& spawnCar(const std::string& templatePath) {
    lr::GameObject* t = world->loadTemplate(templatePath);
    EXPECT_NE(t, nullptr) << templatePath;
    lr::GameObject& car = world->instantiate(*t);
    return *car.getComponent<lr::CarController>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world->advanceFrame(kStep);
  }

  int countEvents(const std::string& type, const std::string& name) const {
    int n = 0;
    for (const RecordedEvent& e : events)
      if (e.type == type && e.name == name) ++n;
    return n;
  }

  lr::RawInput& input() { return world->inputState().raw(); }

  TestContent content;
  RecordingAudio audio;
  std::vector<RecordedEvent> events;
  std::unique_ptr<lr::World> world;
};

}  // namespace lrtest
