// Traffic car behaviour: set-up, lane paces, removal, contacts and the overtake test.
#include <cmath>

#include "tests/support/case_names.h"
#include "traffic_fixture.h"

using lr::CarController;
using lr::GamePlayController;
using lr::trafficCar;
using lrtest::TrafficWorld;

namespace {

// ---- set-up ----

TEST_F(TrafficWorld, StartSpeedDependsOnTheLaneTheCarStandsIn) {
  struct Case {
    float x, speed;
  };
  // The lane is found by comparing x exactly, so 1.0001 already counts as outside the lanes and
  // gets the default 10, as does 0.
  const Case cases[] = {{-3, 1.5f}, {-1, 7}, {1, 12}, {3, 3}, {0, 10}, {1.0001f, 10}};
  std::vector<trafficCar*> cars;
  for (const Case& c : cases) cars.push_back(&car(c.x, 500));
  // A physics step would pull the speed towards the lane's pace, and the start values could no
  // longer be compared directly.
  world->advanceFrame(0);  // set-up without a physics step
  for (std::size_t i = 0; i < cars.size(); ++i) EXPECT_FLOAT_EQ(cars[i]->speed, cases[i].speed) << cases[i].x;
}

TEST_F(TrafficWorld, SetUpFreezesTheBodyAndDrawsTheDice) {
  auto& c = car(1, 500);
  world->advanceFrame(0);
  auto* body = c.gameObject().getComponent<lr::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->constraints(), static_cast<unsigned>(lr::FreezeAll));
  // The draws are random, so only their ranges can be checked: 1 to 99 for the lane change dice
  // and 0 or 1 for the side.
  EXPECT_GE(c.RandomizerForLaneChange, 1);
  EXPECT_LE(c.RandomizerForLaneChange, 99);
  EXPECT_TRUE(c.R == 0 || c.R == 1);
  EXPECT_FLOAT_EQ(c.trafficCarOvertakeOffset, 1.55f);
  EXPECT_FLOAT_EQ(c.afterCrashForwardPosition, 30);
}

