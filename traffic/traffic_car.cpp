/*
 * Drives one traffic car from spawn to removal and scores the moment the player passes it. onStart
 * picks the lane speed and safety gap, then each physics step moves the car, may start a lane
 * change, and removes it once it is behind the player. A contact with the player switches the step
 * from driving to gliding off the road. onUpdate watches for the overtake and animates its
 * floating text. Player state comes from CarController's statics, and lanes are recognised by
 * exact x, so a car between lanes belongs to none.
 */
#include "traffic/traffic_car.h"

#include <cmath>
#include <cstddef>

#include "audio/sound_controller.h"
#include "controls/acceleration_indicator.h"
#include "controls/ui_control.h"
#include "core/format.h"
#include "core/random.h"
#include "environment/light_change.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "playercar/car_camera.h"
#include "playercar/car_controller.h"
#include "run/game_play_controller.h"

namespace lr {

namespace {

// Sizes the share tables below; laneChangeTarget and laneSpeed spell out the same four lanes, so a
// change here must reach them too.
constexpr int kLaneCount = 4;
// Start lane speeds as shares of the starting speed 10, and the running shares of the speed.
constexpr float kStartLaneShare[kLaneCount] = {0.15f, 0.7f, 1.2f, 0.3f};
constexpr float kLaneShare[kLaneCount] = {0.15f, 0.6f, 1.0f, 0.4f};
// The pace of each lane relative to the cruise target.
constexpr float kLanePull[kLaneCount] = {0.3f, 0.9f, 1.5f, 0.5f};

constexpr float kLaneChangeAhead = 80;  // asks for a lane change while nearer than this
constexpr float kSignalAhead = 75;      // the signalling timer runs while nearer than this
constexpr float kMoveAtOnceAhead = 28;  // nearer than this the car moves at once
constexpr float kRemoveBehind = 7;      // removed this far behind the player
constexpr float kPileUpAhead = 49;      // a pile-up farther ahead than this vanishes
constexpr float kHighSpeed = 10;        // overtakes count above this speed

// Safety gaps by car kind; every matching row applies, so the last match wins.
struct KindGap {
  const char* substring;
  float gap;
};
// Row order matters: \"SchoolBus(Clone)\" matches SchoolBus with 13 and later Bus with 15, so it
// ends with 15.
constexpr KindGap kKindGaps[] = {
    {"TrailerAttach", 15}, {"SmallCar", 12}, {"SchoolBus", 13},   {"Police", 11},
    {"Pickup", 11.5f},     {"IceCream", 12}, {"DeliveryVan", 12}, {"DeliverySemi", 12.5f},
    {"Bus", 15},           {"Armored", 11},  {"Ambulance", 12},
};

// Kinds with a special horn, by the copy's exact name; each plays one time in three.
struct SpecialHorn {
  const char* objectName;
  void (SoundController::*cue)();
};
const SpecialHorn kSpecialHorns[] = {
    {"IceCreamtruck(Clone)", &SoundController::playIceCreamTruckSound},
    {"Police-Car(Clone)", &SoundController::playPoliceSound},
};

// Takes a pointer to a SoundController method, so every caller shares one check; with no
// controller the cue is silently dropped.
void cue(void (SoundController::*sound)()) {
  if (SoundController::Static) (SoundController::Static.get()->*sound)();
}

// The fade is proportional, so it slows as it goes: with 0.02 s frames about 45% of the alpha is
// left after 0.8 s, when the text is destroyed.
void fadeTowardsClear(const Ref<TextMesh>& label, float factor) {
  if (label) label->color.a = Lerp(label->color.a, 0, factor);
}

// Overwrites the whole velocity every frame: no sideways motion, the player's own forward speed so
// the text keeps pace, and a climb that eases towards 1. From rest with 0.02 s frames the climb
// goes 0, 0.28, 0.48.
void riseWithPlayer(const ObjectRef& object, float frameSeconds) {
  if (!object) return;
  if (auto* body = object->getComponent<RigidBody>()) {
    const float up = Lerp(body->velocity().y, 1, frameSeconds * 14);
    body->setVelocity({0, up, CarController::playerVelocity.z});
  }
}

}  // namespace

// A name that matches no row keeps the fallback, which onStart passes as the gap already set on
// the component.
float trafficCar::safetyGapFor(const std::string& objectName, float fallback) {
  float gap = fallback;
  for (const KindGap& kind : kKindGaps)
    if (objectName.find(kind.substring) != std::string::npos) gap = kind.gap;
  return gap;
}

// The comparison is exact, so a car part way through a change gets -1. Taking the smaller count
// keeps a short Lanes list from being read past its end.
int trafficCar::laneIndexOf(float x) const {
  const int n = static_cast<int>(Lanes.size()) < kLaneCount ? static_cast<int>(Lanes.size()) : kLaneCount;
  for (int k = 0; k < n; ++k)
    if (x == Lanes[static_cast<std::size_t>(k)]) return k;
  return -1;
}

// Inner lanes go right when r is 1 and left otherwise; the outer lanes have one way to go. For any
// other lane it returns false and leaves the outputs untouched.
bool trafficCar::laneChangeTarget(int lane, int r, int& targetLane, bool& left, bool& right) {
  switch (lane) {
    case 0:
      targetLane = 1;
      right = true;
      break;
    case 1:
      targetLane = r == 1 ? 2 : 0;
      right = r == 1;
      break;
    case 2:
      targetLane = r == 1 ? 3 : 1;
      right = r == 1;
      break;
    case 3:
      targetLane = 2;
      right = false;
      break;
    default:
      return false;
  }
  left = !right;
  return true;
}

// Every index outside 0 to 2, -1 included, falls to the last lane's speed, so callers check for a
// valid lane first.
float trafficCar::laneSpeed(int lane) const {
  switch (lane) {
    case 0:
      return lane0Speed;
    case 1:
      return lane1Speed;
    case 2:
      return lane2Speed;
    default:
      return lane3Speed;
  }
}

// ---- set-up ----

void trafficCar::onStart() {
  thisTrans = &transform();
  afterCrashForwardPosition = 30;
  crashed = false;
  speed = 10;
  // Must come before laneIndexOf below, which searches this list.
  Lanes = GamePlayController::LanesForLaneChange;
  // From the starting speed 10 the lanes get 1.5, 7, 12 and 3.
  lane0Speed = speed * kStartLaneShare[0];
  lane1Speed = speed * kStartLaneShare[1];
  lane2Speed = speed * kStartLaneShare[2];
  lane3Speed = speed * kStartLaneShare[3];
  trafficCarOvertakeOffset = 1.55f;
  incrementedOvertakesCounter = false;
  R = Random::range(0, 1);
  CarLaneLights = getComponent<LightChange>();
  // Only multiples of 4 may change lanes, 24 of the numbers from 1 to 99, so about one car in
  // four.
  RandomizerForLaneChange = Random::range(1, 99);
  const int lane = laneIndexOf(transform().position().x);
  if (lane >= 0) speed = laneSpeed(lane);
  RigidBody* body = getComponent<RigidBody>();
  if (!body) body = &gameObject().addComponent<RigidBody>();
  // The car is moved by setting its position, so the body is frozen to keep physics from pushing
  // or turning it.
  body->setConstraints(FreezeAll);
  CustomDelimiterInterval = safetyGapFor(gameObject().name(), CustomDelimiterInterval);
}

// ---- driving ----

void trafficCar::onPhysicsStep() {
  const float step = services().time().deltaTime();
  // Widens the sideways overtake reach when the player drives a truck. One addition takes 1.55 to
  // 2.0, past the 1.7 limit, so it happens once although this runs every step.
  if (CarController::carName.find("Truck") != std::string::npos && trafficCarOvertakeOffset < 1.7f)
    trafficCarOvertakeOffset += 0.45f;

  if (crashed) {
    glide(step);
  } else {
    // The target follows the player within limits: at player speed 20 it is 14 during the first
    // ten seconds and 16 after that.
    float cruise = Clamp(CarController::actualSpeed * 0.7f, 8, 15);
    if (services().time().timeSinceLevelLoad() > 10) {
      cruise = Clamp(CarController::actualSpeed * 0.8f, 10, 16);
      const bool coastingOnBrake = !AccelerationIndicator::isAccelerating && UIControl::isBrakesOn;
      // While the player brakes without accelerating, the car follows the falling target twenty
      // times more slowly, so traffic does not brake along with the player.
      speed = Lerp(speed, cruise, coastingOnBrake ? step / 20 : step);
    }
    actualTrafficCarSpeed = cruise;
    lane0Speed = speed * kLaneShare[0];
    lane1Speed = speed * kLaneShare[1];
    lane2Speed = speed * kLaneShare[2];
    lane3Speed = speed * kLaneShare[3];
    const int lane = laneIndexOf(transform().position().x);
    // Between lanes there is no lane pull, so speed then changes only through the cruise step
    // above and ChangeLanes.
    if (lane >= 0) speed = Lerp(speed, cruise * kLanePull[lane], step);
    // The distance is per step and not scaled by its length: speed 10 moves 0.25 a step, which is
    // 12.5 units a second at 0.02 s. Another physics rate would change how fast traffic moves.
    transform().setPosition(transform().position() + transform().forward() * (speed / 40));
    if (transform().position().z < CarController::thisPosition.z + kLaneChangeAhead &&
        RandomizerForLaneChange % 4 == 0 && !changedLanes)
      ChangeLanes();
  }
  // Runs for crashed cars too, so a wreck is also removed once the player has left it behind.
  DestroyCar();
}

void trafficCar::DestroyCar() {
  if (transform().position().z < CarController::thisPosition.z - kRemoveBehind)
    services().scenes().destroy(gameObject());
}

// Leaves speed alone; onContact zeroes that itself.
void trafficCar::StopCar() { wheelTurnSpeed = 0; }

// ---- lane change ----

void trafficCar::ChangeLanes() {
  // Called on every step while a change is pending, so one lane change is spread over many calls
  // and carried by PickedLaneX, LCDTimer and changedLanes.
  const float step = services().time().deltaTime();
  TrafficSpawns.clear();
  for (GameObject* car : services().scenes().findAllWithTag("trafficCar")) TrafficSpawns.emplace_back(car);
  // Cleared on each pass, so a blocked car tries again on the next step.
  CloseCars = false;

  const Vec3 here = transform().position();
  const int lane = laneIndexOf(here.x);
  int targetLane = 0;
  bool left = false;
  bool right = false;
  bool checked = false;
  // Once the car has left its lane this is false, and it keeps sliding towards the PickedLaneX
  // chosen earlier without testing gaps again.
  if (laneChangeTarget(lane, R, targetLane, left, right)) {
    const float target = Lanes[static_cast<std::size_t>(targetLane)];
    for (std::size_t i = 0; i < TrafficSpawns.size(); ++i) {
      // The tag search finds this car as well, and it must not count as its own obstacle.
      if (TrafficSpawns[i] == &gameObject()) continue;
      VerifyExecuteLaneChange(target, false, false, TrafficSpawns, CustomDelimiterInterval,
                              static_cast<int>(i), left, right);
      checked = true;
    }
  }
  // A car standing in a lane with no other traffic to check has chosen no target: it keeps its
  // lane rather than sliding towards a stale coordinate.
  const bool holdLane = lane >= 0 && !checked;
  if (holdLane) PickedLaneX = here.x;

  const float ahead = here.z - CarController::thisPosition.z;
  if (ahead < kSignalAhead) LCDTimer += step;
  // Skips the rest of the signalling time when the player is close.
  if (ahead < kMoveAtOnceAhead) LCDTimer = LaneChangeDelay + 1;

  if (LaneChangeDelay < LCDTimer && !CloseCars && !holdLane) {
    const int pickedLane = laneIndexOf(PickedLaneX);
    if (pickedLane >= 0) speed = Lerp(speed, laneSpeed(pickedLane), step * 0.5f);
    // Each 0.02 s step covers 1% of the remaining distance, so a move of 2 units needs about 530
    // steps to come within 0.01.
    Vec3 moved = Lerp(here, Vec3{PickedLaneX, here.y, here.z}, step * 0.5f);
    if (std::fabs(moved.x - PickedLaneX) < 0.01f) {
      // The easing alone would never land on the lane, and laneIndexOf needs the exact x; setting
      // changedLanes then ends the calls from onPhysicsStep.
      moved.x = PickedLaneX;
      changedLanes = true;
    }
    transform().setPosition(moved);
  }

  if (LCDTimer > LaneChangeDelay + 3 && CarLaneLights && Moving) {
    CarLaneLights->LightActivator = false;
    Moving = false;
  }
}

// Judges the target lane against one other car. CloseCars stays set for the rest of the pass, so a
// single blocking car vetoes the move whatever later cars leave in PickedLaneX.
void trafficCar::VerifyExecuteLaneChange(float LaneValue, bool front, bool behind,
                                         const std::vector<ObjectRef>& TrafficSpawns,
                                         float CustomDelimiterInterval, int i, bool LeftL, bool RightL) {
  if (i < 0 || static_cast<std::size_t>(i) >= TrafficSpawns.size() ||
      !TrafficSpawns[static_cast<std::size_t>(i)])
    return;
  const Vec3 other = TrafficSpawns[static_cast<std::size_t>(i)]->transform().position();
  const Vec3 here = transform().position();
  if (other.x == LaneValue) {
    // With a gap of 12 and this car at z 50, another car blocks when its z lies strictly between
    // 38 and 62. Passing front or behind as true drops that side's limit.
    const bool aheadInGap = front || other.z < here.z + CustomDelimiterInterval;
    const bool behindInGap = behind || here.z - CustomDelimiterInterval < other.z;
    if (aheadInGap && behindInGap) {
      PickedLaneX = here.x;
      CloseCars = true;
      return;
    }
  } else if (CloseCars) {
    PickedLaneX = here.x;
    if (CarLaneLights) CarLaneLights->LightActivator = false;
    changedLanes = false;
    return;
  }
  PickedLaneX = LaneValue;
  // The indicator comes on as soon as a target is chosen, before the timer lets the car move.
  if (CarLaneLights) setLights(true, LeftL, RightL);
}

void trafficCar::setLights(bool on, bool left, bool right) {
  if (!CarLaneLights) return;
  CarLaneLights->LightActivator = on;
  CarLaneLights->LeftLane = left;
  CarLaneLights->RightLane = right;
}

void trafficCar::hazardLights() { setLights(true, true, true); }

// ---- contacts ----

void trafficCar::onContact(const Collision& collision) {
  if (collision.tag.find("trafficCar") != std::string::npos) {
    hazardLights();
    // The distance is measured from the player: a car more than 49 ahead disappears, a nearer one
    // stops with its hazard lights on.
    if (transform().position().z > CarController::thisPosition.z + kPileUpAhead) {
      services().scenes().destroy(gameObject());
    } else {
      // crashed stays false here, so the next physics step starts pulling the speed up again from
      // 0.
      speed = 0;
      wheelTurnSpeed = 0;
      hazardLights();
    }
  }
  if (collision.tag.find("Player") != std::string::npos) {
    // From now on onPhysicsStep calls glide instead of driving.
    crashed = true;
    hazardLights();
    speed = 0;
    wheelTurnSpeed = 0;
    // Both sounds need the player to be slower than 6, and the flag limits them to once per car.
    if (CarController::actualSpeed < 6 && !playedCrashSound) {
      cue(&SoundController::PlayAccidentCarHornSound);
      cue(&SoundController::PlayTrafficCarBump);
      playedCrashSound = true;
    }
  }
}

// Eases the car forward and towards a point 2 units outside the nearer road limit, x 6 or -6 for
// limits of 4. The forward reach shrinks from 30, so the first 0.02 s step advances about 0.2 and
// later ones less.
void trafficCar::glide(float step) {
  afterCrashForwardPosition = Lerp(afterCrashForwardPosition, 0, step * 0.5f);
  const Vec3 here = transform().position();
  const float side =
      here.x > CarController::thisPosition.x ? CarController::xLimitRight + 2 : CarController::xLimitLeft - 2;
  transform().setPosition(Lerp(here, Vec3{side, here.y, here.z + afterCrashForwardPosition}, step / 3));
  StopCar();
}

// ---- overtakes ----

void trafficCar::onUpdate() {
  // The flag makes each car count at most once.
  if (CarController::actualSpeed > kHighSpeed && !incrementedOvertakesCounter) {
    const Vec3 player = CarController::thisPosition;
    const Vec3 car = transform().position();
    const bool ahead = player.z - 1.3f > car.z + 1.3f;
    const bool beside = std::fabs(player.x - car.x) < trafficCarOvertakeOffset;
    // The two 2s cancel, so together with ahead this means the player leads by more than 2.6 and
    // less than 4.
    const bool near = std::fabs((player.z - 2) - car.z + 2) < 4;
    if (ahead && beside && near) countOvertake();
  }
  moveOvertakeTexts(services().time().deltaTime());
}

void trafficCar::countOvertake() {
  incrementedOvertakesCounter = true;
  // Saturates at the largest value instead of overflowing.
  CarController::overtakesCounter = SaturatingAdd(CarController::overtakesCounter, 1);
  GamePlayController::totalOvertakes += 1;
  CarController::resetOvertakesCounter = 3.5f;

  if (!playedSpecialSound) {
    for (const SpecialHorn& horn : kSpecialHorns) {
      if (gameObject().name() != horn.objectName) continue;
      if (Random::range(0, 2) == 1) cue(horn.cue);
      // Set even when the draw fails, so a car gets a single chance to sound its horn.
      playedSpecialSound = true;
    }
  }

  // At speed 20 and acceleration factor 25, x is 2600 - 900 = 1700. The third overtake gives c =
  // 300, and the smaller value, 300, becomes the bonus shown.
  const float x = static_cast<float>(RoundHalfEven(CarController::actualSpeed)) * 130 -
                  12 * (100 - CarController::accelerationFactor);
  const float c = static_cast<float>(CarController::overtakesCounter) * 100;
  CarController::overtakesScoreBonus = x > c ? c : x;
  GamePlayController::finalScore += c;

  const int view = carCamera::cameraMode;
  // The count and score are already booked, so leaving here or on the next line drops only the
  // text and the whoosh.
  if (view < 1 || view > 3) return;
  if (!SoundController::Static || !SoundController::Static->overtakesGameObject) return;
  GameObject& textTemplate = *SoundController::Static->overtakesGameObject;
  SceneManager& scenes = services().scenes();
  const Vec3 player = CarController::thisPosition;
  const float carX = transform().position().x;
  const Quat rotation = textTemplate.transform().rotation();
  const std::string bonus = "+" + FormatNumber(CarController::overtakesScoreBonus);

  // This view uses one text, kept in the second pair of members, which is the pair
  // moveOvertakeTexts reads for view 3.
  if (view == 3) {
    GameObject& second = scenes.instantiate(textTemplate, {carX, player.y, player.z + 4}, rotation);
    overtakeParticles2 = second;
    outlineCurrentText = second.getComponent<TextMesh>();
    if (outlineCurrentText) {
      outlineCurrentText->fontSize = 15;
      outlineCurrentText->text = bonus;
    }
    invoke("PlayOvertakeSound", 0);
    scenes.destroy(second, 0.8f);
    return;
  }
  // The black copy lies slightly farther ahead than the other, which is also raised by e below, so
  // the two do not coincide.
  const float d = view == 1 ? 2.002f : 2.2f;
  const float e = view == 1 ? 0.06f : 0.07f;
  GameObject& main = scenes.instantiate(textTemplate, {carX, player.y + 0.5f, player.z + d}, rotation);
  GameObject& second = scenes.instantiate(textTemplate, {carX, player.y + 0.5f, player.z + 2}, rotation);
  overtakeParticles = main;
  overtakeParticles2 = second;
  currentText = main.getComponent<TextMesh>();
  outlineCurrentText = second.getComponent<TextMesh>();
  if (currentText) {
    currentText->color = Color::black();
    currentText->text = bonus;
  }
  if (outlineCurrentText) outlineCurrentText->text = bonus;
  second.transform().setPosition(second.transform().position() + Vec3{0, e, 0});
  invoke("PlayOvertakeSound", 0);
  // Once the texts are destroyed, the null checks in moveOvertakeTexts end the animation.
  scenes.destroy(main, 0.8f);
  scenes.destroy(second, 0.8f);
}

void trafficCar::moveOvertakeTexts(float frameSeconds) {
  const int view = carCamera::cameraMode;
  if (view == 3) {
    if (!outlineCurrentText) return;
    fadeTowardsClear(outlineCurrentText, frameSeconds);
    riseWithPlayer(overtakeParticles2, frameSeconds);
  } else if (view == 1 || view == 2) {
    // Both texts are required, so a lone text made in view 3 is left alone if the camera has since
    // changed to view 1 or 2.
    if (!outlineCurrentText || !currentText) return;
    fadeTowardsClear(outlineCurrentText, frameSeconds);
    fadeTowardsClear(currentText, frameSeconds);
    riseWithPlayer(overtakeParticles, frameSeconds);
    if (overtakeParticles && overtakeParticles2) {
      auto* from = overtakeParticles->getComponent<RigidBody>();
      auto* to = overtakeParticles2->getComponent<RigidBody>();
      // Copies the velocity instead of easing it separately, so the two texts keep their offset.
      if (from && to) to->setVelocity(from->velocity());
    }
  }
}

// Started by name through invoke, so the string there and the one in reflect must both match; the
// controller is checked again when the call runs.
void trafficCar::PlayOvertakeSound() {
  if (SoundController::Static) SoundController::Static->PlayOvertakeWooshSound(4);
}

// The strings are the names by which these members are looked up, so renaming a C++ member does
// not change them.
void trafficCar::reflect(Reflect<trafficCar>& r) {
  r.field("speed", &trafficCar::speed)
      .field("CustomDelimiterInterval", &trafficCar::CustomDelimiterInterval)
      .field("LaneChangeDelay", &trafficCar::LaneChangeDelay)
      .field("LCDTimer", &trafficCar::LCDTimer)
      .field("PickedLaneX", &trafficCar::PickedLaneX)
      .field("wheelTurnSpeed", &trafficCar::wheelTurnSpeed);
  r.method("StopCar", &trafficCar::StopCar)
      .method("DestroyCar", &trafficCar::DestroyCar)
      .method("ChangeLanes", &trafficCar::ChangeLanes)
      .method("PlayOvertakeSound", &trafficCar::PlayOvertakeSound);
}

}  // namespace lr
