// The built-in driver (--autopilot). It plays as a person would: it looks at the road (where its
// own car and the traffic cars are, how big their bodies are, how they move from frame to frame
// and which indicator lamps are lit) and works the same raw input a device fills: the Up and Down
// Arrow keys as pedals and the tilt (x acceleration) as steering. It knows nothing of the game's
// own figures.
//
// It keeps the accelerator down. When it plans, it tries each way it could drive for the next
// few seconds: to any lane now or a moment later, then perhaps to another, with and without the
// brake. It foresees the traffic as it is seen to move (a car that slides sideways ends in the next
// lane, cars that run into each other stop) and allows for cars that may still change lanes. Of
// the ways that stay clear it takes the one with the most clear road after, the most cars passed
// close beside and the fewest lane changes; it brakes only when no way stays clear without, and
// then as late as still helps. A way that stays clear throughout, with no car about that may cut
// in, is followed for a short while (kReplanSeconds) before it plans again, unless what it watches
// changes first: a car appears or goes, starts or stops moving sideways or lights an indicator.
// A way that does not stay clear, or needs the brake, is planned again on every new look. On the
// splash and menu scenes, and wherever it sees no player car, it does nothing.
//
// The decisions are pure functions (planDrive, steeringTilt) and the lane finder a plain class, so
// that they can be tested without a world.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/input_state.h"
#include "platform/object.h"

