// The driven car: its per-run set-up from the profile, the driving step run once per physics step
// (throttle, gearbox, engine speed, brakes, steering, lane limits, body motion, wheels, skid marks,
// brake light), contacts with traffic (bump or crash) and the flame effect of gear shifts.
//
#pragma once

#include <array>
#include <string>

#include "core/math.h"
#include "core/notification.h"
#include "platform/object.h"
#include "shared/car_state.h"

namespace lr {

template <class T>
class Reflect;
class carCamera;

// The statics that the rest of the game reads (speed, engine, position, lane limits, the overtake
// combo, the crash) are CarState's (shared/car_state.h): CarController::actualSpeed and so on.
class CarController : public Component, public CarState {
 public:
  // ---- set in the car template ----
  ObjectRef carBody;         // the visual body, pitched and rolled by the driving step
  ObjectRef particleParent;  // optional flame effect
  ObjectRef tailLights;      // its renderer's material carries the "_Metallic" brake-light switch
  ObjectRef leftSkidMark;    // required trail objects
  ObjectRef rightSkidMark;
  ObjectRef leftSkidMark2;  // optional second pair, used only when both are present
  ObjectRef rightSkidMark2;
  float turnSpeed = 0;                // scale of the body's whole velocity
  float maxAccelerationRotation = 0;  // largest body pitch while accelerating, degrees
  float maxBrakesRotation = 0;        // largest body pitch while braking, degrees
  float rotationFactorY = 0;          // body yaw per unit of steering angle
  float rotationFactorZ = 0;          // body roll per unit of steering angle

  // ---- set by the set-up ----
  float carSpeed = 0;                    // 2 while driving, 0 after the crash
  float wheelSpeed = 0;                  // wheel spin, degrees per second (650)
  float handlingFactor = 0;              // handling stat H
  float brakesFactor = 0;                // brakes stat B
  int maxGear = 3;                       // 3, 4 or 5
  std::array<ObjectRef, 4> wheelObjs;    // right front, left front, rear pair (may be one object twice)
  std::array<ObjectRef, 2> frontWheels;  // steering holders: right, left
  ObjectRef selectedCarWheels;           // the created wheel-set object

  float smoothSpeed = 1;  // steering ease multiplier
  float brakeSpeed = 1;   // speed divisor; stays 1

  // ---- driving state ----
  float moveHorizontal = 0;             // steering value: sideways velocity before turnSpeed
  float moveHorizontalBoost = 0;        // steering gain by speed
  float rotationFromAcc = 0;            // steering angle (yaw, roll, front wheels)
  float zRotationBoost = 0;             // degrees of yaw and roll per unit of rotationFromAcc (30)
  float accelerateRotationCounter = 0;  // body pitch while accelerating, degrees (negative lifts the nose)
  float brakeRotationCounter = 0;       // body pitch while braking, degrees
  bool reducedSpeed = false;            // a road-side bump has been taken for this lane-limit contact
  // Shift state; the digit is the gear being shifted into.
  float shiftGearPause2 = 0, shiftGearPause3 = 0, shiftGearPause4 = 0, shiftGearPause5 = 0;
  bool playedShiftGearSound2 = false, playedShiftGearSound3 = false, playedShiftGearSound4 = false,
       playedShiftGearSound5 = false;
  float shiftSkidMarkCounter = 0;  // seconds; counts twice as fast during the shift into gear 2

  ObjectRef thisTrans;       // the car's own object
  Ref<carCamera> camScript;  // the chase camera

  void onEnable() override;
  void onStart() override;
  void onPhysicsStep() override;
  void onContact(const Collision& collision) override;

  // Flame effect of gear shifts.
  void showNitrousParticle();
  void hideNitrousParticle();
  // Raises switchOFFMagnetPower.
  void switchoffmagnet();

  static void reflect(Reflect<CarController>& r);

  // The template name of a car object: the copy suffix "(Clone)" removed. A name too short to
  // carry the suffix is taken whole.
  static std::string templateNameOf(const std::string& objectName);

 private:
  float& shiftGearPause(int gear);
  bool& playedShiftGearSound(int gear);
  bool anyShiftPause() const;
  void setUpWheels();
  void paintBody(const std::string& index);
  // The car index N whose profile keys (stats, paint) this car reads.
  int profileIndex();
  void acceleratingBranch(float dt);
  void rollingBranch(float dt, bool brakeHeld);
  void brakingBranch(float dt);
  void brakeLight(bool brakeHeld);
  void spinWheels(float dt, bool brakeHeld);
  void steer(float dt, float& forwardVelocity);
  void steeringAngle(float dt);
  void bodyMotion(float dt, bool accelerating, bool brakeHeld);
  void skidMarks(float forwardVelocity, bool brakeHeld);
  void playRoadSideBump();
  bool atLaneLimit() const;
};

}  // namespace lr
