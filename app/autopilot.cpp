#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "platform/physics.h"

namespace lr {

namespace {

constexpr float kSteerGain = 0.6f;       // g of tilt per unit of sideways error
constexpr float kSteerLookAhead = 0.3f;  // seconds: steer on the position this far ahead
constexpr float kMaxTilt = 0.5f;         // g
constexpr float kLeastTilt = 1e-4f;      // g: the smallest tilt written (0 means "no reading")
constexpr float kOffsetsWithoutLanes[] = {0, -1.5f, 1.5f, -3, 3};
constexpr float kSameCandidate = 0.1f;   // units
constexpr float kSameLane = 0.05f;       // units
constexpr int kCarsPerLane = 3;          // distinct cars seen driving straight on a lane centre
constexpr float kFreeLimitWithoutLanes = 3;  // units either side of the start before lanes are known

bool sharesCorridor(float a, float b, const DriveTuning& t) { return std::fabs(a - b) < 2 * t.carHalfWidth; }

// The gap in front of the car to one traffic car, as free road; 0 when it is alongside.
float gapTo(const DriveSituation& s, const TrafficSighting& car, const DriveTuning& t) {
  const float dz = car.z - s.playerZ;
  if (dz <= -t.carLength) return t.lookAhead;  // behind: not in the way
  if (dz < t.carLength) return 0;              // alongside
  const float gap = dz - t.carLength - car.closingSpeed * t.horizon;
  return Clamp(gap, 0, t.lookAhead);
}

// No car stands in the way of a move across from `from` to `to` (cars in the own corridor are
// the brake's business).
bool pathClear(const DriveSituation& s, float from, float to, const DriveTuning& t) {
  const float lo = std::min(from, to) - 2 * t.carHalfWidth;
  const float hi = std::max(from, to) + 2 * t.carHalfWidth;
  for (const TrafficSighting& car : s.traffic) {
    if (car.x <= lo || car.x >= hi || sharesCorridor(car.x, from, t)) continue;
    const float dz = car.z - s.playerZ;
    const float ahead = t.sideClearAhead + std::max(0.0f, car.closingSpeed) * 0.5f;
    if (dz > -t.sideClearBehind && dz < ahead) return false;
  }
  return true;
}

bool inDanger(const DriveSituation& s, const DriveTuning& t, bool& imminent) {
  imminent = false;
  bool danger = false;
  for (const TrafficSighting& car : s.traffic) {
    if (!sharesCorridor(car.x, s.playerX, t)) continue;
    const float dz = car.z - s.playerZ;
    if (dz < -t.carLength * 0.5f) continue;
    const float gap = std::max(0.0f, dz - t.carLength);
    if (car.closingSpeed <= 0) continue;  // as fast as the player or pulling away
    if (gap < t.brakeGap || gap < car.closingSpeed * t.brakeTime) danger = true;
    if (gap < t.brakeGap * 0.35f) imminent = true;
  }
  return danger;
}

}  // namespace

float freeRoadAhead(const DriveSituation& s, float x, const DriveTuning& t) {
  float free = t.lookAhead;
  for (const TrafficSighting& car : s.traffic)
    if (sharesCorridor(car.x, x, t)) free = std::min(free, gapTo(s, car, t));
  return free;
}

DriveDecision planDrive(const DriveSituation& s, const DriveTuning& t) {
  std::vector<float> candidates;
  auto add = [&](float x) {
    x = Clamp(x, std::min(s.leftLimit, s.rightLimit), std::max(s.leftLimit, s.rightLimit));
    for (float c : candidates)
      if (std::fabs(c - x) < kSameCandidate) return;
    candidates.push_back(x);
  };
  if (!s.lanes.empty()) {
    for (float lane : s.lanes)
      if (lane >= s.leftLimit - kSameCandidate && lane <= s.rightLimit + kSameCandidate) add(lane);
  }
  if (candidates.empty())
    for (float offset : kOffsetsWithoutLanes) add(s.playerX + offset);

  // The lane the car is in (or nearest to), which it keeps unless another is clearly freer.
  float current = candidates.front();
  for (float c : candidates)
    if (std::fabs(c - s.playerX) < std::fabs(current - s.playerX)) current = c;

  const float currentFree = freeRoadAhead(s, current, t);
  float best = current;
  float bestFree = currentFree;
  for (float c : candidates) {
    if (c == current || !pathClear(s, s.playerX, c, t)) continue;
    const float free = freeRoadAhead(s, c, t);
    if (free < currentFree + t.switchGain) continue;
    const bool freer = free > bestFree;
    const bool asFreeButNearer = free == bestFree && std::fabs(c - s.playerX) < std::fabs(best - s.playerX);
    if (best == current || freer || asFreeButNearer) {
      best = c;
      bestFree = free;
    }
  }

  DriveDecision d;
  d.targetX = best;
  d.freeAhead = freeRoadAhead(s, s.playerX, t);
  bool imminent = false;
  const bool danger = inDanger(s, t, imminent);
  const bool escape = best != current && bestFree >= t.brakeGap;
  d.brake = danger && (!escape || imminent);
  d.accelerate = !d.brake;
  return d;
}

float steeringTilt(float x, float targetX, float sidewaysVelocity) {
  const float error = targetX - (x + sidewaysVelocity * kSteerLookAhead);
  float tilt = Clamp(kSteerGain * error, -kMaxTilt, kMaxTilt);
  if (std::fabs(tilt) < kLeastTilt) tilt = tilt < 0 ? -kLeastTilt : kLeastTilt;
  return tilt;
}

void LaneMap::observe(float x) {
  for (Cluster& c : clusters_)
    if (std::fabs(c.x - x) < kSameLane) {
      ++c.count;
      return;
    }
  clusters_.push_back({x, 1});
  if (clusters_.size() > 16) {
    auto fewest = std::min_element(clusters_.begin(), clusters_.end(),
                                   [](const Cluster& a, const Cluster& b) { return a.count < b.count; });
    clusters_.erase(fewest);
  }
}

std::vector<float> LaneMap::lanes() const {
  std::vector<float> out;
  for (const Cluster& c : clusters_)
    if (c.count >= kCarsPerLane) out.push_back(c.x);
  std::sort(out.begin(), out.end());
  return out;
}

// ---- in the world ----

GameObject* Autopilot::findPlayerCar() {
  if (GameObject* known = player_.get(); known && !known->isDestroyed() && known->activeInHierarchy()) return known;
  player_ = nullptr;
  if (GameObject* tagged = world_.findWithTag("Player")) {
    player_ = tagged;
    return tagged;
  }
  // A created car that is not traffic: a copy of a template with a body and a collider.
  constexpr std::string_view kCopySuffix = "(Clone)";
  for (const auto& object : world_.objects()) {
    GameObject& o = *object;
    const std::string& name = o.name();
    if (o.isDestroyed() || !o.activeInHierarchy() || o.tag() == "trafficCar") continue;
    if (name.size() < kCopySuffix.size() || name.compare(name.size() - kCopySuffix.size(), kCopySuffix.size(), kCopySuffix) != 0)
      continue;
    if (!o.getComponent<RigidBody>() || !o.getComponentInChildren<BoxCollider>()) continue;
    player_ = &o;
    return &o;
  }
  return nullptr;
}

void Autopilot::release() {
  if (!holding_) return;
  RawInput& raw = world_.inputState().raw();
  raw.keys[static_cast<std::size_t>(Key::UpArrow)] = false;
  raw.keys[static_cast<std::size_t>(Key::DownArrow)] = false;
  raw.acceleration.x = 0;
  holding_ = false;
}

void Autopilot::beforeFrame() {
  if (world_.activeSceneName() != scene_) {
    scene_ = world_.activeSceneName();
    player_ = nullptr;
    framesWithCar_ = 0;
    tracked_.clear();
    lanes_.clear();
    release();
  }
  // The build list starts with the splash and the menu (whose garage shows created cars too).
  const int buildIndex = world_.activeSceneIndex();
  const bool menu = buildIndex == 0 || buildIndex == 1;
  GameObject* car = menu ? nullptr : findPlayerCar();
  if (!car) {
    framesWithCar_ = 0;
    release();
    return;
  }
  if (car != lastCar_) {
    lastCar_ = car;
    framesWithCar_ = 0;
  }
  const Vec3 position = car->transform().position();
  const double now = static_cast<const World&>(world_).time();  // the game clock
  const float dt = static_cast<float>(now - lastTime_);
  const bool firstLook = framesWithCar_++ == 0;
  if (firstLook) startX_ = position.x;
  const float sidewaysVelocity = !firstLook && dt > 0 ? (position.x - lastX_) / dt : 0;

  std::vector<Tracked> seen;
  DriveSituation situation;
  situation.playerX = position.x;
  situation.playerZ = position.z;
  for (GameObject* traffic : world_.findAllWithTag("trafficCar")) {
    const Vec3 p = traffic->transform().position();
    Tracked current{traffic, p.x, p.z, 0, false};
    for (const Tracked& before : tracked_) {
      if (before.object != traffic) continue;
      const float gapBefore = before.z - lastZ_;
      const float gapNow = p.z - position.z;
      current.closingSpeed = dt > 0 ? (gapBefore - gapNow) / dt : before.closingSpeed;
      // A car whose x has not moved drives straight on its lane's centre.
      if (before.x == p.x && !before.laneCounted) lanes_.observe(p.x);
      current.laneCounted = before.laneCounted || before.x == p.x;
    }
    seen.push_back(current);
    situation.traffic.push_back({p.x, p.z, current.closingSpeed});
  }
  tracked_ = std::move(seen);

  situation.lanes = lanes_.lanes();
  if (situation.lanes.size() >= 2) {
    situation.leftLimit = situation.lanes.front();
    situation.rightLimit = situation.lanes.back();
  } else {
    situation.leftLimit = startX_ - kFreeLimitWithoutLanes;
    situation.rightLimit = startX_ + kFreeLimitWithoutLanes;
  }

  RawInput& raw = world_.inputState().raw();
  if (firstLook) {
    // Pedals start up so that pressing them on the next frame is seen as a press.
    raw.keys[static_cast<std::size_t>(Key::UpArrow)] = false;
    raw.keys[static_cast<std::size_t>(Key::DownArrow)] = false;
    raw.acceleration.x = kLeastTilt;
  } else {
    const DriveDecision decision = planDrive(situation);
    raw.keys[static_cast<std::size_t>(Key::UpArrow)] = decision.accelerate;
    raw.keys[static_cast<std::size_t>(Key::DownArrow)] = decision.brake;
    raw.acceleration.x = steeringTilt(position.x, decision.targetX, sidewaysVelocity);
  }
  holding_ = true;
  lastX_ = position.x;
  lastZ_ = position.z;
  lastTime_ = now;
}

}  // namespace lr
