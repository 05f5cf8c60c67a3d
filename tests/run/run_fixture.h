// A small road level for the run tests: tests/run/data holds a "highway" scene whose controller
// spawns plain tagged stand-ins for traffic and places a stand-in player car, so every figure of
// the run is driven by the test through the player car's statics.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/game_registry.h"
#include "controls/acceleration_indicator.h"
#include "controls/ui_control.h"
#include "engine/services_impl.h"
#include "engine/world.h"
#include "garage/car_selection.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "playercar/car_controller.h"
#include "run/game_play_controller.h"

namespace lrtest {

struct Event {
  double t;
  std::string type;
  std::string name;
};

inline void resetRunStatics() {
  using lr::CarController;
  using lr::GamePlayController;
  CarController::actualSpeed = 0;
  CarController::testDisplay = "0";
  CarController::thisPosition = {};
  CarController::playerVelocity = {};
  CarController::distanceToZeroOnZ = 0;
  CarController::hasCrashed = false;
  CarController::overtakesCounter = 0;
  CarController::resetOvertakesCounter = 0;
  CarController::overtakesScoreBonus = 100;
  CarController::accelerationFactor = 25;
  CarController::carName.clear();
  CarController::xLimitLeft = CarController::xLimitRight = CarController::xStart = CarController::yStart = 0;
  GamePlayController::checkpointOffset = 0;
  GamePlayController::checkpointsCount = 0;
  GamePlayController::distanceTravelled = 0;
  GamePlayController::checkpointsCash = 0;
  GamePlayController::distanceCash = 0;
  GamePlayController::highSpeedCash = 0;
  GamePlayController::overtakesCash = 0;
  GamePlayController::totalCash = 0;
  GamePlayController::distTraveled = 0;
  GamePlayController::isGameEnded = false;
  GamePlayController::finalScore = 0;
  GamePlayController::totalHighSpeed = 0;
  GamePlayController::totalOvertakes = 0;
  lr::carSelection::carIndex = 0;
  lr::UIControl::isBrakesOn = false;
  lr::AccelerationIndicator::isAccelerating = false;
}

class RunWorld : public ::testing::Test {
 protected:
  static constexpr std::int64_t kFrame = 20000;  // one physics step per frame

  void SetUp() override {
    lr::registerGameComponents(lr::ComponentRegistry::global());
    resetRunStatics();
    lr::CarController::gameEnded.clear();
    lr::WorldConfig cfg;
    cfg.contentDir = LANERUSH_SOURCE_DIR "/tests/run/data";
    cfg.echoLog = false;
    world = std::make_unique<lr::World>(std::move(cfg));
    world->eventLog().listeners.push_back([this](std::string_view type, std::string_view name) {
      events.push_back({now(), std::string(type), std::string(name)});
    });
  }

  void TearDown() override {
    world.reset();
    lr::CarController::gameEnded.clear();
  }

  // Loads a level and runs its first frame (the controller's set-up and first physics step).
  void start(const std::string& scene = "highway") {
    world->startScene(scene);
    frames(1);
  }
  // The game clock in seconds.
  // The game clock in seconds (0 while the world is being taken down: its last events come then).
  double now() const { return world ? static_cast<const lr::World&>(*world).time() : 0; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->advanceFrame(kFrame);
  }
  lr::GamePlayController& controller() {
    lr::GameObject* o = world->find("GameController");
    EXPECT_NE(o, nullptr);
    return *o->getComponent<lr::GamePlayController>();
  }
  std::vector<lr::GameObject*> traffic() { return world->findAllWithTag("trafficCar"); }
  // The text of a UI text or 3D label on the named object ("" when neither is there).
  std::string textOf(const std::string& name) {
    lr::GameObject* o = world->find(name);
    if (!o) return "<missing " + name + ">";
    if (auto* t = o->getComponent<lr::UIText>()) return t->text;
    if (auto* t = o->getComponent<lr::TextMesh>()) return t->text;
    return "";
  }
  int countEvents(const std::string& type, const std::string& name) const {
    int n = 0;
    for (const Event& e : events) n += e.type == type && e.name == name;
    return n;
  }
  // The player car's crash as the car reports it: the run has ended, then the notification.
  void crash() {
    lr::GamePlayController::isGameEnded = true;
    lr::CarController::hasCrashed = true;
    lr::CarController::gameEnded.raise();
  }

  std::unique_ptr<lr::World> world;
  std::vector<Event> events;
};

}  // namespace lrtest
