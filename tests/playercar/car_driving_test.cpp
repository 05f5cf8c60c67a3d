// The driving step: gearbox and shift pauses, brakes, steering, lane limits, wheels, skid marks
// and the brake light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "car_test_world.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "tests/support/case_names.h"

using namespace lr;
using lrtest::CarWorldTest;

namespace {

struct Step {
  float gear;
  float throttle;
  float speed;
  float rpm;
  bool flames;
  bool skidShown;
};

class CarDriving : public CarWorldTest {
 protected:
  std::vector<Step> holdAccelerator(CarController& car, int steps) {
    std::vector<Step> out;
    AccelerationIndicator::isAccelerating = true;
    for (int i = 0; i < steps; ++i) {
      frames(1);
      out.push_back({CarController::currentGear, CarController::isDoubleSpeed, CarController::actualSpeed,
                     CarController::RPM, car.particleParent && car.particleParent->activeSelf(),
                     car.leftSkidMark->activeSelf()});
    }
    return out;
  }

  // A car of the given template and speed stat on a plain road, set up and one step old.
  CarController& drive(const std::string& templatePath, int speedStat = -1, int handling = -1,
                       int brakes = -1) {
    start("highway", nlohmann::json::array({{{"template", "Audio/SoundController"}}}));
    if (speedStat >= 0) world->store().setInt("car0Speed", speedStat);
    if (handling >= 0) world->store().setInt("car0Handling", handling);
    if (brakes >= 0) world->store().setInt("car0Brakes", brakes);
    CarController& car = spawnCar(templatePath);
    frames(1);
    return car;
  }
};

// Steps spent in gear k - 1 without a throttle gain just before gear k engaged: the shift pause.
std::vector<int> pauseLengths(const std::vector<Step>& steps, int gears) {
  std::vector<int> lengths;
  for (int k = 2; k <= gears; ++k) {
    int n = 0;
    for (std::size_t i = 1; i < steps.size(); ++i)
      if (steps[i].gear == static_cast<float>(k - 1) && steps[i].throttle < steps[i - 1].throttle &&
          steps[i - 1].gear == static_cast<float>(k - 1))
        ++n;
    lengths.push_back(n);
  }
  return lengths;
}

TEST_F(CarDriving, HoldingTheAcceleratorClimbsThreeGearsWithTwoTenthSecondPausesToTheTopSpeed) {
  CarController& car = drive("Cars/Classic");
  const auto steps = holdAccelerator(car, 1500);

  // Gears 1, 2, 3 in turn, never skipping or falling back.
  std::vector<float> order;
  for (const Step& s : steps)
    if (order.empty() || order.back() != s.gear) order.push_back(s.gear);
  EXPECT_EQ(order, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(pauseLengths(steps, 3), (std::vector<int>{10, 10}));
  EXPECT_EQ(countEvents("sound", "PlayShiftGearSound"), 2);

  // At or above maxSpeed / 9.9 no gain is added while dt / 15 is still taken: the speed hovers
  // at the bound, over it by at most one step's net gain in gear 3.
  const float bound = 105 / 9.9f;
  const float oneStep = 4 * (25 / 35000.0f + 0.0017f - kDt / 15);
  float top = 0, low = 100;
  for (std::size_t i = 1000; i < steps.size(); ++i) {
    top = std::max(top, steps[i].speed);
    low = std::min(low, steps[i].speed);
  }
  EXPECT_LE(top, bound + oneStep + 1e-4f);
  EXPECT_GE(low, bound - 4 * kDt / 15 - 1e-4f);
  for (const Step& s : steps) {
    EXPECT_GE(s.rpm, 1800);
    EXPECT_LE(s.rpm, 7000);
  }
  EXPECT_EQ(CarController::testDisplay, "106");
}

struct ShiftCase {
  int speedStat;
  int gears;
  float pauseBump;  // RPM added per pause step into gear 2
  bool rpmFrozen;   // the table update is skipped during that pause
};

class CarShiftEffects : public CarDriving, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(CarShiftEffects, PauseIntoGearTwoShowsFlamesWheelSpinAndRaisesTheEngine) {
  const ShiftCase c = GetParam();
  CarController& car = drive("Cars/Lambo", c.speedStat);
  ASSERT_EQ(car.maxGear, c.gears);
  const auto steps = holdAccelerator(car, 1200);

  // Pause steps into gear 2: gear 1 held with no gain. The speed may slip back under the band's
  // bound during the pause; gear 1 then gains again and the pause goes on with its time kept.
  std::vector<std::size_t> pause;
  std::size_t engage = 0;
  for (std::size_t i = 1; i < steps.size() && engage == 0; ++i) {
    if (steps[i].gear == 2) engage = i;
    if (steps[i].gear == 1 && steps[i].throttle < steps[i - 1].throttle) pause.push_back(i);
  }
  ASSERT_EQ(pause.size(), 10u);
  ASSERT_GT(engage, pause.back());
  for (std::size_t p : pause) {
    EXPECT_TRUE(steps[p].flames) << "step " << p;
    if (p == pause.front()) continue;
    const float delta = steps[p].rpm - steps[p - 1].rpm;
    if (c.rpmFrozen) {
      EXPECT_NEAR(delta, c.pauseBump, 1e-2f) << "step " << p;
    } else {
      EXPECT_GT(std::abs(delta - c.pauseBump), 1e-2f) << "step " << p;
    }
  }
  // Wheel-spin marks show from the first pause step while the counter (twice the pause time)
  // is below 0.25 s, and stay until gear 2 engages.
  EXPECT_TRUE(steps[pause.front()].skidShown);
  EXPECT_TRUE(steps[engage - 1].skidShown);
  EXPECT_FALSE(steps[engage].flames);
  EXPECT_FALSE(steps[engage].skidShown);
  EXPECT_EQ(countEvents("sound", "PlayShiftGearSound"), c.gears - 1);
}

INSTANTIATE_TEST_SUITE_P(GearCounts, CarShiftEffects,
                         ::testing::Values(ShiftCase{55, 4, (55 - 50) * 0.5f + 30, true},
                                           ShiftCase{85, 5, (85 - 80) * 0.5f + 40, false}),
                         [](const auto& info) { return lrtest::caseName(info.param.gears, "Gears"); });

TEST_F(CarDriving, ReleasingTheAcceleratorHidesFlamesAndRollsDownTheGearsWithoutAPause) {
  CarController& car = drive("Cars/Lambo", 55);
  holdAccelerator(car, 900);
  ASSERT_EQ(CarController::currentGear, 4);
  AccelerationIndicator::isAccelerating = false;
  std::vector<float> order{CarController::currentGear};
  for (int i = 0; i < 4000 && CarController::actualSpeed > 2.001f; ++i) {
    const float before = CarController::isDoubleSpeed;
    frames(1);
    if (CarController::actualSpeed > 2.1f) {
      EXPECT_NEAR(before - CarController::isDoubleSpeed, kDt / 20, 1e-6f);
    }
    EXPECT_FALSE(car.particleParent->activeSelf());
    if (order.back() != CarController::currentGear) order.push_back(CarController::currentGear);
  }
  EXPECT_EQ(order, (std::vector<float>{4, 3, 2, 1}));
  EXPECT_NEAR(CarController::actualSpeed, 2, 0.01f);
}

struct BrakeCase {
  float speed;      // actualSpeed of the step
  float perSecond;  // throttle lost per second with B = 26
};

class CarBrakes : public CarDriving, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(CarBrakes, BrakingTakesThrottleByTheSpeedBand) {
  drive("Cars/Classic", -1, -1, 26);
  UIControl::isBrakesOn = true;
  CarController::isDoubleSpeed = GetParam().speed / 4;
  CarController::actualSpeed = GetParam().speed;
  frames(1);
  EXPECT_NEAR(GetParam().speed / 4 - CarController::isDoubleSpeed, kDt * GetParam().perSecond, 1e-6f)
      << "at speed " << GetParam().speed;
}

INSTANTIATE_TEST_SUITE_P(Bands, CarBrakes,
                         ::testing::Values(BrakeCase{8, 2}, BrakeCase{6, 0}, BrakeCase{5, 26 / 22.0f},
                                           BrakeCase{2.4f, 0}, BrakeCase{2.2f, 26 / 38.0f}, BrakeCase{2, 0}),
                         [](const auto& info) { return lrtest::caseName("Speed", info.param.speed); });

TEST_F(CarDriving, SteeringEasesByHandlingAndStopsAtTheSpeedLimit) {
  struct Case {
    int handling;
    float firstStep;  // moveHorizontal after one step of tilt 0.1 from rest (x = 0.11)
  };
  for (const Case& c : {Case{15, 0.11f * kDt * 7.5f}, Case{90, 0.11f * kDt * 10}}) {
    SCOPED_TRACE(c.handling);
    lrtest::resetGameStatics();
    CarController& car = drive("Cars/Classic", -1, c.handling);
    input().acceleration = {0.1f, 0, 0};
    frames(1);
    EXPECT_NEAR(car.moveHorizontal, c.firstStep, 1e-6f);
  }

  // Full tilt: the steering value is held at the limit of the forward velocity the step began with.
  lrtest::resetGameStatics();
  CarController::xLimitLeft = -1000;
  CarController::xLimitRight = 1000;
  CarController& car = drive("Cars/Classic");
  input().acceleration = {1, 0, 0};
  auto* body = car.getComponent<RigidBody>();
  for (int i = 0; i < 100; ++i) {
    const float vz = body->velocity().z;
    frames(1);
    EXPECT_LE(car.moveHorizontal, (vz - 1.99f) / (250 - 0.4f * 15) + 0.075f + 1e-6f);
  }
  EXPECT_NEAR(car.moveHorizontal, (body->velocity().z - 1.99f) / 244 + 0.075f, 1e-3f);
  EXPECT_NEAR(body->velocity().x, car.moveHorizontal * car.turnSpeed, 1e-4f);

  // A level device (tilt exactly 0) leaves the steering value where it was.
  const float held = car.moveHorizontal * 0.5f;
  car.moveHorizontal = held;
  input().acceleration = {0, 0, 0};
  frames(1);
  EXPECT_EQ(car.moveHorizontal, held);
}

TEST_F(CarDriving, HandEditedStatsAreHeldToTheGaragesRangeAndTheCarKeepsItsLane) {
  // A stored stat, what the car drives with.
  const struct {
    const char* key;
    int stored;
    float speed, handling, brakes;
  } table[] = {{"car0Handling", 700, 25, 100, 15},     {"car0Handling", 625, 25, 100, 15},
               {"car0Handling", -1000, 25, 0, 15},     {"car0Speed", 2000000000, 100, 15, 15},
               {"car0Speed", -7, 0, 15, 15},           {"car0Brakes", -50, 25, 15, 0},
               {"car0Brakes", 2147483647, 25, 15, 100}};
  for (const auto& c : table) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    lrtest::resetGameStatics();
    start("highway", nlohmann::json::array({{{"template", "Audio/SoundController"}}}));
    world->store().setInt(c.key, c.stored);
    CarController& car = spawnCar("Cars/Classic");
    frames(1);
    EXPECT_EQ(CarController::accelerationFactor, c.speed);
    EXPECT_EQ(car.handlingFactor, c.handling);
    EXPECT_EQ(car.brakesFactor, c.brakes);
    // Accelerating with the device held level: the car goes straight on.
    const float x = car.transform().position().x;
    AccelerationIndicator::isAccelerating = true;
    frames(150);
    AccelerationIndicator::isAccelerating = false;
    EXPECT_GT(CarController::actualSpeed, 2.5f) << "the accelerator was held";
    EXPECT_NEAR(car.transform().position().x, x, 1e-3f);
    EXPECT_TRUE(std::isfinite(CarController::maxSpeed));
  }
}

class CarLaneLimit : public CarDriving, public ::testing::WithParamInterface<bool> {};

TEST_P(CarLaneLimit, TouchingALaneLimitCostsSpeedOncePerContact) {
  CarController::xStart = 0;
  CarController::xLimitLeft = -20;
  CarController::xLimitRight = 0.3f;
  CarController& car = drive("Cars/Classic");
  input().phoneOrTablet = GetParam();
  auto pressRight = [&](int steps, float throttle) {
    CarController::isDoubleSpeed = throttle;
    input().acceleration = {0.5f, 0, 0};
    std::vector<float> drops;
    for (int i = 0; i < steps; ++i) {
      const float before = CarController::isDoubleSpeed;
      frames(1);
      if (before - CarController::isDoubleSpeed > 0.2f) drops.push_back(CarController::isDoubleSpeed);
    }
    return drops;
  };

  auto drops = pressRight(120, 1.2f);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_NEAR(drops[0], 0.8f, 0.01f);
  EXPECT_EQ(countEvents("sound", "PlayRoadSideBump"), 1);
  EXPECT_EQ(CarController::thisPosition.x, 0.3f);
  EXPECT_TRUE(car.reducedSpeed);

  // Leave the limit, then touch it again: the second bump sets a slow car to 0.5.
  input().acceleration = {-0.5f, 0, 0};
  frames(60);
  EXPECT_FALSE(car.reducedSpeed);
  drops = pressRight(120, 0.8f);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_NEAR(drops[0], 0.5f, 1e-6f);
  EXPECT_EQ(countEvents("sound", "PlayRoadSideBump"), 2);
}

INSTANTIATE_TEST_SUITE_P(Devices, CarLaneLimit, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PhoneOrTablet" : "Desktop"; });

TEST_F(CarDriving, HeightIsHeldAtTheLevelsStartHeight) {
  CarController::yStart = 0.25f;
  CarController& car = drive("Cars/Classic");
  car.getComponent<RigidBody>()->setPosition({0, 3, 10});
  frames(1);
  EXPECT_EQ(car.transform().position().y, 0.25f);
  EXPECT_EQ(CarController::thisPosition.y, 0.25f);
}

// The angle in degrees between two rotations.
float angleBetween(Quat a, Quat b) {
  const Quat d = a.inverse() * b;
  return 2 * std::acos(std::min(1.0f, std::abs(d.w))) * kRadToDeg;
}

struct SpinCase {
  float speed;
  bool brake;
  float frontDegreesPerSecond;
  float rearDegreesPerSecond;
};

class CarWheels : public CarDriving, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(CarWheels, WheelsSpinWithSpeedAndTheRearOnesStopUnderTheBrake) {
  const SpinCase c = GetParam();
  CarController& car = drive("Cars/Classic");
  UIControl::isBrakesOn = c.brake;
  CarController::actualSpeed = c.speed;
  // Throttle such that this step's speed is c.speed after the rolling or braking loss.
  const float loss = c.brake ? 0 : (c.speed > 2 ? kDt / 20 : 0);
  CarController::isDoubleSpeed = c.speed / 4 + loss;
  const Quat front = car.wheelObjs[0]->transform().localRotation();
  const Quat rear = car.wheelObjs[2]->transform().localRotation();
  frames(1);
  EXPECT_NEAR(angleBetween(front, car.wheelObjs[0]->transform().localRotation()),
              c.frontDegreesPerSecond * kDt, 0.05f);
  EXPECT_NEAR(angleBetween(rear, car.wheelObjs[2]->transform().localRotation()), c.rearDegreesPerSecond * kDt,
              0.05f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, CarWheels,
                         ::testing::Values(SpinCase{3, false, 650, 650}, SpinCase{2, false, 643.5f, 643.5f},
                                           SpinCase{8, true, 650 * 8 / 3.0f, 0}),
                         [](const auto& info) {
                           return lrtest::caseName("Speed", info.param.speed,
                                                   info.param.brake ? "Braking" : "Driving");
                         });

TEST_F(CarDriving, BrakeLightAndEveryTruckSkidMarkFollowHardBraking) {
  CarController& car = drive("Cars/Truck");
  auto metallic = [&] {
    return car.tailLights->getComponent<Renderer>()->material()->getFloat("_Metallic", -1);
  };
  EXPECT_EQ(metallic(), 1);

  UIControl::isBrakesOn = true;
  CarController::isDoubleSpeed = 2;
  frames(1);
  EXPECT_EQ(metallic(), 0);
  for (const ObjectRef* mark :
       {&car.leftSkidMark, &car.rightSkidMark, &car.leftSkidMark2, &car.rightSkidMark2})
    EXPECT_TRUE((*mark)->activeSelf());
  SoundController* sound = SoundController::Static.get();
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->brakesAudioControl->mute);
  EXPECT_EQ(sound->brakesAudioControl->volume, 2.5f);

  UIControl::isBrakesOn = false;
  frames(1);
  EXPECT_EQ(metallic(), 1);
  EXPECT_FALSE(car.leftSkidMark2->activeSelf());
  EXPECT_TRUE(sound->brakesAudioControl->mute);
}

}  // namespace
