// One computer-driven car, a copy of a traffic template made by the spawner. Every physics step it
// moves forward at a pace that follows the player's speed and differs by lane (lane 2 the fastest,
// lanes 0 and 3 crawling), about one car in four changes lanes once when the player comes near
// (signalling first and only when nothing in the target lane is within its safety gap), and the
// car is removed 7 units behind the player. Every frame it tests whether the player overtakes it.
// On contact with another traffic car it either vanishes (far ahead) or stops with its hazard
// lights on; a car the player hits glides off to the road side.
//
// Physics never moves a traffic car: its rigid body is frozen and it is placed by position.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
class LightChange;
class TextMesh;

class trafficCar : public Component {
 public:
  Transform* thisTrans = nullptr;
  float speed = 0;                  // forward pace, actualSpeed scale; speed / 40 units per step
  float actualTrafficCarSpeed = 0;  // the cruise target
  float lane0Speed = 0, lane1Speed = 0, lane2Speed = 0, lane3Speed = 0;
  std::vector<float> Lanes;            // the lane table, index 0 the leftmost
  float CustomDelimiterInterval = 12;  // safety gap along the road, units
  int RandomizerForLaneChange = 0;     // 1..99; only multiples of 4 change lanes
  int R = 0;                           // middle lanes: 1 prefers the right, 0 the left
  Ref<LightChange> CarLaneLights;      // indicator lights, when the car has them

  // Lane change.
  bool changedLanes = false;             // arrived in the new lane; never asks again
  float LaneChangeDelay = 0;             // seconds of signalling before it moves
  float LCDTimer = 0;                    // signalling time so far
  std::vector<ObjectRef> TrafficSpawns;  // every traffic car, fetched at each lane-change call
  float PickedLaneX = 0;                 // the sideways coordinate the car moves to
  bool CloseCars = false;                // another car blocks the target lane in this step
  bool Moving = true;                    // the timer may still switch the indicator off

  // Contacts and the glide of a car the player hit.
  bool crashed = false;
  float afterCrashForwardPosition = 30;

  // Overtakes.
  bool playedSpecialSound = false;
  bool playedCrashSound = false;
  bool incrementedOvertakesCounter = false;  // counted once for the car's life
  float trafficCarOvertakeOffset = 1.55f;    // sideways half-width of the overtake window
  Ref<TextMesh> currentText;
  Ref<TextMesh> outlineCurrentText;
  ObjectRef overtakeParticles;
  ObjectRef overtakeParticles2;

  float wheelTurnSpeed = 0;

  void onStart() override;
  void onPhysicsStep() override;
  void onUpdate() override;
  void onContact(const Collision& collision) override;

  // Stops the wheels (message "StopCar" from the player car); speed and position are untouched.
  void StopCar();
  // Destroys the car once it is 7 units behind the player.
  void DestroyCar();
  // One step of the lane change (signalling, gap checks, the slide).
  void ChangeLanes();
  // Checks car i of TrafficSpawns against the target lane LaneValue and records the outcome.
  // front / behind switch off the forward or backward half of the gap test.
  void VerifyExecuteLaneChange(float LaneValue, bool front, bool behind,
                               const std::vector<ObjectRef>& TrafficSpawns, float CustomDelimiterInterval,
                               int i, bool LeftL, bool RightL);
  // Plays the overtake woosh (scheduled by name right after an overtake).
  void PlayOvertakeSound();

  // The safety gap of a car kind by its object name; `fallback` when no kind matches.
  static float safetyGapFor(const std::string& objectName, float fallback);
  // Lane index (0..3) whose coordinate equals x exactly, or -1.
  int laneIndexOf(float x) const;
  // Target lane and signal for a lane change from `lane`; false when the car is in no lane.
  static bool laneChangeTarget(int lane, int r, int& targetLane, bool& left, bool& right);

  static void reflect(Reflect<trafficCar>& r);

 private:
  void glide(float step);
  void hazardLights();
  void setLights(bool on, bool left, bool right);
  void countOvertake();
  void moveOvertakeTexts(float frameSeconds);
  float laneSpeed(int lane) const;
};

}  // namespace lr