namespace lr {

class World;

// A traffic car as the driver sees it: where it is, how far its body reaches and how it moves.
struct TrafficSighting {
  float x = 0;                // sideways position of the body's centre, world units
  float z = 0;                // forward position of the body's centre, world units
  float vx = 0;               // sideways velocity, units per second (a car changing lanes)
  float vz = 0;               // forward velocity, units per second
  float az = 0;               // forward acceleration, units/s^2 (a car easing to a new pace)
  bool mayChangeLane = true;  // not seen changing lanes yet (a car changes lanes once at most)
  bool showsSignals = false;  // its model has indicator lamps, so a lane change it means to make shows
  int signal = 0;             // the indicator lit: -1 left, 1 right, 0 none (or both: hazard lights)
  float halfWidth = 0.65f;    // sideways half extent of its body, units
  float halfLength = 2.5f;    // forward half extent of its body, units
};

constexpr float kThrottleSpeedStep = 3;  // units/s
// Seconds a settled way is followed before the autopilot plans again (when nothing it watches
// changed before).
constexpr double kReplanSeconds = 0.3;

struct DriveSituation {
  float playerX = 0, playerZ = 0;    // the centre of the own car's body, world units
  float playerVx = 0, playerVz = 0;  // its velocity, units per second
  float cruiseSpeed = 0;  // the forward speed it runs at on a clear road (the fastest yet), units/s
  // Its forward acceleration with the accelerator down, units/s^2, by forward speed in steps of
  // kThrottleSpeedStep units/s (the last entry for every higher speed); empty: none.
  std::vector<float> throttleAccel;
  float playerHalfWidth = 0.55f;  // sideways half extent of its body when running straight, units
  float playerHalfLength = 1.3f;  // forward half extent of its body, units
  float playerYawWidth = 0;       // extra half width per unit/s of sideways speed (the body turns)
  std::vector<TrafficSighting> traffic;
  std::vector<float> lanes;  // lane centres, left to right; empty: not known yet (the car holds its line)
  float heldTarget = 0;      // the x the car was steering to on the last frame
  bool hasHeldTarget = false;
};

struct DriveTuning {
  float horizon = 6;             // seconds looked ahead for each way
  float simStep = 0.075f;        // seconds per step of the look ahead
  float marginX = 0.06f;         // units kept free sideways beside a car's body
  float marginZ = 0.6f;          // units kept free in front of and behind a car's body
  float brakeDecel = 10;         // forward deceleration while braking, units/s^2 (felt, on the low side)
  float crawlSpeed = 5.6f;       // the forward speed braking ends at, units/s
  float bumpSpeed = 13.5f;       // below this forward speed a touch is a bump, not a crash, units/s
  float overtakeSpeed = 28.0f;   // above this forward speed passing close beside a car counts, units/s
  float overtakeReach = 1.5f;    // sideways distance between centres at which a pass counts, units
  float patience = 1.8f;         // a contact further off than this, seconds, is left to later frames
  float brakeLater = 0.4f;       // braking waits while braking this much later, seconds, still helps
  float clearWeight = 1.5f;      // value of each second a way stays clear within the look ahead
  float laneChangeCost = 0.4f;   // cost of each lane crossed (in seconds of clear road)
  float keepBonus = 1.0f;        // the way already taken is kept unless another is this much better
  float freeRoadWeight = 0.35f;  // value of each second of clear road in a lane beyond the look ahead
  float freeRoadCap = 14;        // seconds of clear road counted at most
  float overtakeWeight = 1.0f;   // value of each car passed close beside
  float middleBonus = 0.6f;      // value of ending in a lane with lanes on both sides
  float riskWeight = 6;          // cost of meeting a car that may cut in (more the sooner)
  float edgeReach = 0.6f;        // the road ends this many lane widths outside the outer lanes
  // Steering: the sideways speed asked for is steerGain x (target - where the car will be after
  // steerLookAhead seconds), at most the sideways speed the car can reach.
  float steerGain = 3.5f;           // 1/s
  float steerLookAhead = 0.16f;     // seconds
  float steerLag = 0.14f;           // seconds the car takes to follow the steering (felt)
  float tiltPerSideSpeed = 0.048f;  // g of tilt per unit/s of sideways speed asked for (felt)
  // The sideways speed the car reaches at a forward speed vz: sideSpeedBase + sideSpeedPerForward
  // x (vz - 2), units per second (felt; faster cars steer quicker).
  float sideSpeedBase = 1.35f;
  float sideSpeedPerForward = 0.074f;
};

struct DriveDecision {
  float targetX = 0;       // the x to steer to
  bool accelerate = true;  // the accelerator (held while braking too, so the traffic keeps its pace)
  bool brake = false;
  float clearFor = 0;  // seconds the chosen way stays clear (the horizon when it stays clear throughout)
  // The rest of the chosen way: steer to laterX from laterAt seconds on, then to finalX from
  // finalAt on (infinity: no such change).
  float laterX = 0, laterAt = std::numeric_limits<float>::infinity();
  float finalX = 0, finalAt = std::numeric_limits<float>::infinity();
  // The way stays clear throughout the look ahead without the brake and meets no car that may
  // cut in: it can be followed for a while without looking for another.
  bool settled = false;
  // The x to steer to `after` seconds into the way.
  float targetAfter(float after) const {
    return after < laterAt ? targetX : (after < finalAt ? laterX : finalX);
  }
};

// Chooses where to steer and whether to brake. Targets are lane centres only (the held line while
// no lanes are known), so the car never steers towards the road's edge.
DriveDecision planDrive(const DriveSituation& situation, const DriveTuning& tuning = {});

// Whether what is left of a settled way, `elapsed` seconds after it was planned, still stays clear
// throughout the look ahead (and meets no car that may cut in) as the traffic is seen now.
bool wayStaysClear(const DriveSituation& situation, const DriveDecision& plan, float elapsed,
                   const DriveTuning& tuning = {});

// The sideways speed, units per second, that steers from x (moving sideways at vx) to targetX, at
// most maxSideSpeed either way.
float sidewaysSpeedFor(float x, float targetX, float vx, float maxSideSpeed, const DriveTuning& tuning = {});

// Tilt in g that steers from x towards targetX: the sideways speed asked for as tilt, within
// +-0.5 g, never exactly 0 (a tilt of exactly 0 would leave the car's steering where it was).
float steeringTilt(float x, float targetX, float vx, float vz, const DriveTuning& tuning = {});

// The sideways speed the car can reach at forward speed vz, units per second.
float maxSideSpeed(float vz, const DriveTuning& tuning = {});

// Where the traffic cars will be after t seconds (within the look ahead), as the driver foresees
// them: a car sliding sideways eases into the next lane that way (half the remaining distance per
// second), one signalling a lane change makes it once the own car comes near, cars that run into
// each other stop where they meet, or vanish when that is more than 49 ahead of the own car. The
// cars still there, in the order of situation.traffic.
std::vector<TrafficSighting> foreseeTraffic(const DriveSituation& situation, float t,
                                            const DriveTuning& tuning = {});

// Learns the lane centres from where traffic cars drive straight (a car keeps exactly its lane's
// x) and from where the own car started (the middle of the road): four lanes of equal width.
class LaneMap {
 public:
  // A car seen driving straight at x; each car is reported once.
  void observe(float x);
  // The four lane centres, left to right, of the lane grid that the most sightings agree with
  // around startX (the road's middle); empty when nothing has been seen.
  std::vector<float> lanes(float startX) const;
  void clear() { clusters_.clear(); }

