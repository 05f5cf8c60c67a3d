// The built-in driver (--autopilot). It plays as a person would: it looks at the road (where its
// own car and the traffic cars are) and works the same raw input a device fills: the Up and Down
// Arrow keys as pedals and the tilt (x acceleration) as steering. It holds the accelerator, moves
// to the lane ahead with the most free road, and brakes when a car is close ahead and no lane is
// free. On the splash and menu scenes, and wherever it sees no player car, it does nothing.
//
// The decisions are a pure function (planDrive) so that they can be tested without a world.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

class World;

// A traffic car as the driver sees it.
struct TrafficSighting {
  float x = 0;              // sideways position, world units
  float z = 0;              // forward position, world units
  float closingSpeed = 0;   // how fast the gap to it shrinks, units per second (negative: pulling away)
};

struct DriveSituation {
  float playerX = 0;
  float playerZ = 0;
  std::vector<TrafficSighting> traffic;
  float leftLimit = 0;        // the car cannot go further left (smaller x) than this
  float rightLimit = 0;
  std::vector<float> lanes;   // known lane centres; empty: try offsets from the car instead
};

struct DriveTuning {
  float carHalfWidth = 0.55f;  // a car within twice this sideways shares the corridor
  float carLength = 4.5f;      // a car less than this behind is still alongside
  float lookAhead = 200;       // the free road counted at most, units
  float horizon = 1.5f;        // seconds of closing speed taken off a gap
  float sideClearAhead = 9;    // a lane change needs this much room ahead on the way across
  float sideClearBehind = 5;   // ... and this much behind
  float switchGain = 10;       // another lane must be this much freer to be worth a change
  float brakeGap = 14;         // brake below this much free road in the own corridor, units
  float brakeTime = 1.2f;      // ... or when the gap closes within this many seconds
};

struct DriveDecision {
  float targetX = 0;
  bool accelerate = true;
  bool brake = false;
  float freeAhead = 0;  // free road in the car's own corridor, units (lookAhead when clear)
};

// Chooses where to steer and which pedal to press.
DriveDecision planDrive(const DriveSituation& situation, const DriveTuning& tuning = {});

// The free road ahead in the corridor around x: the smallest gap (less closing speed over the
// horizon) to a car sharing the corridor, at most lookAhead; 0 when a car is alongside.
float freeRoadAhead(const DriveSituation& situation, float x, const DriveTuning& tuning = {});

// Tilt in g that steers from x towards targetX, given the sideways velocity (units per second):
// proportional to the error left after a short look ahead, within +-0.5 g, never exactly 0 (a
// tilt of exactly 0 would leave the car's steering where it was).
float steeringTilt(float x, float targetX, float sidewaysVelocity);

// Learns lane centres from where traffic cars drive straight (a car keeps exactly its lane's x).
class LaneMap {
 public:
  void observe(float x);
  // Centres seen often enough, left to right.
  std::vector<float> lanes() const;
  void clear() { clusters_.clear(); }

 private:
  struct Cluster {
    float x;
    int count;
  };
  std::vector<Cluster> clusters_;
};

class Autopilot {
 public:
  explicit Autopilot(World& world) : world_(world) {}
  // Looks at the scene and writes this frame's raw input; call before the frame reads input.
  void beforeFrame();

 private:
  GameObject* findPlayerCar();
  void release();

  struct Tracked {
    ObjectRef object;
    float x, z, closingSpeed;
    bool laneCounted = false;  // this car has counted towards a lane centre
  };

  World& world_;
  std::string scene_;
  ObjectRef player_;
  const GameObject* lastCar_ = nullptr;  // the car the estimates below belong to (compared, never used)
  int framesWithCar_ = 0;
  bool holding_ = false;  // the autopilot has keys down
  float startX_ = 0;
  float lastX_ = 0, lastZ_ = 0;
  double lastTime_ = 0;
  std::vector<Tracked> tracked_;
  LaneMap lanes_;
};

}  // namespace lr
