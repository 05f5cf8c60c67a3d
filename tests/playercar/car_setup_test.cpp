// The player car's set-up: stats, gear count, level scale, paint, template defaults, wheel sets.
#include <gtest/gtest.h>

#include "car_test_world.h"
#include "engine/services_impl.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "playercar/wheel_sets_script.h"
#include "tests/support/case_names.h"

using namespace lr;
using lrtest::CarWorldTest;

namespace {

// Set-up finishes in the first frame after spawnCar. Statics and profile keys are therefore
// written before the spawn, fields of the car itself between the spawn and that frame, and results
// are read after it.
class CarSetUp : public CarWorldTest {};

// The top speeds follow 70 + 1.4 * speed, so 45 gives 133 and the default stat of 25 gives 105.
// The gear count changes between 45 and 46 and again between 80 and 81, and the table holds both
// sides of each step.
struct StatsCase {
  int speed;  // -1: no key in the profile
  float maxSpeed;
  int gears;
};

class CarSetUpStats : public CarSetUp, public ::testing::WithParamInterface<StatsCase> {};

TEST_P(CarSetUpStats, StatsOfTheChosenCarSetTopSpeedAndGearCount) {
  start("highway");
  // A valid index picks the profile even when the spawned template is another car: this Classic
  // reads the car3 keys.
  carSelection::carIndex = 3;
  if (GetParam().speed >= 0) world->store().setInt("car3Speed", GetParam().speed);
  world->store().setInt("car3Handling", 40);
  world->store().setInt("car0Handling", 77);  // another car's stats are not read
  CarController::xLimitLeft = -3;             // a road wide enough for the start position
  CarController::xLimitRight = 3;
  CarController::xStart = 1.25f;
  CarController::yStart = 0.5f;
  CarController& car = spawnCar("Cars/Classic");
  EXPECT_EQ(CarController::isDoubleSpeed, 0.5f);  // from the moment the car is enabled
  frames(1);

  EXPECT_NEAR(CarController::maxSpeed, GetParam().maxSpeed, 1e-3f);
  EXPECT_EQ(car.maxGear, GetParam().gears);
  EXPECT_EQ(CarController::accelerationFactor, GetParam().speed >= 0 ? GetParam().speed : 25);
  EXPECT_EQ(car.handlingFactor, 40);
  EXPECT_EQ(car.brakesFactor, 15);  // default of a missing key
  EXPECT_EQ(car.carSpeed, 2);
  EXPECT_EQ(car.wheelSpeed, 650);
  // The speed is four times the throttle, so the starting throttle of 0.5 gives 2. The display
  // shows ten times the speed, hence "20" below.
  EXPECT_EQ(CarController::actualSpeed, 2);
  EXPECT_EQ(CarController::testDisplay, "20");
  EXPECT_FALSE(CarController::hasCrashed);
  const Vec3 p = car.transform().position();
  EXPECT_EQ(p.x, 1.25f);
  EXPECT_EQ(p.y, 0.5f);
  // The name comes from the spawned template, not from carIndex, which is 3 here.
  EXPECT_EQ(CarController::carName, "Classic");
}

INSTANTIATE_TEST_SUITE_P(Table, CarSetUpStats,
                         ::testing::Values(StatsCase{-1, 105, 3}, StatsCase{45, 133, 3},
                                           StatsCase{46, 134.4f, 4}, StatsCase{80, 182, 4},
                                           StatsCase{81, 183.4f, 5}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the -1
                           // marker needs a name of its own.
                           return info.param.speed < 0 ? std::string("NoSpeedKey")
                                                       : lrtest::caseName("Speed", info.param.speed);
                         });

class CarSetUpScale : public CarSetUp, public ::testing::WithParamInterface<std::pair<const char*, float>> {};

// Compares all three axes, since a scale applied to only one or two of them would distort the car.
TEST_P(CarSetUpScale, OnlyTheCityShrinksTheCar) {
  start(GetParam().first);
  CarController& car = spawnCar("Cars/BMW");
  frames(1);
  const Vec3 s = car.transform().localScale();
  EXPECT_FLOAT_EQ(s.x, GetParam().second);
  EXPECT_FLOAT_EQ(s.y, GetParam().second);
  EXPECT_FLOAT_EQ(s.z, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Levels, CarSetUpScale,
                         ::testing::Values(std::pair{"City", 0.9f}, std::pair{"highway", 1.0f},
                                           std::pair{"Desert2", 1.0f}, std::pair{"Desert3", 1.0f}),
                         [](const auto& info) { return lrtest::caseName(info.param.first); });

// A renderer with one material of the given name on a new child object.
GameObject& childWithMaterial(World& world, GameObject& parent, const std::string& name,
                              const std::string& material) {
  GameObject& o = world.createObject(name);
  o.transform().setParent(&parent.transform(), false);
  // A fresh material that shares only its name with the template's paint. An object built here
  // that keeps this name after set-up was passed over by the painting.
  o.addComponent<Renderer>().setMaterials({std::make_shared<Material>(material)});
  return o;
}

// The object must have a Renderer, because the pointer is used unchecked.
std::string firstMaterial(GameObject& o) {
  return o.getComponent<Renderer>()->sharedMaterials().at(0)->name();
}

// The car's body object sits two levels below the car. Three decoys each miss one condition: one
// is a level too high, one a level too deep, and one is at the right depth but has a name that
// merely begins with "body".
TEST_F(CarSetUp, PaintReplacesTheCarsSlotsOnBodyObjectsTwoLevelsDownOnly) {
  start("highway");
  // The colour key starts with a capital C, unlike the stat keys such as car0Speed, and its value
  // is the full material name including the car's prefix.
  world->store().setString("Car0Color", "Classic_Red");
  CarController& car = spawnCar("Cars/Classic");
  GameObject& carObject = car.gameObject();
  GameObject* modelBody =
      car.carBody->transform().find("body") ? &car.carBody->transform().find("body")->gameObject() : nullptr;
  ASSERT_NE(modelBody, nullptr);
  GameObject& shallow = childWithMaterial(*world, carObject, "body", "Classic_Orange");
  GameObject& deep = childWithMaterial(*world, *modelBody, "body", "Classic_Orange");
  GameObject& otherName = childWithMaterial(*world, *car.carBody, "bodywork", "Classic_Orange");
  // The decoys have to exist before this frame, as this is when the paint is applied.
  frames(1);

  const auto& materials = modelBody->getComponent<Renderer>()->sharedMaterials();
  ASSERT_GE(materials.size(), 2u);
  EXPECT_EQ(materials[0]->name(), "Classic_Red");
  // Compares the material objects, not their names: the slot must hold the loaded asset itself,
  // not a copy of it.
  EXPECT_EQ(materials[0], world->loadMaterial("CarColors/ClassicColors/Classic_Red"));
  EXPECT_EQ(materials[1]->name(), "Glass");  // not a paint slot
  EXPECT_EQ(firstMaterial(shallow), "Classic_Orange");
  EXPECT_EQ(firstMaterial(deep), "Classic_Orange");
  EXPECT_EQ(firstMaterial(otherName), "Classic_Orange");
}

// Only a colour that names a missing paint is worth a warning; an unset one and the two spaces
// pass silently. The template's orange stays on in every case.
TEST_F(CarSetUp, PaintIsLeftAloneForTwoSpacesAnUnsetColourOrAColourWithNoPaint) {
  struct Case {
    const char* stored;  // nullptr: no key in the profile
    int warnings;
  };
  for (const Case& c : {Case{"  ", 0}, Case{nullptr, 0}, Case{"", 0}, Case{"Classic_Chrome", 1}}) {
    SCOPED_TRACE(c.stored ? std::string("stored colour \"") + c.stored + "\"" : std::string("no colour"));
    // All cases run within one fixture, so the statics left by the previous car are cleared before
    // the level starts again.
    lrtest::resetGameStatics();
    start("highway");
    // A null entry skips the write, which leaves the key absent instead of storing a blank value.
    if (c.stored) world->store().setString("Car0Color", c.stored);
    CarController& car = spawnCar("Cars/Classic");
    frames(1);
    GameObject& body = car.carBody->transform().find("body")->gameObject();
    EXPECT_EQ(firstMaterial(body), "Classic_Orange");
    // The count is exact, so the rest of the set-up must not log any warning either.
    EXPECT_EQ(world->engineLog().warningCount(), c.warnings);
  }
}

// The first four values are written to the car before set-up and the last four are expected after
// it. The pairs are acceleration with brakes, and factor Y with factor Z.
struct RotationDefaultsCase {
  float maxAcc, maxBrake, factorY, factorZ;  // in the template
  float wantAcc, wantBrake, wantFactorY, wantFactorZ;
};

// A zero beside a non-zero partner is a deliberate setting and has to survive. In the second case
// 0 and 1.5 stay as they are, whereas filling each zero on its own would turn the 0 into 2.
TEST_F(CarSetUp, BodyMotionDefaultsApplyOnlyWhenBothValuesOfAPairAreZero) {
  const RotationDefaultsCase cases[] = {
      {0, 0, 0, 0, 2, 2.6f, 0.8f, 0.65f},
      {0, 1.5f, 0, 0.3f, 0, 1.5f, 0, 0.3f},
      {1, 0, 0.5f, 0, 1, 0, 0.5f, 0},
      {3, 4, 0.9f, 0.2f, 3, 4, 0.9f, 0.2f},
  };
  start("highway");
  for (const RotationDefaultsCase& c : cases) {
    CarController& car = spawnCar("Cars/Classic");
    // Written after the spawn, so they replace the template's values, and before the first frame,
    // which is when the defaults are filled in.
    car.maxAccelerationRotation = c.maxAcc;
    car.maxBrakesRotation = c.maxBrake;
    car.rotationFactorY = c.factorY;
    car.rotationFactorZ = c.factorZ;
    frames(1);
    EXPECT_EQ(car.maxAccelerationRotation, c.wantAcc);
    EXPECT_EQ(car.maxBrakesRotation, c.wantBrake);
    EXPECT_EQ(car.rotationFactorY, c.wantFactorY);
    EXPECT_EQ(car.rotationFactorZ, c.wantFactorZ);
    // One world serves all the cases, so each car is removed and a frame run before the next is
    // spawned.
    world->destroy(car.gameObject());
    frames(1);
  }
}

// When the index names no car, the template's place in the line-up is used instead: Truck is
// number 3, so index 42 reads car3Speed and Car3Color.
TEST_F(CarSetUp, AnIndexOutsideTheLineUpReadsTheProfileOfTheCarActuallyDriven) {
  struct Case {
    int index;
    const char* templatePath;
    int speedOfCar;  // stored as the speed of the line-up car the template is
    const char* paint;
  };
  for (const Case& c :
       {Case{9, "Cars/Classic", 55, "Classic_Blue"}, Case{-1, "Cars/Classic", 55, "Classic_Blue"},
        Case{42, "Cars/Truck", 85, "Truck_Pink"}}) {
    SCOPED_TRACE(c.index);
    lrtest::resetGameStatics();
    start("highway");
    carSelection::carIndex = c.index;
    // Both cars' keys are stored in every case, so reading the wrong profile shows up as 85
    // instead of 55, or as the other car's paint.
    world->store().setInt("car0Speed", 55);
    world->store().setString("Car0Color", "Classic_Blue");
    world->store().setInt("car3Speed", 85);
    world->store().setString("Car3Color", "Truck_Pink");
    CarController& car = spawnCar(c.templatePath);
    frames(1);
    EXPECT_EQ(CarController::accelerationFactor, c.speedOfCar);
    EXPECT_EQ(firstMaterial(car.carBody->transform().find("body")->gameObject()), c.paint);
    EXPECT_GE(world->engineLog().warningCount(), 1);
  }
}

// Only one suffix is removed, and only at the very end: a doubled one leaves "Lambo(Clone)", and a
// suffix followed by "x" stays. A name that is nothing but the suffix becomes empty.
TEST(CarTemplateName, CopySuffixIsRemovedAndShortNamesAreKept) {
  const std::pair<const char*, const char*> cases[] = {{"Classic(Clone)", "Classic"},
                                                       {"Truck", "Truck"},
                                                       {"Cab", "Cab"},
                                                       {"", ""},
                                                       {"(Clone)", ""},
                                                       {"Lambo(Clone)(Clone)", "Lambo(Clone)"},
                                                       {"Mitsu (Clone)x", "Mitsu (Clone)x"}};
  for (auto [name, want] : cases) EXPECT_EQ(CarController::templateNameOf(name), want) << name;
}

// "Car" has three characters and the suffix seven, so cutting the suffix length off without
// checking would run past the start of the name.
TEST_F(CarSetUp, ACarWhoseNameIsShorterThanTheCopySuffixStillSetsUp) {
  start("highway");
  GameObject& o = world->createObject("Car");
  // The body is added first so that it is already there when the controller is enabled. Nothing
  // else a template would bring is attached.
  o.addComponent<RigidBody>();
  CarController& car = o.addComponent<CarController>();
  // The second frame makes the car take a step after its set-up, with no wheel set fitted.
  frames(2);
  EXPECT_EQ(CarController::carName, "Car");
  EXPECT_FALSE(car.selectedCarWheels);
  EXPECT_EQ(car.carSpeed, 2);
  EXPECT_GE(world->engineLog().warningCount(), 1);  // no wheel set for "Car"
}

// No wheel choice is stored here, so set 1 is the default. The slots run right front, left front,
// right back, left back, and code that indexes wheelObjs relies on that order.
TEST_F(CarSetUp, WheelSetOneIsFittedAndASingleRearAxleFillsBothRearSlots) {
  start("highway");
  CarController& classic = spawnCar("Cars/Classic");
  CarController& truck = spawnCar("Cars/Truck");
  frames(1);

  ASSERT_TRUE(classic.selectedCarWheels);
  EXPECT_EQ(classic.selectedCarWheels->name(), "Classic_WS_1(Clone)");
  EXPECT_EQ(classic.selectedCarWheels->transform().parent(), &classic.transform());
  EXPECT_EQ(classic.wheelObjs[0]->name(), "RightFrontWheel");
  EXPECT_EQ(classic.wheelObjs[1]->name(), "LeftFrontWheel");
  EXPECT_EQ(classic.wheelObjs[2]->name(), "RightBackWheel");
  EXPECT_EQ(classic.wheelObjs[3]->name(), "LeftBackWheel");
  EXPECT_EQ(classic.frontWheels[0]->name(), "RightFrontWheelParent");
  EXPECT_EQ(classic.frontWheels[1]->name(), "LeftFrontWheelParent");

  ASSERT_TRUE(truck.wheelObjs[2]);
  EXPECT_EQ(truck.wheelObjs[2]->name(), "WheelsBack");
  // Both slots refer to the same object, so a loop over the four wheels meets the truck's rear
  // axle twice.
  EXPECT_EQ(truck.wheelObjs[2], truck.wheelObjs[3]);
  // The wheels belong to this car's copy, not to the template.
  EXPECT_TRUE(truck.wheelObjs[0]->transform().isChildOf(truck.transform()));
}

TEST_F(CarSetUp, EveryCarTemplateSetsUpWithWheelsTrailsAndTailLights) {
  start("highway");
  for (std::string_view name : {"Classic", "BMW", "Mitsu", "Truck", "Mustang", "Lambo"}) {
    SCOPED_TRACE(std::string(name));
    CarController& car = spawnCar("Cars/" + std::string(name));
    frames(1);
    EXPECT_EQ(CarController::carName, name);
    EXPECT_EQ(car.gameObject().tag(), "Player");
    EXPECT_NE(car.getComponent<BoxCollider>(), nullptr);
    // 10 / 0.54 is about 18.52, the same for every car whatever its stats.
    EXPECT_NEAR(car.turnSpeed, 10 / (3.6f * 0.15f), 1e-3f);
    // All four slots must be filled on every car, including the truck, whose single rear axle
    // takes two of them.
    for (const ObjectRef& w : car.wheelObjs) EXPECT_TRUE(w);
    EXPECT_TRUE(car.leftSkidMark && car.rightSkidMark && car.tailLights && car.carBody);
    EXPECT_FALSE(car.leftSkidMark->activeSelf());
    // The truck alone has a second pair of skid marks, so code using leftSkidMark2 has to allow
    // for an empty reference on the other cars.
    EXPECT_EQ(bool(car.leftSkidMark2), name == "Truck");
    // Cars with four or five gears on their first-run stats carry the flame effect.
    EXPECT_EQ(bool(car.particleParent), name != "Classic" && name != "BMW");
    world->destroy(car.gameObject());
    frames(1);
  }
}

}  // namespace
