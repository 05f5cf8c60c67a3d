// Contacts with traffic: the crash that ends the run, the slow bump, and everything else.
#include <gtest/gtest.h>

#include <cmath>

#include "car_test_world.h"
#include "platform/audio.h"
#include "platform/physics.h"

using namespace lr;
using lrtest::CarWorldTest;

namespace {

// Stands in for a traffic car: counts the "StopCar" messages it gets.
class StopProbe : public Component {
 public:
  // A count rather than a flag, so that a message sent twice would show.
  int stops = 0;
  void StopCar() { ++stops; }
  // The method is registered under its name, which lets a "StopCar" message reach the probe.
  static void reflect(Reflect<StopProbe>& r) { r.method("StopCar", &StopProbe::StopCar); }
};

// Each test starts on the highway with a sound controller and a Classic car that is one frame old.
// Contacts are handed straight to the car's onContact, so no physical collision has to be staged
// and speed, gear and throttle can be set exactly beforehand.
class CarContact : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    // SetUp runs for every test but the registry is global, so the static flag keeps the probe
    // from being added twice.
    static bool registered = false;
    if (!registered) ComponentRegistry::global().add<StopProbe>("StopProbe");
    registered = true;
    start("highway", nlohmann::json::array({{{"template", "Audio/SoundController"}}}));
    car = &spawnCar("Cars/Classic");
    frames(1);
    // The tests expect absolute counts, so the total starts from zero.
    HelperScript::deathCount = 0;
  }

  GameObject& traffic(float x, const std::string& tag = "trafficCar") {
    GameObject& o = world->createObject("SmallCar(Clone)");
    o.setTag(tag);
    o.transform().setPosition({x, 0, 20});
    o.addComponent<StopProbe>();
    return o;
  }

  void touch(GameObject& other) { car->onContact(Collision{&other, nullptr, other.tag(), {}}); }

  float yawOf(GameObject& o) {
    // Angles above 180 are mapped to negative ones, so 335 reads as -25.
    const float y = o.transform().eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }

  CarController* car = nullptr;
};

TEST_F(CarContact, AContactAboveSpeedFiveEndsTheRunOnceAndFreezesTheCar) {
  int raised = 0;
  bool endedWhenRaised = false;
  // The callback holds references to locals of this test, so it has to be unsubscribed before the
  // test returns.
  CarController::gameEnded.subscribe(this, [&] {
    ++raised;
    // Records the flag at the moment of the event: subscribers must already find the game marked
    // as ended.
    endedWhenRaised = GamePlayController::isGameEnded;
  });
  GameObject& hit = traffic(1);
  CarController::actualSpeed = 5.01f;
  // Gear and RPM start away from their crash values, so the resets to 1 and 0 can be seen.
  CarController::currentGear = 3;
  CarController::RPM = 4000;
  touch(hit);

  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(endedWhenRaised);
  EXPECT_TRUE(CarController::hasCrashed);
  EXPECT_EQ(HelperScript::deathCount, 1);
  EXPECT_EQ(CarController::isDoubleSpeed, 1);
  EXPECT_EQ(CarController::actualSpeed, 0);
  EXPECT_EQ(CarController::RPM, 0);
  EXPECT_EQ(CarController::currentGear, 1);
  EXPECT_EQ(car->carSpeed, 0);
  EXPECT_EQ(car->wheelSpeed, 0);
  EXPECT_EQ(car->turnSpeed, 0);
  EXPECT_EQ(car->getComponent<RigidBody>()->constraints(), static_cast<unsigned>(FreezeAll));
  EXPECT_EQ(hit.getComponent<StopProbe>()->stops, 1);
  ASSERT_TRUE(SoundController::Static);
  EXPECT_FALSE(SoundController::Static->boostAudioControl->enabled());

  // The hit car turns to a yaw of -25, 0 or 25 over a second; the car stays at speed 0.
  frames(60);
  const float yaw = yawOf(hit);
  EXPECT_TRUE(std::abs(yaw + 25) < 0.01f || std::abs(yaw) < 0.01f || std::abs(yaw - 25) < 0.01f) << yaw;
  EXPECT_EQ(CarController::actualSpeed, 0);

  // Later contacts are bumps at speed 0: they take throttle but never raise the end again.
  touch(traffic(-1));
  EXPECT_EQ(raised, 1);
  // The crash left the throttle at 1, and the bump multiplies it by 0.75.
  EXPECT_EQ(CarController::isDoubleSpeed, 0.75f);
  EXPECT_EQ(HelperScript::deathCount, 1);
  CarController::gameEnded.unsubscribe(this);
}

TEST_F(CarContact, AContactAtExactlySpeedFiveIsABump) {
  int raised = 0;
  CarController::gameEnded.subscribe(this, [&] { ++raised; });
  CarController::actualSpeed = 5;
  CarController::isDoubleSpeed = 1;
  GameObject& hit = traffic(1);
  touch(hit);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(CarController::hasCrashed);
  EXPECT_EQ(CarController::isDoubleSpeed, 0.75f);
  EXPECT_EQ(hit.getComponent<StopProbe>()->stops, 1);
  touch(traffic(2));
  // The loss compounds with each bump: 0.75 * 0.75 = 0.5625. No frame runs in between, so no
  // rolling loss enters the figure.
  EXPECT_EQ(CarController::isDoubleSpeed, 0.5625f);
  EXPECT_EQ(car->carSpeed, 2);
  CarController::gameEnded.unsubscribe(this);
}

TEST_F(CarContact, OtherContactsOnlyFreezeTheCarsRotation) {
  // Speed 9 would be a crash with a traffic car, so only the tag keeps these contacts harmless.
  CarController::actualSpeed = 9;
  CarController::isDoubleSpeed = 2;
  // "traffic" is the near miss: it is only a part of "trafficCar", and the tag must contain the
  // whole word.
  for (const char* tag : {"roadSide", "Untagged", "traffic"}) {
    touch(traffic(1, tag));
    EXPECT_EQ(CarController::isDoubleSpeed, 2) << tag;
  }
  EXPECT_FALSE(CarController::hasCrashed);
  // Rotation is held while the position bits stay clear, so the car can still drive on.
  EXPECT_NE(car->getComponent<RigidBody>()->constraints() & FreezeRotation, 0u);
  EXPECT_EQ(car->getComponent<RigidBody>()->constraints() & FreezePosition, 0u);
}

TEST_F(CarContact, ATagThatContainsTrafficCarCounts) {
  CarController::actualSpeed = 3;
  CarController::isDoubleSpeed = 1;
  touch(traffic(1, "trafficCarBus"));
  EXPECT_EQ(CarController::isDoubleSpeed, 0.75f);
}

TEST_F(CarContact, ABumpedCarTurnsAwayFromThePlayersRecordedSide) {
  struct Case {
    float playerX;
    float carX;
    float yaw;
  };
  // A car to the right of the player turns to 8 and one to the left to -8; equal positions count
  // as left.
  for (const Case& c : {Case{0, 1, 8}, Case{1, 0, -8}, Case{0.5f, 0.5f, -8}}) {
    CarController::actualSpeed = 3;
    GameObject& hit = traffic(c.carX);
    // Set right before the contact, because the frames of the previous case let the driving step
    // record the car's own position again.
    CarController::thisPosition = {c.playerX, 0, 0};
    touch(hit);
    frames(110);
    EXPECT_NEAR(yawOf(hit), c.yaw, 0.01f) << "player " << c.playerX << ", car " << c.carX;
  }
}

}  // namespace
