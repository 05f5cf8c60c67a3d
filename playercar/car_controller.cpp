/*
 * Drives the player's car from pedals and tilt to a velocity written onto its rigid body. onStart
 * names the car after its template, since wheels, paint and the fallback profile index are looked
 * up by that name, then turns stored stats into top speed, gear count and engine speed. After that
 * each physics step adjusts the throttle factor isDoubleSpeed, derives actualSpeed from it, and
 * lets steering, body tilt, wheels and skid marks follow. Order matters within a step: gearbox
 * decisions read the previous step's actualSpeed, and lane-limit tests rely on the position clamp
 * in steer. Contacts with traffic either cut the throttle factor or end the run.
 */
#include "playercar/car_controller.h"

#include <string_view>

#include "audio/sound_controller.h"
#include "core/format.h"
#include "core/random.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "playercar/car_camera.h"
#include "playercar/driving_tables.h"
#include "playercar/wheel_sets_script.h"
#include "profile/profile_keys.h"
#include "shared/car_names.h"
#include "shared/pedal_state.h"
#include "shared/run_state.h"
#include "shared/selection_state.h"

namespace lr {

namespace {

constexpr std::string_view kCopySuffix = "(Clone)";
constexpr float kCrashSpeed = 5;  // contacts above this actualSpeed end the run
constexpr float kShiftPauseSeconds = 0.2f;
// Ten steps of 0.02 s add up to a hair under 0.2 in float; a pause of 0.2 s is ten steps.
constexpr float kShiftPauseTolerance = 1e-5f;
constexpr float kTailLightOn = 0;  // "_Metallic" of the brake-light material
constexpr float kTailLightOff = 1;

// Looked up on every use and may be null in a scene without a controller, so callers test the
// result before playing anything.
SoundController* sound() { return SoundController::Static.get(); }

// An empty reference is ignored, which lets the optional flame and second skid-mark pair go
// through the same calls as the rest.
void setShown(const ObjectRef& object, bool shown) {
  if (object) object->setActive(shown);
}

bool isShown(const ObjectRef& object) { return object && object->activeSelf(); }

// The engine sound source of the scene's sound controller, when there is one.
AudioSource* engineSource() {
  SoundController* s = sound();
  return s ? s->boostAudioControl.get() : nullptr;
}

}  // namespace

// One suffix is removed per call: "Van(Clone)" gives "Van", while "Van(Clone)(Clone)" gives
// "Van(Clone)".
std::string CarController::templateNameOf(const std::string& objectName) {
  // Copies are named after their template with the copy suffix; a name without it (a car placed
  // in a scene by hand, or a name shorter than the suffix) already is the template's name.
  if (objectName.size() >= kCopySuffix.size() &&
      std::string_view(objectName).substr(objectName.size() - kCopySuffix.size()) == kCopySuffix)
    return objectName.substr(0, objectName.size() - kCopySuffix.size());
  return objectName;
}

// Enabling puts the throttle factor at 0.5, the level where the decay under throttle stops. With
// carSpeed 2 that is an actualSpeed of 2 * 0.5 * 2 = 2, the same value onStart writes.
void CarController::onEnable() {
  thisTrans = gameObject();
  isDoubleSpeed = 0.5f;
  if (Camera* camera = services().scenes().mainCamera()) {
    if (auto* cam = camera->gameObject().getComponent<carCamera>()) {
      camScript = cam;
      cam->targetTrans = thisTrans;
    }
  }
}

// Needs carName to be set already, because the fallback finds the car's place in the line-up by
// comparing names. The chosen index is bounds-checked here, so the profile keys built from the
// result belong to a line-up car.
int CarController::profileIndex() {
  const int chosen = SelectionState::carIndex;
  if (chosen >= 0 && static_cast<std::size_t>(chosen) < kCarNames.size()) return chosen;
  // An index with no car in the line-up (a profile edited by hand): the run drives car 0 in its
  // place, so this car takes the stats and paint of the line-up car it is, or of car 0.
  int fallback = 0;
  for (std::size_t i = 0; i < kCarNames.size(); ++i)
    if (kCarNames[i] == carName) fallback = static_cast<int>(i);
  services().log().warning("CarController: car index " + std::to_string(chosen) +
                           " is not in the line-up; using the stats and paint of car " +
                           std::to_string(fallback));
  return fallback;
}

void CarController::onStart() {
  SceneManager& scenes = services().scenes();
  SettingsStore& store = services().store();

  // Must come first: profileIndex, setUpWheels and paintBody all read carName.
  carName = templateNameOf(gameObject().name());
  const std::string n = std::to_string(profileIndex());
  setUpWheels();

  if (scenes.activeSceneName() == "City") transform().setLocalScale(transform().localScale() * 0.9f);

  paintBody(n);

  if (auto* body = getComponent<RigidBody>()) {
    // x and y come from the shared start position, while z stays where the scene put the car.
    body->setPosition({xStart, yStart, body->position().z});
  }
  hideNitrousParticle();
  overtakesCounter = 0;
  overtakesScoreBonus = 100;
  distanceToZeroOnZ = transform().position().z;
  thisPosition = transform().position();
  actualSpeed = 2;

  setShown(leftSkidMark, false);
  setShown(rightSkidMark, false);
  if (leftSkidMark2 && rightSkidMark2) {
    setShown(leftSkidMark2, false);
    setShown(rightSkidMark2, false);
  }

  // The defaults apply only when both values are zero. A template that sets just one of the pair
  // keeps the other at 0, which turns that pitch off. The rotation factors below follow the same
  // rule.
  if (maxAccelerationRotation == 0 && maxBrakesRotation == 0) {
    maxBrakesRotation = 2.6f;
    maxAccelerationRotation = 2;
  }
  if (rotationFactorY == 0 && rotationFactorZ == 0) {
    rotationFactorZ = 0.65f;
    rotationFactorY = 0.8f;
  }

  // These lines form a chain: the speed stat sets maxSpeed, maxSpeed the gear count, and the gear
  // count the idle engine speed. A stat of 50 gives 1.4 * 50 + 70 = 140, hence 4 gears and 2000
  // rpm. The numbers passed to getInt stand in for keys the profile has not stored.
  accelerationFactor = static_cast<float>(profile::drivingStat(store.getInt("car" + n + "Speed", 25)));
  handlingFactor = static_cast<float>(profile::drivingStat(store.getInt("car" + n + "Handling", 15)));
  brakesFactor = static_cast<float>(profile::drivingStat(store.getInt("car" + n + "Brakes", 15)));
  wheelSpeed = 650;
  maxSpeed = driving::maxSpeedFor(accelerationFactor);
  maxGear = driving::gearCountFor(maxSpeed);
  RPM = driving::idleRpmFor(maxGear);
  carSpeed = 2;
  if (AudioSource* engine = engineSource()) engine->setEnabled(true);
  hasCrashed = false;
}

// Loads the first wheel set made for this car and hangs a copy under it. When the template or its
// wheelSetsScript is missing, the wheel arrays stay empty and spinWheels skips them, so the car
// still drives.
void CarController::setUpWheels() {
  SceneManager& scenes = services().scenes();
  const std::string path = "WheelSets/" + carName + "/" + carName + "_WS_1";
  GameObject* wheelTemplate = scenes.loadTemplate(path);
  if (!wheelTemplate) {
    services().log().warning("CarController: no wheel set \"" + path + "\" for car \"" + carName + "\"");
    return;
  }
  GameObject& copy = scenes.instantiate(*wheelTemplate);
  auto* holder = copy.getComponent<wheelSetsScript>();
  if (!holder) holder = copy.getComponentInChildren<wheelSetsScript>(true);
  if (holder) {
    wheelObjs[0] = holder->RightFrontWheel;
    wheelObjs[1] = holder->LeftFrontWheel;
    // A rear axle modelled as one object fills both rear slots, so code that treats slots 2 and 3
    // as the rear pair works for either kind of wheel set.
    if (holder->WheelsBack) {
      wheelObjs[2] = holder->WheelsBack;
      wheelObjs[3] = holder->WheelsBack;
    } else {
      wheelObjs[2] = holder->RightBackWheel;
      wheelObjs[3] = holder->LeftBackWheel;
    }
    frontWheels[0] = holder->RightFrontWheelParent;
    frontWheels[1] = holder->LeftFrontWheelParent;
  } else {
    services().log().warning("CarController: wheel set \"" + path + "\" has no wheelSetsScript");
  }
  // Read before parenting and written back afterwards, so the wheel set sits at its template's own
  // offset, now measured from the car.
  const Vec3 local = copy.transform().localPosition();
  copy.transform().setParent(&transform(), false);
  copy.transform().setLocalPosition(local);
  selectedCarWheels = copy;
}

// Swaps the chosen paint into the body's material slots. The index picks the profile key, whereas
// carName picks the folder and the slots.
void CarController::paintBody(const std::string& index) {
  const std::string colour = services().store().getString("Car" + index + "Color", "");
  // Two spaces mean "leave the paint"; a profile that never stored a colour (a level started
  // before the garage's first run) keeps the template's first paint too.
  if (colour == "  " || colour.empty()) return;
  const std::string path = "CarColors/" + carName + "Colors/" + colour;
  MaterialRef paint = services().scenes().loadMaterial(path);
  if (!paint) {
    // A colour that names no paint keeps the template's own materials.
    services().log().warning("CarController: no paint \"" + path + "\"; keeping the template's colours");
    return;
  }
  // Only materials with the car's name and an underscore in their name are repainted; other
  // materials on the body keep their look.
  const std::string slot = carName + "_";
  // The search goes exactly two levels down and wants the name "body", so a template with a deeper
  // or renamed body keeps its own paint.
  for (Transform* child : transform().children()) {
    for (Transform* grandchild : child->children()) {
      if (grandchild->gameObject().name() != "body") continue;
      auto* renderer = grandchild->gameObject().getComponent<Renderer>();
      if (!renderer) continue;
      std::vector<MaterialRef> materials = renderer->materials();
      for (MaterialRef& m : materials)
        if (m && m->name().find(slot) != std::string::npos) m = paint;
      // The list edited above is a copy, so without this call the new paint would not reach the
      // renderer.
      renderer->setMaterials(std::move(materials));
    }
  }
}

// Returns a reference so that acceleratingBranch can advance and clear the counter in place. It is
// called with bands 2 to 5; gear 5 is the default case.
float& CarController::shiftGearPause(int gear) {
  switch (gear) {
    case 2:
      return shiftGearPause2;
    case 3:
      return shiftGearPause3;
    case 4:
      return shiftGearPause4;
    default:
      return shiftGearPause5;
  }
}

bool& CarController::playedShiftGearSound(int gear) {
  switch (gear) {
    case 2:
      return playedShiftGearSound2;
    case 3:
      return playedShiftGearSound3;
    case 4:
      return playedShiftGearSound4;
    default:
      return playedShiftGearSound5;
  }
}

// Non-zero means a shift has begun and its gear has not engaged yet. Rolling and braking leave the
// counters alone, so a shift cut short by lifting the throttle still counts as a pause until
// acceleratingBranch engages that gear.
bool CarController::anyShiftPause() const {
  return shiftGearPause2 != 0 || shiftGearPause3 != 0 || shiftGearPause4 != 0 || shiftGearPause5 != 0;
}

void CarController::onPhysicsStep() {
  const float dt = services().time().deltaTime();
  const bool accelerating = PedalState::isAccelerating;
  const bool brakeHeld = PedalState::isBrakesOn;
  auto* body = getComponent<RigidBody>();

  // 1-2: velocity as the physics left it; the overtake combo timer.
  if (body) playerVelocity = body->velocity();
  if (resetOvertakesCounter > 0) {
    // The timer may end slightly below zero; the next step then takes the other branch and puts
    // the combo back to 0 overtakes and a bonus of 100.
    resetOvertakesCounter -= dt;
  } else {
    overtakesCounter = 0;
    overtakesScoreBonus = 100;
  }

  // 3-4: throttle and gearbox.
  if (accelerating && isDoubleSpeed > 0.5f) isDoubleSpeed -= dt / 15;
  if (!accelerating) hideNitrousParticle();
  // actualSpeed is still last step's value here. After a crash it is 0, so a held throttle falls
  // through to rollingBranch and adds no speed.
  if (accelerating && actualSpeed > 0) {
    acceleratingBranch(dt);
  } else {
    rollingBranch(dt, brakeHeld);
  }

  // 5-6: speed, brake light, brakes.
  actualSpeed = carSpeed * isDoubleSpeed * 2 / brakeSpeed;
  brakeLight(brakeHeld);
  brakeSpeed = 1;
  // Runs after actualSpeed was computed, so braking shows in that number one step later, although
  // steer already uses the reduced isDoubleSpeed. The brake rate is zero at speed 2 and below, so
  // braking alone levels off near a factor of 0.5 instead of stopping the car.
  if (brakeHeld && isDoubleSpeed > 0) brakingBranch(dt);

  // 7-10: wheels, steering, lane limits, body motion.
  spinWheels(dt, brakeHeld);
  // Filled in by steer and passed on to skidMarks, which needs the velocity commanded in this
  // step.
  float forwardVelocity = 0;
  steer(dt, forwardVelocity);
  steeringAngle(dt);
  bodyMotion(dt, accelerating, brakeHeld);

  // 11-13: shown speed, skid marks, recorded position.
  testDisplay = FormatInt(RoundToInt(static_cast<double>(actualSpeed * 10)));
  skidMarks(forwardVelocity, brakeHeld);
  thisPosition = transform().position();
}

// Raises the throttle factor by the gain of the gear whose band holds the current speed. Moving up
// one gear first costs a pause without gain, during which currentGear stays at the old gear; that
// is how later steps recognise the shift in progress.
void CarController::acceleratingBranch(float dt) {
  const float s = accelerationFactor;
  const bool rpmFrozen =
      (maxGear == 4 && shiftGearPause2 > 0) || (maxGear == 5 && shiftGearPause2 > 0 && shiftGearPause3 > 0);
  if (!rpmFrozen)
    RPM = driving::nextRpm(driving::RpmMode::Accelerating, maxGear, currentGear, RPM, actualSpeed, s, dt);

  // Band 0 gives no gain, which caps the speed: with maxSpeed 140 the last band ends at 140 / 9.9,
  // about 14.1. The decay in onPhysicsStep then lowers the speed back into a band, and it also
  // moves a speed lying exactly on a bound off it.
  const int band = driving::gearBand(maxGear, maxSpeed, actualSpeed, false);
  if (band == 0) return;
  if (band == 1) {
    currentGear = 1;
    isDoubleSpeed += driving::gearGain(maxGear, 1, s);
    return;
  }
  float& pause = shiftGearPause(band);
  // Applies only when going up by exactly one gear. If currentGear already equals the band, or is
  // higher, the gear engages at once.
  if (currentGear == static_cast<float>(band - 1) && pause < kShiftPauseSeconds - kShiftPauseTolerance) {
    // A shift pause: no throttle gain while the next gear engages.
    pause += dt;
    bool& played = playedShiftGearSound(band);
    if (!played) {
      if (SoundController* snd = sound()) snd->PlayShiftGearSound();
      played = true;
    }
    if (maxGear >= 4) showNitrousParticle();
    if (maxGear == 4 && band == 2) {
      // Added on every step of the pause: a stat of 60 gives (60 - 50) * 0.5 + 30 = 35 per step,
      // or 350 over ten steps.
      RPM += (s - 50) * 0.5f + 30;
      // At 0.02 s per step this grows by 0.04, so it stays under the 0.25 limit in skidMarks for
      // six steps and passes it on the seventh.
      shiftSkidMarkCounter += 2 * dt;
    } else if (maxGear == 5 && (band == 2 || band == 3)) {
      RPM += (s - 80) * 0.5f + 40;
      if (band == 2) shiftSkidMarkCounter += 2 * dt;
    }
    return;
  }
  currentGear = static_cast<float>(band);
  // Clearing the pause and the sound flag together rearms them, so the next shift into this gear
  // pauses and sounds again.
  pause = 0;
  playedShiftGearSound(band) = false;
  isDoubleSpeed += driving::gearGain(maxGear, band, s);
  if (maxGear >= 4) hideNitrousParticle();
  if (band == 2) shiftSkidMarkCounter = 0;
}

// Coasting loses 0.05 of throttle factor per second, about 0.2 of actualSpeed, down to a speed of
// 2. With the brake held it leaves engine speed and gear to brakingBranch, so the two do not both
// update them in one step. Zeroing the skid counter ends the marks of a shift cut short.
void CarController::rollingBranch(float dt, bool brakeHeld) {
  shiftSkidMarkCounter = 0;
  if (actualSpeed > 2 && !brakeHeld) isDoubleSpeed -= dt / 20;
  if (brakeHeld) return;
  RPM = driving::nextRpm(driving::RpmMode::Rolling, maxGear, currentGear, RPM, actualSpeed,
                         accelerationFactor, dt);
  if (int band = driving::gearBand(maxGear, maxSpeed, actualSpeed, true))
    currentGear = static_cast<float>(band);
}

void CarController::brakingBranch(float dt) {
  isDoubleSpeed -= dt * driving::brakeRatePerSecond(actualSpeed, brakesFactor);
  RPM = driving::nextRpm(driving::RpmMode::Braking, maxGear, currentGear, RPM, actualSpeed,
                         accelerationFactor, dt);
  // No band means the current gear is kept. Shifting down has no pause.
  if (int band = driving::gearBand(maxGear, maxSpeed, actualSpeed, false))
    currentGear = static_cast<float>(band);
}

void CarController::brakeLight(bool brakeHeld) {
  if (!tailLights) return;
  auto* renderer = tailLights->getComponent<Renderer>();
  if (!renderer) renderer = tailLights->getComponentInChildren<Renderer>(true);
  if (!renderer) return;
  if (Material* m = renderer->material()) m->setFloat("_Metallic", brakeHeld ? kTailLightOn : kTailLightOff);
}

void CarController::spinWheels(float dt, bool brakeHeld) {
  // The lower bound keeps the wheels turning at a crawl, and the crash stops them through
  // wheelSpeed = 0. At speed 9 a 0.02 s step turns them 650 * 0.02 * 3 = 39 degrees.
  const float degrees = wheelSpeed * dt * Clamp(actualSpeed / 3, 0.99f, 5);
  for (std::size_t i = 0; i < wheelObjs.size(); ++i) {
    // Slots 2 and 3 are the rear wheels, which lock while the brake is held.
    if (brakeHeld && i >= 2) continue;
    if (wheelObjs[i]) wheelObjs[i]->transform().rotate(Vec3::right(), degrees, Space::Self);
  }
  if (frontWheels[0] && frontWheels[1]) {
    Transform& right = frontWheels[0]->transform();
    const Vec3 e = right.eulerAngles();
    // Only the yaw is replaced: a steering angle of 0.3 turns the holder to 25.5 degrees. The left
    // holder copies the right one's whole rotation, so the two stay parallel.
    right.setEulerAngles({e.x, rotationFromAcc * 85, e.z});
    frontWheels[1]->transform().setRotation(right.rotation());
  }
}

// Eases the steering value toward the tilt, limits it by speed and handling, and writes the body's
// velocity and clamped position. The forward part comes from the throttle factor, so this is where
// pedal changes become movement.
void CarController::steer(float dt, float& forwardVelocity) {
  auto* body = getComponent<RigidBody>();
  moveHorizontalBoost = driving::steeringGain(actualSpeed, moveHorizontalBoost);
  const float tilt = services().input().acceleration().x;
  const float x = Clamp(tilt * 1.1f, -0.5f, 0.5f) * moveHorizontalBoost;
  // With handling 30 and a 0.02 s step the value covers 0.02 * (30 / 30 + 7) = 0.16 of the
  // remaining distance. A tilt of exactly 0 leaves it unchanged.
  if (x != 0) moveHorizontal = Lerp(moveHorizontal, x, smoothSpeed * dt * (handlingFactor / 30 + 7));

  const float vz = body ? body->velocity().z : 0;
  // Faster cars get a wider range: a forward velocity of 20 with handling 50 gives 18.01 / 230,
  // about 0.078, so steering may reach 0.153 either way.
  const float limit = driving::steeringLimit(vz, handlingFactor);
  moveHorizontal = Clamp(moveHorizontal, -0.075f - limit, limit + 0.075f);

  const Vec3 velocity = Vec3{moveHorizontal, 0, carSpeed * 0.3f * isDoubleSpeed / brakeSpeed} * turnSpeed;
  // Set before the early return, so skidMarks gets a real value even for a car without a body.
  forwardVelocity = velocity.z;
  if (!body) return;
  body->setVelocity(velocity);
  const Vec3 p = body->position();
  // Pins the height to yStart on each step and writes the exact limit value when the car reaches a
  // road edge.
  body->setPosition({Clamp(p.x, xLimitLeft, xLimitRight), yStart, p.z});
}

// Exact comparison works because steer clamps x to these very values; a clamp that stopped short
// of them would disable the road-side bump.
bool CarController::atLaneLimit() const {
  const float x = transform().position().x;
  return x == xLimitLeft || x == xLimitRight;
}

void CarController::playRoadSideBump() {
  // Either path leaves the factor at 0.5 or above: 1.2 drops to 0.8, while 0.7 goes to 0.5 because
  // a full 0.4 would take it too low.
  if (isDoubleSpeed > 0.9f) {
    isDoubleSpeed -= 0.4f;
  } else {
    isDoubleSpeed = 0.5f;
  }
  if (SoundController* snd = sound()) snd->PlayRoadSideBump();
  // Limits the bump to once per contact with the edge; steeringAngle clears the flag as soon as
  // the car is off the limit.
  reducedSpeed = true;
}

// Sets the visual angle used for yaw, roll and front wheels, separate from the sideways velocity.
// Phones and tablets ease it from the raw tilt, other devices take moveHorizontal directly, and at
// a lane limit both straighten the car quickly.
void CarController::steeringAngle(float dt) {
  zRotationBoost = 30;
  const bool atLimit = atLaneLimit();
  Input& input = services().input();
  if (input.isPhoneOrTablet()) {
    if (atLimit) {
      rotationFromAcc = Lerp(rotationFromAcc, 0, 20 * dt);
      if (!reducedSpeed) playRoadSideBump();
    } else {
      const float tilt = input.acceleration().x;
      // The angle peaks at 0.3 * 1.25 = 0.375. Times zRotationBoost 30 that is 11.25, or 9 degrees
      // of yaw with a rotationFactorY of 0.8.
      rotationFromAcc = Lerp(rotationFromAcc,
                             Clamp(tilt * 1.35f, -0.3f, 0.3f) * Clamp(moveHorizontalBoost, 0, 1.25f), 5 * dt);
      reducedSpeed = false;
    }
  } else {
    if (atLimit) {
      if (!reducedSpeed) playRoadSideBump();
      rotationFromAcc = Lerp(rotationFromAcc, 0, 20 * dt);
    } else {
      rotationFromAcc = moveHorizontal;
      reducedSpeed = false;
    }
  }
}

// Yaws and rolls the whole car with the steering and pitches the visual body with the pedals. Each
// pedal branch zeroes the other's counter, so at most one pitch counter is non-zero when the
// coasting branch applies them.
void CarController::bodyMotion(float dt, bool accelerating, bool brakeHeld) {
  const float v = rotationFromAcc * zRotationBoost;
  auto* body = getComponent<RigidBody>();
  auto carTurn = [&] {
    if (body) body->setRotation(Quat::fromEuler(0, v * rotationFactorY, v * 0.7f * rotationFactorZ));
  };
  auto bodyPitch = [&](float pitch, float rollFactor) {
    if (carBody)
      carBody->transform().setEulerAngles({pitch, v * rotationFactorY, v * rollFactor * rotationFactorZ});
  };

  if (accelerating && accelerateRotationCounter < 3) {
    brakeRotationCounter = 0;
    // The limit is tested before the step is taken, so the pitch can pass it by less than one
    // step. At 0.02 s it moves 0.2 degrees at a time.
    if (!anyShiftPause() && accelerateRotationCounter > -maxAccelerationRotation) {
      accelerateRotationCounter -= 10 * dt;
    }
    // During a shift pause the nose sinks back toward level, then lifts again once the gear
    // engages.
    if (anyShiftPause() && accelerateRotationCounter < 0) accelerateRotationCounter += 15 * dt;
    carTurn();
    bodyPitch(accelerateRotationCounter, 0.8f);
  } else if (brakeHeld && brakeRotationCounter < 5 && PedalState::brakeEngagesAt(actualSpeed)) {
    accelerateRotationCounter = 0;
    if (brakeRotationCounter < maxBrakesRotation) brakeRotationCounter += 22 * dt;
    carTurn();
    bodyPitch(brakeRotationCounter, 0.8f);
  } else {
    if (!accelerating && !brakeHeld) {
      if (accelerateRotationCounter < 0) accelerateRotationCounter += 15 * dt;
      // Easing approaches zero gradually, so after braking the body settles level instead of
      // snapping.
      brakeRotationCounter = Lerp(brakeRotationCounter, 0, 12 * dt);
    }
    if (accelerateRotationCounter != 0) {
      carTurn();
      bodyPitch(accelerateRotationCounter, 1);
    }
    if (brakeRotationCounter != 0) {
      carTurn();
      bodyPitch(brakeRotationCounter, 1);
    }
    if (accelerateRotationCounter == 0 && brakeRotationCounter == 0) {
      carTurn();
      bodyPitch(0, 1);
    }
  }
}

// Picks marks and sound from three causes: hard cornering at speed, braking, and the shift into
// gear 2. Above speed 10 without the brake only cornering counts, because that block returns
// before the other two.
void CarController::skidMarks(float forwardVelocity, bool brakeHeld) {
  const bool secondPair = leftSkidMark2 && rightSkidMark2;
  const float x = transform().position().x;
  const bool atLeft = x == xLimitLeft;
  const bool atRight = x == xLimitRight;
  SoundController* snd = sound();
  auto showAll = [&](bool shown) {
    setShown(leftSkidMark, shown);
    setShown(rightSkidMark, shown);
    if (secondPair) {
      setShown(leftSkidMark2, shown);
      setShown(rightSkidMark2, shown);
    }
  };
  auto play = [&](float volume) {
    if (snd) snd->PlaySkidMarkSound(volume);
  };
  auto stop = [&] {
    if (snd) snd->StopSkidMarkSound();
  };

  if (actualSpeed > 10 && !brakeHeld) {
    const float limit = driving::steeringLimit(forwardVelocity, handlingFactor);
    // Turning right marks the left, outer wheels. With a limit of 0.08 this needs a steering value
    // above 0.15, while a left turn marks from below -0.06. At a lane limit the marks are hidden
    // instead.
    if (moveHorizontal > (limit + 0.09f) - 0.02f && !atRight) {
      setShown(leftSkidMark, true);
      if (secondPair) setShown(leftSkidMark2, true);
      play(0.4f);
    } else if (moveHorizontal < (0 - limit) + 0.02f && !atLeft) {
      setShown(rightSkidMark, true);
      play(0.4f);
    } else if (atLeft || atRight) {
      showAll(false);
      stop();
    } else {
      if (isShown(leftSkidMark) || isShown(rightSkidMark)) {
        setShown(leftSkidMark, false);
        setShown(rightSkidMark, false);
        stop();
      }
      if (secondPair && (isShown(leftSkidMark2) || isShown(rightSkidMark2))) {
        setShown(leftSkidMark2, false);
        setShown(rightSkidMark2, false);
      }
    }
    return;
  }
  if (brakeHeld && actualSpeed > 4) {
    showAll(true);
    play(2.5f);
  } else if (shiftSkidMarkCounter > 0 && shiftSkidMarkCounter < 0.25f) {
    showAll(true);
    // Once the counter reaches 0.25 none of these branches runs, so the marks stay as they are
    // until the counter returns to 0.
    play(1);
  } else if (shiftSkidMarkCounter == 0) {
    showAll(false);
    stop();
  }
}

void CarController::onContact(const Collision& collision) {
  auto* body = getComponent<RigidBody>();
  // From the first contact of any kind physics may no longer turn the car; later angles come from
  // bodyMotion setting the rotation itself.
  if (body) body->setConstraints(body->constraints() | FreezeRotation);
  if (collision.tag.find("trafficCar") == std::string::npos) return;

  ObjectRef hit(collision.gameObject);
  Tweens& tweens = services().tweens();
  auto shakeCamera = [&] {
    if (Camera* camera = services().scenes().mainCamera())
      tweens.shakePosition(camera->gameObject(), {1, 1, 1}, 0.6f);
  };

  // Speed 5 corresponds to a throttle factor of 1.25. A crash leaves actualSpeed at 0, so further
  // contacts take the bump path and deathCount rises once.
  if (actualSpeed > kCrashSpeed) {
    if (AudioSource* engine = engineSource()) engine->setEnabled(false);
    // carSpeed 0 keeps the recomputed actualSpeed at 0 in later steps, and turnSpeed 0 does the
    // same for the velocity steer writes. Clearing only the body's velocity would last until the
    // next step.
    carSpeed = 0;
    wheelSpeed = 0;
    isDoubleSpeed = 0;
    turnSpeed = 0;
    if (body) body->setVelocity({});
    isDoubleSpeed = 1;
    actualSpeed = 0;
    RPM = 0;
    currentGear = 1;
    // Set before gameEnded is raised, so listeners that check the flag see the run as over.
    RunState::isGameEnded = true;
    gameEnded.raise();
    shakeCamera();
    if (hit) hit->sendMessage("StopCar");
    // The message may have destroyed the other car, so the reference is tested again before a
    // tween is attached to it.
    if (hit && !hit->isDestroyed()) {
      const int r = Random::range(-1, 1);
      tweens.rotate(*hit, {0, static_cast<float>(r) * 25, 0}, 1);
    }
    if (body) body->setConstraints(FreezeAll);
    hasCrashed = true;
    RunState::deathCount += 1;
    hideNitrousParticle();
    return;
  }

  // A bump costs a quarter of the throttle factor: 1.0 becomes 0.75, taking actualSpeed from 4 to
  // 3 at the next step.
  isDoubleSpeed *= 0.75f;
  if (hit) hit->sendMessage("StopCar");
  if (!hit || hit->isDestroyed()) return;
  shakeCamera();
  // Uses the position recorded at the end of the last step to tell which side the player is on:
  // the other car yaws 8 degrees when it is to the right, otherwise -8.
  const float yaw = thisPosition.x < hit->transform().position().x ? 8.0f : -8.0f;
  tweens.rotate(*hit, {0, yaw, 0}, 2);
}

void CarController::showNitrousParticle() {
  setShown(particleParent, true);
  // Also turns the engine source on, and hiding the flame leaves it on. In this class only a crash
  // switches it off.
  if (AudioSource* engine = engineSource()) engine->setEnabled(true);
}

void CarController::hideNitrousParticle() { setShown(particleParent, false); }

void CarController::switchoffmagnet() { switchOFFMagnetPower.raise(); }

void CarController::reflect(Reflect<CarController>& r) {
  // Covers the fields a car template sets. onStart supplies defaults for the four rotation values
  // but none for turnSpeed, so a template that leaves it at 0 gets a car that does not move.
  r.field("carBody", &CarController::carBody)
      .field("particleParent", &CarController::particleParent)
      .field("tailLights", &CarController::tailLights)
      .field("leftSkidMark", &CarController::leftSkidMark)
      .field("rightSkidMark", &CarController::rightSkidMark)
      .field("leftSkidMark2", &CarController::leftSkidMark2)
      .field("rightSkidMark2", &CarController::rightSkidMark2)
      .field("turnSpeed", &CarController::turnSpeed)
      .field("maxAccelerationRotation", &CarController::maxAccelerationRotation)
      .field("maxBrakesRotation", &CarController::maxBrakesRotation)
      .field("rotationFactorY", &CarController::rotationFactorY)
      .field("rotationFactorZ", &CarController::rotationFactorZ);
  r.method("showNitrousParticle", &CarController::showNitrousParticle)
      .method("hideNitrousParticle", &CarController::hideNitrousParticle)
      .method("switchoffmagnet", &CarController::switchoffmagnet);
}

}  // namespace lr
