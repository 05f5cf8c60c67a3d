// Traffic cars built in code on a bare road: four lanes at x = -3, -1, 1, 3, the player car's
// statics set by the test, and a sound controller whose cues are counted.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_controller.h"
#include "content/game_registry.h"
#include "controls/acceleration_indicator.h"
#include "controls/ui_control.h"
#include "engine/services_impl.h"
#include "engine/world.h"
#include "environment/light_change.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "playercar/car_camera.h"
#include "playercar/car_controller.h"
#include "run/game_play_controller.h"
#include "traffic/traffic_car.h"

namespace lrtest {

// Runs traffic cars inside a real World that the test steps by hand. SetUp puts the shared statics
// back to known values, because they outlive each test, then builds the world and listens to its
// event log. Tests add cars with car(), step with frames(), and read results from the statics, the
// cars and the recorded sounds.
class TrafficWorld : public ::testing::Test {
 protected:
  static constexpr std::int64_t kFrame = 20000;  // one physics step per frame
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    lr::registerGameComponents(lr::ComponentRegistry::global());
    using lr::CarController;
    // At player speed 0 a car's cruise target rests on its lower clamp: 8 during the first ten
    // seconds of the level, 10 afterwards.
    CarController::actualSpeed = 0;
    CarController::thisPosition = {};
    CarController::playerVelocity = {};
    CarController::overtakesCounter = 0;
    CarController::resetOvertakesCounter = 0;
    CarController::overtakesScoreBonus = 100;
    CarController::accelerationFactor = 25;
    CarController::carName = "Classic";
    CarController::xLimitLeft = -4;
    CarController::xLimitRight = 4;
    CarController::gameEnded.clear();
    lr::GamePlayController::LanesForLaneChange = {-3, -1, 1, 3};
    lr::GamePlayController::finalScore = 0;
    lr::GamePlayController::totalOvertakes = 0;
    lr::UIControl::isBrakesOn = false;
    lr::AccelerationIndicator::isAccelerating = true;
    lr::carCamera::cameraMode = 2;
    lr::WorldConfig cfg;
    cfg.contentDir = LANERUSH_SOURCE_DIR "/tests/traffic/data";
    cfg.echoLog = false;
    world = std::make_unique<lr::World>(std::move(cfg));
    world->eventLog().listeners.push_back([this](std::string_view type, std::string_view name) {
      if (type == "sound") sounds.emplace_back(name);
    });
    // countOvertake returns before it makes a text or plays the whoosh unless a controller with
    // this template exists.
    auto& sound = world->createObject("Sounds").addComponent<lr::SoundController>();
    sound.overtakesGameObject = world->loadTemplate("OvertakeText");
  }
  // Members die in reverse order, so without this reset sounds would go before the world, whose
  // listener writes into it.
  void TearDown() override { world.reset(); }

  // A traffic car standing at (x, 0, z), set up by one frame of its own.
  lr::trafficCar& car(float x, float z, const std::string& name = "SmallCar(Clone)",
                      bool withLights = false) {
    lr::GameObject& o = world->createObject(name);
    o.setTag("trafficCar");
    o.transform().setPosition({x, 0, z});
    // The lights go on before the trafficCar, whose onStart looks for a LightChange once and keeps
    // the result.
    if (withLights) {
      lr::GameObject& left = world->createObject("LampLeft");
      lr::GameObject& right = world->createObject("LampRight");
      left.transform().setParent(&o.transform(), false);
      right.transform().setParent(&o.transform(), false);
      auto& lights = o.addComponent<lr::LightChange>();
      lights.LightLeft = left;
      lights.LightRight = right;
    }
    return o.addComponent<lr::trafficCar>();
  }
  // Each frame is 0.02 s, so frames(50) advances one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->advanceFrame(kFrame);
  }
  // A const unique_ptr still yields a non-const World, so the cast is what makes this a const
  // call.
  double now() const { return static_cast<const lr::World&>(*world).time(); }
  int countSound(const std::string& name) const {
    int n = 0;
    for (const std::string& s : sounds) n += s == name;
    return n;
  }

  std::unique_ptr<lr::World> world;
  std::vector<std::string> sounds;
};

}  // namespace lrtest