 private:
  struct Cluster {
    float x;
    int count;
  };
  std::vector<Cluster> clusters_;
};

// What the driver would hold on a phone without a motion sensor (Autopilot::touchAdvice).
struct TouchAdvice {
  int pedal = 0;  // -1 the brake, +1 the accelerator, 0 neither
  int zone = 0;   // -1 the left steer zone, +1 the right one, 0 neither
  bool operator==(const TouchAdvice&) const = default;
};

class Autopilot {
 public:
  explicit Autopilot(World& world) : world_(world) {}
  // Looks at the scene and writes this frame's raw input; call before the frame reads input.
  void beforeFrame();
  // Steers as a player on a phone without a motion sensor does: a finger held in the left or right
  // steer zone (the device reports itself as such a phone, so the game steers by touch).
  void steerWithTouchZones(bool on) { touchZones_ = on; }
  // Drives as with steerWithTouchZones(true), but only advises: it writes nothing into the input,
  // which is left to the player's own touches (or a test's), and touchAdvice() tells what it would
  // hold. Its steering goes by the tilt that those touches ease, as a finger's would. Fingers
  // follow advice late: it sees how many frames late from the zones the input holds, and judges
  // each advice by the tilt and the traffic as they will be when it lands.
  void adviseTouchZones(bool on) { advising_ = on; }
  // Advising: the pedal and the steer zone it would hold after its last look; nullopt while it
  // sees no car to drive (on the menus), and when not advising.
  std::optional<TouchAdvice> touchAdvice() const;

 private:
  GameObject* findPlayerCar();
  void release();
  void reset();

  struct Tracked {
    ObjectRef object;
    float x = 0, z = 0, vx = 0, vz = 0, az = 0;
    double seenAt = 0;         // seconds of simulation time of the position above
    bool laneCounted = false;  // this car has counted towards a lane centre
    bool changedLane = false;  // this car has been seen moving sideways
  };

  // The input it writes: the world's, or while advising a copy of it that nothing reads.
  RawInput& input();
  void holdSteerZone(RawInput& raw, float tilt);
  void noteAdvisedZone(int zone);
  void holdPedal(RawInput& raw, int pedal);

  World& world_;
  bool touchZones_ = false;
  bool advising_ = false;
  // Advising: the zones advised and the zones the fingers held on the last looks (the latest
  // last), and how many frames late the fingers are seen to follow the advice.
  std::vector<int> advisedZones_;
  std::vector<int> heldZones_;
  int adviceLag_ = 0;
  RawInput advised_;   // advising: this frame's input as the device wrote it, and what the driver would add
  int zoneHeld_ = 0;   // -1 left, +1 right, 0 none
  int pedalHeld_ = 0;  // -1 brake, +1 accelerator, 0 none
  std::string scene_;
  ObjectRef player_;
  const GameObject* lastCar_ = nullptr;  // the car the estimates below belong to (compared, never used)
  int framesWithCar_ = 0;
  bool holding_ = false;  // the autopilot has keys down
  float startX_ = 0;
  float lastX_ = 0, lastZ_ = 0, vx_ = 0, vz_ = 0, cruiseSpeed_ = 0;
  bool wasAccelerating_ = false;      // the accelerator alone was held on the last frame
  std::vector<float> throttleAccel_;  // learnt, by forward speed; NaN: not seen yet
  double lastSeenAt_ = 0;
  float straightHalfWidth_ = 0;  // the own body's smallest sideways half extent seen
  float yawWidth_ = 0;           // its growth per unit/s of sideways speed
  float heldTarget_ = 0;
  bool hasHeldTarget_ = false;
  std::vector<Tracked> tracked_;
  // The way being followed: planned at plannedAt (simulation seconds) from what `watched` sums up.
  DriveDecision plan_;
  bool hasPlan_ = false;
  double plannedAt_ = 0;
  std::uint64_t watched_ = 0;
  LaneMap lanes_;
  std::vector<float> laneCentres_;  // lanes_.lanes(startX_) since the last sighting
};

}  // namespace lr