TEST(TrafficCarKinds, SafetyGapIsSetByTheLastMatchingKind) {
  struct Case {
    const char* name;
    float gap;
  };
  // The two names without "(Clone)" at the end of the list match two kinds each. "PoliceBus" would
  // get 11 as police but ends with the bus's 15, and "DeliverySemiTrailerAttach" ends with the
  // semi's 12.5, not the trailer's 15. The last two names match nothing, the second because case
  // matters, and keep the 9 passed in.
  const Case cases[] = {
      {"TrailerAttach(Clone)", 15},
      {"SmallCar(Clone)", 12},
      {"SchoolBus(Clone)", 15},
      {"Police-Car(Clone)", 11},
      {"PickupTruck(Clone)", 11.5f},
      {"IceCreamtruck(Clone)", 12},
      {"DeliveryVan(Clone)", 12},
      {"DeliverySemi(Clone)", 12.5f},
      {"CityBus(Clone)", 15},
      {"ArmoredTruck(Clone)", 11},
      {"Ambulance(Clone)", 12},
      {"PoliceBus", 15},
      {"DeliverySemiTrailerAttach", 12.5f},
      {"FamilySedan(Clone)", 9},
      {"smallcar", 9},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(trafficCar::safetyGapFor(c.name, 9), c.gap) << c.name;
}

// ---- driving ----

struct PaceCase {
  float lane;  // x of the car
  float playerSpeed;
  bool coastOnBrake;  // accelerator up and brake on
};

class LanePace : public TrafficWorld, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(LanePace, EasesTowardsTheCruiseTargetThenIsPulledByItsLaneFactor) {
  const PaceCase c = GetParam();
  // Before this time the cruise speed follows another rule and the easing is left out, so the
  // formulas below would not hold.
  world->advanceSeconds(10.1, 50);  // past the first 10 s of the level
  auto& t = car(c.lane, 500);
  world->advanceFrame(0);
  CarController::actualSpeed = c.playerSpeed;
  lr::AccelerationIndicator::isAccelerating = !c.coastOnBrake;
  lr::UIControl::isBrakesOn = c.coastOnBrake;
  // Player speed 25 gives 20, clamped to 16; 12 gives 9.6 and 0 gives 0, both raised to 10.
  const float cruise = lr::Clamp(c.playerSpeed * 0.8f, 10, 16);
  const float factor = c.lane == -3 ? 0.3f : c.lane == -1 ? 0.9f : c.lane == 1 ? 1.5f : 0.5f;
  const float s0 = t.speed;
  // With the accelerator up and the brake on, the easing is twenty times weaker, but the lane pull
  // below keeps its full strength.
  const float eased = lr::Lerp(s0, cruise, c.coastOnBrake ? kStep / 20 : kStep);
  // The pull starts from the eased speed, so the order matters. In lane 1 with the player at 25
  // and a step of 0.02 s, 12 eases to 12.08 and is then pulled towards 24, giving 12.3184.
  const float pulled = lr::Lerp(eased, cruise * factor, kStep);
  const float z0 = t.transform().position().z;
  frames(1);
  EXPECT_FLOAT_EQ(t.actualTrafficCarSpeed, cruise);
  EXPECT_NEAR(t.speed, pulled, 1e-5);
  // The car moves by a fortieth of its speed after the pull, about 0.308 for 12.3184.
  EXPECT_NEAR(t.transform().position().z - z0, pulled / 40, 1e-4);
  EXPECT_NEAR(t.lane2Speed, eased, 1e-5) << "lane speeds follow the speed before the pull";
  EXPECT_NEAR(t.lane0Speed, eased * 0.15f, 1e-5);
  // Held for a long time the car settles where the easing and its lane's pull balance.
  const float k1 = c.coastOnBrake ? kStep / 20 : kStep;
  const float k2 = kStep;
  // This is the speed that one ease and one pull leave unchanged: s = (s(1 - k1) + cruise k1)(1 -
  // k2) + cruise factor k2, solved for s. For lane 1 and player speed 25 it is about 20.04,
  // between the cruise 16 and the pull's 24. On the brake the weaker easing lets the lane win
  // more: with cruise 10 it is about 14.77, close to 15.
  const float settled = cruise * (k1 * (1 - k2) + factor * k2) / (k1 + k2 - k1 * k2);
  world->advanceSeconds(60, 50);
  EXPECT_NEAR(t.speed, settled, 0.01f * settled);
}

INSTANTIATE_TEST_SUITE_P(Lanes, LanePace,
                         ::testing::Values(PaceCase{1, 25, false},   // cruise 16 (clamped), pulled to 24
                                           PaceCase{-3, 25, false},  // pulled to 4.8
                                           PaceCase{-1, 12, false}, PaceCase{3, 12, false},
                                           PaceCase{1, 0, false},  // a stopped player still leaves 10
                                           PaceCase{1, 12, true}, PaceCase{-3, 25, true}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           // Test names must be unique within a suite, and lane -3 at player speed
                           // 25 occurs both accelerating and braking, so the last part is needed.
                           return lrtest::caseName("Lane", c.lane, "PlayerSpeed", c.playerSpeed,
                                                   c.coastOnBrake ? "Braking" : "Accelerating");
                         });

TEST_F(TrafficWorld, InTheFirstTenSecondsOnlyTheLanePullActs) {
  auto& t = car(1, 500);
  world->advanceFrame(0);
  CarController::actualSpeed = 20;  // cruise 0.7 x 20 = 14, within 8..15
  const float s0 = t.speed;
  frames(1);
  EXPECT_FLOAT_EQ(t.actualTrafficCarSpeed, 14);
  // With a step of 0.02 s, 12 moves towards 14 x 1.5 = 21 and becomes 12.18. Easing towards 14
  // first would give a higher speed.
  EXPECT_NEAR(t.speed, lr::Lerp(s0, 14 * 1.5f, kStep), 1e-5);
  CarController::actualSpeed = 40;  // clamped to 15
  frames(1);
  EXPECT_FLOAT_EQ(t.actualTrafficCarSpeed, 15);
}

TEST_F(TrafficWorld, IsRemovedOnceMoreThanSevenBehindThePlayer) {
  CarController::thisPosition = {0, 0, 100};
  // The references are held as ObjectRef because one object goes away during the test; a plain
  // pointer could not be asked whether its object still exists.
  lr::ObjectRef near = car(3, 100 - 6.9f).gameObject();
  lr::ObjectRef far = car(3, 100 - 7.1f).gameObject();
  world->advanceFrame(0);
  // Starting from rest keeps both cars within 0.1 of the limit's two sides; at the lane's normal
  // pace the far one could drive back inside 7 before it is checked.
  near->getComponent<trafficCar>()->speed = 0;
  far->getComponent<trafficCar>()->speed = 0;
  frames(2);
  EXPECT_TRUE(near);
  EXPECT_FALSE(far);
}

TEST_F(TrafficWorld, StopCarStopsOnlyTheWheels) {
  auto& t = car(1, 500);
  world->advanceFrame(0);
  // A value other than zero is needed here, or the check after the message would pass even if
  // nothing had happened.
  t.wheelTurnSpeed = 300;
  const float speed = t.speed;
  EXPECT_TRUE(t.gameObject().sendMessage("StopCar"));
  EXPECT_EQ(t.wheelTurnSpeed, 0);
  EXPECT_EQ(t.speed, speed);
}

// ---- contacts ----

lr::Collision contactWith(const std::string& tag) {
  // Only the tag is filled in; the other fields keep their defaults, so a test that depends on
  // them must set them itself.
  lr::Collision c;
  c.tag = tag;
  return c;
}

TEST_F(TrafficWorld, ACollisionFarAheadRemovesTheCarNearThePlayerItStopsWithHazardLights) {
  lr::ObjectRef far = car(1, 50, "SmallCar(Clone)", true).gameObject();
  auto& near = car(1, 40, "SmallCar(Clone)", true);
  world->advanceFrame(0);
  // The handlers are called directly, without the physics engine. The stop shows at once, while
  // the removal and the lamps are checked after the next frame.
  far->getComponent<trafficCar>()->onContact(contactWith("trafficCar"));
  near.onContact(contactWith("trafficCar"));
  EXPECT_EQ(near.speed, 0);
  frames(1);
  EXPECT_FALSE(far) << "50 ahead vanishes";
  ASSERT_TRUE(near.CarLaneLights);
  EXPECT_TRUE(near.CarLaneLights->LightActivator && near.CarLaneLights->LeftLane &&
              near.CarLaneLights->RightLane);
}

TEST_F(TrafficWorld, ASlowBumpByThePlayerSoundsOnceAndSendsTheCarGlidingToItsSide) {
  CarController::actualSpeed = 5.5f;
  auto& t = car(1, 3, "SmallCar(Clone)", true);
  world->advanceFrame(0);
  t.onContact(contactWith("Player"));
  // The second contact stands for a collision reported again while the cars still touch; the
  // counts below must stay at one.
  t.onContact(contactWith("Player"));
  EXPECT_EQ(countSound("PlayAccidentCarHornSound"), 1);
  EXPECT_EQ(countSound("PlayTrafficCarBump"), 1);
  EXPECT_TRUE(t.crashed);
  EXPECT_EQ(t.speed, 0);
  // Right of the player: it drifts towards xLimitRight + 2 and forward, slowing down.
  const lr::Vec3 start = t.transform().position();
  world->advanceSeconds(20, 50);
  const lr::Vec3 end = t.transform().position();
  EXPECT_GT(end.x, start.x + 2);
  // The glide closes in on its limit gradually, so a small tolerance covers rounding at the end.
  EXPECT_LT(end.x, CarController::xLimitRight + 2 + 1e-3);
  EXPECT_GT(end.z, start.z);
  EXPECT_LT(t.afterCrashForwardPosition, 30);
}

TEST_F(TrafficWorld, AFastHitPlaysNoBumpSounds) {
  // Together with the bump at 5.5 this brackets the speed above which the sounds are left out; the
  // car still counts as crashed.
  CarController::actualSpeed = 9;
  auto& t = car(1, 3);
  world->advanceFrame(0);
  t.onContact(contactWith("Player"));
  EXPECT_EQ(countSound("PlayTrafficCarBump"), 0);
  EXPECT_TRUE(t.crashed);
}

// ---- overtakes ----

struct OvertakeCase {
  float speed;
  float sideways;  // player x - car x
  float ahead;     // player z - car z
  const char* carName;
  bool counts;
};

class Overtake : public TrafficWorld, public ::testing::WithParamInterface<OvertakeCase> {};

TEST_P(Overtake, CountsOnlyAtSpeedCloseBesideAndJustAhead) {
  const OvertakeCase c = GetParam();
  CarController::carName = c.carName;
  auto& t = car(1, 5);
  frames(1);  // set-up and the first physics step (the truck's wider window)
  // From here the world no longer updates the car, so the single onUpdate call below is the one
  // that can count the overtake.
  t.setEnabled(false);
  CarController::actualSpeed = c.speed;
  // The offset is taken from the car's current place, because the frame above has already moved it
  // on from z = 5.
  CarController::thisPosition = {1 + c.sideways, 0, t.transform().position().z + c.ahead};
  t.onUpdate();
  EXPECT_EQ(t.incrementedOvertakesCounter, c.counts);
  EXPECT_EQ(GamePlayController::totalOvertakes, c.counts ? 1 : 0);
}

// The pairs bracket each limit: sideways below 1.55, or below 2 for the truck, on either side;
// speed strictly above 10; and a lead between about 2.6 and 4.
INSTANTIATE_TEST_SUITE_P(
    Window, Overtake,
    ::testing::Values(
        OvertakeCase{12, 1.54f, 3, "Classic", true}, OvertakeCase{12, -1.54f, 3, "Classic", true},
        OvertakeCase{12, 1.55f, 3, "Classic", false}, OvertakeCase{12, 1.99f, 3, "Truck", true},
        OvertakeCase{12, 2.0f, 3, "Truck", false}, OvertakeCase{10, 0, 3, "Classic", false},
        OvertakeCase{10.01f, 0, 3, "Classic", true}, OvertakeCase{12, 0, 2.59f, "Classic", false},
        OvertakeCase{12, 0, 2.61f, "Classic", true}, OvertakeCase{12, 0, 3.9f, "Classic", true},
        OvertakeCase{12, 0, 4.01f, "Classic", false}, OvertakeCase{12, 0, -3, "Classic", false}),
    [](const auto& info) {
      const auto& c = info.param;
      // The minus sign is spelled out in the name, which keeps the cases 1.54 and -1.54 apart.
      return lrtest::caseName(c.carName, "Speed", c.speed, "Sideways", c.sideways, "Ahead", c.ahead);
    });

TEST_F(TrafficWorld, APlayerJumpingPastTheWindowMissesTheCarForGood) {
  auto& t = car(1, 5);
  frames(1);
  t.setEnabled(false);
  CarController::actualSpeed = 12;
  // The leads step from 2.5 to 4.1 across the whole window. Only the position at each update is
  // tested, not the path between them, so the overtake is never seen.
  for (float ahead : {2.5f, 4.1f, 6.0f}) {
    CarController::thisPosition = {1, 0, t.transform().position().z + ahead};
    t.onUpdate();
  }
  EXPECT_FALSE(t.incrementedOvertakesCounter);
}

TEST_F(TrafficWorld, TheComboBonusIsTheSmallerOfSpeedValueAndComboHundreds) {
  // Speed 12.5 rounds to 12 and the speed stat is 25: X = 12 x 130 - 12 x 75 = 660.
  CarController::accelerationFactor = 25;
  struct Step {
    int counterAfter;
    float bonus, scoreGain;
  };
  const Step steps[] = {{1, 100, 100}, {2, 200, 200}, {3, 300, 300}, {4, 400, 400},
                        {5, 500, 500}, {6, 600, 600}, {7, 660, 700}, {8, 660, 800}};
  // The combo counter is static and carries over from step to step, so the steps depend on their
  // order. From the seventh overtake the bonus stops at 660, while the score still gains 100 per
  // combo count.
  for (const Step& s : steps) {
    // The player is still 3 ahead of where the last car stood, near z = 500, where the new car
    // appears. Standing still keeps the set-up frame from counting an overtake early.
    CarController::actualSpeed = 0;
    auto& t = car(1, 500);
    frames(1);
    t.setEnabled(false);
    CarController::actualSpeed = 12.5f;
    CarController::thisPosition = {1, 0, t.transform().position().z + 3};
    const float before = GamePlayController::finalScore;
    t.onUpdate();
    EXPECT_EQ(CarController::overtakesCounter, s.counterAfter);
    EXPECT_FLOAT_EQ(CarController::overtakesScoreBonus, s.bonus) << s.counterAfter;
    EXPECT_FLOAT_EQ(GamePlayController::finalScore - before, s.scoreGain) << s.counterAfter;
    EXPECT_FLOAT_EQ(CarController::resetOvertakesCounter, 3.5f);
    world->destroy(t.gameObject());
  }
}

struct TextCase {
  int view;
  int copies;
  float firstZ;  // ahead of the player
};

class OvertakeText : public TrafficWorld, public ::testing::WithParamInterface<TextCase> {};

TEST_P(OvertakeText, FloatsAbovePerCameraViewFadesAndGoesAfterEightTenths) {
  const TextCase c = GetParam();
  lr::carCamera::cameraMode = c.view;
  auto& t = car(1, 500);
  frames(1);
  CarController::actualSpeed = 11;
  CarController::thisPosition = {1, 0, t.transform().position().z + 3};
  // The car stays enabled here, so the overtake and its text come from a normal frame and not from
  // a direct call.
  frames(1);
  const auto texts = [&] {
    std::vector<lr::GameObject*> out;
    // Destroyed objects can still be in the world's list, so they are filtered out.
    for (const auto& o : world->objects())
      if (o->name() == "OvertakeText(Clone)" && !o->isDestroyed()) out.push_back(o.get());
    return out;
  };
  ASSERT_EQ(texts().size(), static_cast<std::size_t>(c.copies));
  if (c.copies > 0) {
    lr::GameObject* first = texts().front();
    EXPECT_EQ(first->getComponent<lr::TextMesh>()->text, "+100");
    EXPECT_NEAR(first->transform().position().z - CarController::thisPosition.z, c.firstZ, 1e-3);
    if (c.view == 3) {
      EXPECT_EQ(first->getComponent<lr::TextMesh>()->fontSize, 15);
    } else {
      EXPECT_EQ(first->getComponent<lr::TextMesh>()->color.r, 0) << "the main text is black";
    }
    // Five frames are long enough to show fading and rising but well short of the text's life of
    // 0.8 s.
    frames(5);
    EXPECT_LT(texts().back()->getComponent<lr::TextMesh>()->color.a, 1) << "fades";
    EXPECT_GT(texts().back()->getComponent<lr::RigidBody>()->velocity().y, 0) << "rises";
  }
  // Views 1 and 2 show two copies of the text but play one sound; view 0 shows no text and plays
  // none.
  EXPECT_EQ(countSound("PlayOvertakeWooshSound"), c.copies > 0 ? 1 : 0);
  world->advanceSeconds(0.85, 50);
  EXPECT_TRUE(texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Views, OvertakeText,
                         ::testing::Values(TextCase{1, 2, 2.002f}, TextCase{2, 2, 2.2f}, TextCase{3, 1, 4},
                                           TextCase{0, 0, 0}),
                         [](const auto& info) { return lrtest::caseName("View", info.param.view); });

TEST_F(TrafficWorld, SpecialHornsBelongOnlyToTheirExactKindsAndSoundAtMostOncePerCar) {
  for (int i = 0; i < 30; ++i) {
    // The last two names are near misses, which would pass if the kind were matched by a part of
    // its name.
    for (const char* name :
         {"IceCreamtruck(Clone)", "Police-Car(Clone)", "IceCreamtruckX(Clone)", "Police(Clone)"}) {
      CarController::actualSpeed = 0;
      auto& t = car(1, 500, name);
      frames(1);
      t.setEnabled(false);
      CarController::actualSpeed = 12;
      CarController::thisPosition = {1, 0, t.transform().position().z + 3};
      t.onUpdate();
      const bool special =
          std::string(name) == "IceCreamtruck(Clone)" || std::string(name) == "Police-Car(Clone)";
      // The flag is set on every special car, even when the draw brings no sound, so it marks that
      // the car has had its chance.
      EXPECT_EQ(t.playedSpecialSound, special) << name;
      world->destroy(t.gameObject());
    }
  }
  // There are 30 rounds with two special cars, so 60 draws and about 20 sounds expected. With a
  // chance of one in three, none at all would happen about three times in 10^11 runs, so the
  // random draw does not make the test flaky.
  const int played = countSound("playIceCreamTruckSound") + countSound("playPoliceSound");
  EXPECT_GT(played, 0);
  EXPECT_LT(played, 60) << "one time in three, not always";
}

}  // namespace
