#include "app/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "core/math.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace lr {

namespace {

constexpr float kMaxTilt = 0.5f;            // g
constexpr float kLeastTilt = 1e-4f;         // g: the smallest tilt written (0 means "no reading")
constexpr float kDefaultLaneWidth = 1.45f;  // units, used only to count lanes crossed before two are known
constexpr float kStillSideways = 0.02f;     // units/s: a car moving sideways slower than this keeps its lane
constexpr float kTrafficLaneRate = 0.5f;    // traffic closes this share of its way to the new lane per second

// Lane grid fitting.
constexpr float kSameLane = 0.03f;       // units: sightings this close are the same lane
constexpr float kLeastLaneWidth = 0.9f;  // units
constexpr float kMostLaneWidth = 2.5f;   // units
constexpr float kMiddleReach = 0.5f;     // units: the road's middle lies this close to the start
constexpr int kLaneCount = 4;

constexpr float kPassAhead = 2.6f;  // units: the own car's centre this far ahead of a car's has passed it
constexpr float kNever = std::numeric_limits<float>::infinity();
// Seconds after its first change at which a way may change a second time.
constexpr std::array<float, 8> kSecondChangeAfter = {0.3f, 0.6f, 0.9f, 1.2f, 1.6f, 2.0f, 2.6f, 3.2f};
// Traffic changing lanes (how a player comes to know it): a car starts at the latest when the own
// car is this close behind it, units, unless a car in the other lane is closer to it than its
// safety gap (between these two, units).
constexpr float kChangerReach = 28;
constexpr float kSignalReach = 78;  // units: a car this close ahead has chosen its new lane, if it will
constexpr float kChangerBehind = 7;
constexpr float kSmallestChangeGap = 11;
constexpr float kLargestChangeGap = 15.5f;

// One way to drive: hold the current line until firstAt, then steer to `first`; from secondAt
// on steer to `second`. The brake is held from brakeFrom for brakeFor seconds (0: never).
struct Way {
  float first;
  float firstAt = 0;
  float second = 0;
  float secondAt = kNever;
  float brakeFrom = 0;
  float brakeFor = 0;
  float finalTarget() const { return std::isinf(secondAt) ? first : second; }
};

struct Outcome {
  float contactAt = kNever;  // seconds; infinity: clear throughout
  bool crash = false;        // the contact comes above the bump speed
  float impactSpeed = 0;     // the own forward speed at the contact, units/s
  float risk = 0;            // cars that may cut in met on the way, by how likely and how soon
  bool offRoad = false;
  int passes = 0;  // cars passed close beside at overtaking speed
  bool clear() const { return std::isinf(contactAt) && !offRoad; }
};

// The own car's forward motion over the look ahead with one use of the pedals, and for each car
// the steps in which the two bodies overlap lengthwise (within the margin) and the step it is passed.
struct Track {
  std::vector<float> x, vx, halfWidth;  // per step
};

// The lines of a batch of ways side by side: step i of way w at [i * kBatchWays + w].
constexpr int kBatchWays = 24;
struct Lines {
  std::vector<float> x, vx, halfWidth;
};

struct Profile {
  std::vector<float> z, vz;   // per step, z relative to now
  std::vector<float> side;    // per step: the sideways speed the car can reach
  std::vector<int> from, to;  // per car: steps [from, to); from == to: never alongside
  std::vector<int> pass;      // per car: the step at which it is passed; -1: not in the look ahead
  std::vector<int> near;      // the cars alongside at some step, in order
  std::vector<int> passing;   // the cars seen (not lane changes that may come) passed in the look ahead
};

// A car on a lane keeps exactly the lane's x; these allow for rounding all the same.
bool onLane(float x, float lane) { return std::fabs(x - lane) < 1e-3f; }
bool movingSideways(const TrafficSighting& car) { return std::fabs(car.vx) >= kStillSideways; }

float laneTargetOf(const TrafficSighting& car, const std::vector<float>& lanes) {
  if (!movingSideways(car)) return car.x;
  float target = car.x + car.vx / kTrafficLaneRate;
  float best = kNever;
  for (float lane : lanes) {
    const float ahead = (lane - car.x) * (car.vx > 0 ? 1.0f : -1.0f);
    if (ahead > 0.005f && ahead < best) {
      best = ahead;
      target = lane;
    }
  }
  return target;
}

float easeTowards(float x, float target, float t) {
  return target + (x - target) * std::exp(-kTrafficLaneRate * t);
}

// Steps of a line laid out `stride` floats apart.
struct StridedSteps {
  const float* at;
  int stride;
  float operator[](int i) const { return at[static_cast<std::ptrdiff_t>(i) * stride]; }
};

class Planner {
 public:
  Planner(const DriveSituation& s, const DriveTuning& t) : s_(s), t_(t) {
    steps_ = std::max(1, static_cast<int>(std::lround(t.horizon / t.simStep)));
    // The share of its way to a new lane (or pace) a car has still to go after each step: the
    // same for every car, so worked out once.
    decay_.resize(static_cast<std::size_t>(steps_));
    for (int i = 0; i < steps_; ++i)
      decay_[static_cast<std::size_t>(i)] = std::exp(-kTrafficLaneRate * timeOf(i));
    own_ = motion(0, 0);
    cars_.reserve(s.traffic.size() * 3);  // room for the lane changes that may come (two per car)
    for (const TrafficSighting& car : s.traffic) {
      Car c{&car, laneTargetOf(car, s.lanes), t.marginX, t.marginZ, {}, {}, 0};
      // Already closer than the margins: keep at least the room there is now.
      const float gapX = std::fabs(car.x - s.playerX) - (playerHalfWidth(s.playerVx) + car.halfWidth);
      const float gapZ = std::fabs(car.z - s.playerZ) - (s.playerHalfLength + car.halfLength);
      if (gapX < c.marginX && gapZ < c.marginZ) {
        if (gapZ < 0 || gapX >= 0) c.marginX = std::min(c.marginX, std::max(0.0f, gapX * 0.8f));
        if (gapX < 0 || gapZ >= 0) c.marginZ = std::min(c.marginZ, std::max(0.0f, gapZ * 0.8f));
      }
      // A car gaining or losing speed (after a lane change or a stop) eases to its new pace.
      c.xAt.resize(steps_);
      c.zAt.resize(steps_);
      float z = car.z - s.playerZ;
      const float top = std::max(0.0f, car.vz + car.az / kTrafficLaneRate);
      const float* decay = decay_.data();
      float* xs = c.xAt.data();
      float* zs = c.zAt.data();
      for (int i = 0; i < steps_; ++i) {
        const float vz =
            Clamp(car.vz + car.az / kTrafficLaneRate * (1 - decay[i]), 0.0f, std::max(top, car.vz));
        z += vz * t.simStep;
        zs[i] = z;
        xs[i] = c.laneTarget + (car.x - c.laneTarget) * decay[i];
      }
      cars_.push_back(std::move(c));
    }
    predictPileUps();
    addPossibleChangers();
    if (s.lanes.size() >= 2) {
      laneWidth_ = (s.lanes.back() - s.lanes.front()) / static_cast<float>(s.lanes.size() - 1);
      leftEdge_ = s.lanes.front() - t.edgeReach * laneWidth_;
      rightEdge_ = s.lanes.back() + t.edgeReach * laneWidth_;
    }
  }

  // Traffic cars that run into each other stop where they meet, or vanish when that is more
  // than 49 ahead of the own car; a stopped car may be run into by the next.
  void predictPileUps() {
    const Profile& own = own_;
    // A car keeps between where it is and the lane it goes to: two cars whose spans lie further
    // apart than their bodies are wide never touch.
    auto apart = [](const Car& a, const Car& b) {
      const float aLo = std::min(a.car->x, a.laneTarget), aHi = std::max(a.car->x, a.laneTarget);
      const float bLo = std::min(b.car->x, b.laneTarget), bHi = std::max(b.car->x, b.laneTarget);
      const float reach = a.car->halfWidth + b.car->halfWidth;
      return bLo - aHi > reach || aLo - bHi > reach;
    };
    auto touching = [&](const Car& a, const Car& b, int i) {
      const float za = i < 0 ? a.car->z - s_.playerZ : a.zAt[i],
                  zb = i < 0 ? b.car->z - s_.playerZ : b.zAt[i];
      const float xa = i < 0 ? a.car->x : a.xAt[i], xb = i < 0 ? b.car->x : b.xAt[i];
      return std::fabs(za - zb) <= a.car->halfLength + b.car->halfLength &&
             std::fabs(xa - xb) <= a.car->halfWidth + b.car->halfWidth;
    };
    for (int round = 0; round < 4; ++round) {
      int first = steps_;
      std::size_t hitA = 0, hitB = 0;
      for (std::size_t a = 0; a < cars_.size(); ++a)
        for (std::size_t b = a + 1; b < cars_.size(); ++b) {
          // Never side by side, or met already.
          if (apart(cars_[a], cars_[b]) || touching(cars_[a], cars_[b], -1)) continue;
          for (int i = 0; i < first; ++i)
            if (touching(cars_[a], cars_[b], i)) {
              first = i;
              hitA = a;
              hitB = b;
              break;
            }
        }
      if (first == steps_) return;
      for (std::size_t k : {hitA, hitB}) {
        Car& c = cars_[k];
        const bool vanishes = c.zAt[first] > own.z[first] + 49;
        for (int i = first; i < steps_; ++i) {
          if (vanishes) c.xAt[i] = kNever;
          c.zAt[i] = c.zAt[first];
        }
      }
    }
  }

  // About one traffic car in four changes lanes once, to a lane beside it, when the own car
  // comes within kChangerReach behind it; unless a car in that lane is close beside it, and then
  // as soon as that car has drawn away, even with the own car alongside. Which cars will cannot
  // be seen, so each car that has not changed lanes yet adds a car that may: sure to be in the
  // way when one is held back so now, less likely when it comes within reach later.
  void addPossibleChangers() {
    if (s_.lanes.size() < 2) return;
    const Profile& own = own_;
    // The room reserved for two lane changes a car keeps the references below valid.
    const std::size_t real = cars_.size();
    for (std::size_t k = 0; k < real; ++k) {
      const Car& c = cars_[k];
      const TrafficSighting& car = *c.car;
      if (!car.mayChangeLane || movingSideways(car) || std::isinf(c.xAt.back())) continue;
      const float dz = car.z - s_.playerZ;
      if (dz < -kChangerBehind) continue;
      const auto lane =
          std::find_if(s_.lanes.begin(), s_.lanes.end(), [&](float l) { return onLane(car.x, l); });
      if (lane == s_.lanes.end()) continue;
      const auto index = lane - s_.lanes.begin();
      const bool edge = index == 0 || index + 1 == static_cast<std::ptrdiff_t>(s_.lanes.size());
      int reached = 0;  // the step at which the own car comes within reach
      while (reached < steps_ && c.zAt[reached] - own.z[reached] > kChangerReach) ++reached;
      if (reached == steps_) continue;
      for (const int side : {-1, 1}) {
        const auto to = index + side;
        if (to < 0 || to >= static_cast<std::ptrdiff_t>(s_.lanes.size())) continue;
        // A car that shows its signals and signals the other way, or nothing although it is near
        // enough to have chosen, does not come this way (unless held back, which may put its
        // signal out).
        if (car.showsSignals && car.signal != 0 && car.signal != side) continue;
        const float target = s_.lanes[static_cast<std::size_t>(to)];
        auto heldAt = [&](int i, float gap) {
          for (std::size_t j = 0; j < real; ++j) {
            const Car& other = cars_[j];
            if (j != k && onLane(other.car->x, target) && !movingSideways(*other.car) &&
                std::fabs(other.zAt[i] - c.zAt[i]) < gap)
              return true;
          }
          return false;
        };
        const bool heldNow = heldAt(0, kLargestChangeGap);
        const bool signalling = car.showsSignals && car.signal == side;
        if (car.showsSignals && !signalling && dz <= kSignalReach && !heldNow) continue;
        const bool withinNow = dz <= kChangerReach;
        if (!signalling && withinNow && !heldNow) continue;  // it would be moving already
        int start = reached;
        while (start < steps_ && heldAt(start, kSmallestChangeGap)) ++start;
        if (start == steps_) continue;
        if (signalling) {
          // It is going to change lanes: where and when is all that is not known.
          Car& sure = cars_[k];
          sure.laneTarget = target;
          for (int i = start; i < steps_; ++i)
            sure.xAt[i] = easeTowards(car.x, target, timeOf(i) - timeOf(start));
          continue;
        }
        Car maybe = c;
        maybe.risk = withinNow ? 1.0f : (edge ? 0.5f : 0.3f);
        maybe.laneTarget = target;
        for (int i = start; i < steps_; ++i)
          maybe.xAt[i] = easeTowards(car.x, target, timeOf(i) - timeOf(start));
        cars_.push_back(std::move(maybe));
      }
    }
  }

  // The cars seen (not the lane changes that may come) after t seconds, in the order seen; the
  // ones foreseen to vanish are left out.
  std::vector<TrafficSighting> foreseen(float t) const {
    const int step = std::clamp(static_cast<int>(std::lround(t / t_.simStep)) - 1, 0, steps_ - 1);
    std::vector<TrafficSighting> out;
    for (const Car& c : cars_) {
      if (c.risk > 0 || std::isinf(c.xAt[step])) continue;
      TrafficSighting at = *c.car;
      at.x = c.xAt[step];
      at.z = s_.playerZ + c.zAt[step];
      const float before = step > 0 ? c.zAt[step - 1] : c.car->z - s_.playerZ;
      at.vz = (c.zAt[step] - before) / t_.simStep;
      out.push_back(at);
    }
    return out;
  }

  float throttleAccel(float vz) const {
    const std::vector<float>& table = s_.throttleAccel;
    if (table.empty()) return 0;
    const auto bin = static_cast<std::size_t>(std::max(0.0f, vz / kThrottleSpeedStep));
    return std::max(0.0f, table[std::min(bin, table.size() - 1)]);
  }
  float timeOf(int step) const { return static_cast<float>(step + 1) * t_.simStep; }
  float playerHalfWidth(float vx) const { return s_.playerHalfWidth + s_.playerYawWidth * std::fabs(vx); }
  float laneWidth() const { return laneWidth_; }

  // The own car's forward motion alone, with the brake held from brakeFrom for brakeFor seconds.
  Profile motion(float brakeFrom, float brakeFor) const {
    Profile p;
    p.z.resize(steps_);
    p.vz.resize(steps_);
    p.side.resize(steps_);
    float z = 0, vz = s_.playerVz;
    for (int i = 0; i < steps_; ++i) {
      const float time = timeOf(i);
      const bool braking =
          brakeFor > 0 && time > brakeFrom && time <= brakeFrom + brakeFor + t_.simStep * 0.5f;
      vz = braking ? std::max(std::min(vz, t_.crawlSpeed), vz - t_.brakeDecel * t_.simStep)
                   : vz + throttleAccel(vz) * t_.simStep;
      z += vz * t_.simStep;
      p.z[i] = z;
      p.vz[i] = vz;
      p.side[i] = maxSideSpeed(vz, t_);
    }
    return p;
  }

  // The motion with, for each car, when the own car is alongside it and when it passes it.
  Profile profile(float brakeFrom, float brakeFor) const {
    Profile p = brakeFor > 0 ? motion(brakeFrom, brakeFor) : own_;
    const float* ownZ = p.z.data();
    p.from.reserve(cars_.size());
    p.to.reserve(cars_.size());
    p.pass.reserve(cars_.size());
    for (std::size_t k = 0; k < cars_.size(); ++k) {
      const Car& c = cars_[k];
      const TrafficSighting& car = *c.car;
      const float reach = s_.playerHalfLength + car.halfLength + c.marginZ;
      const bool ahead = s_.playerZ - car.z <= kPassAhead;
      const float* zs = c.zAt.data();
      int from = steps_, to = steps_, pass = -1;
      for (int i = 0; i < steps_; ++i) {
        const float cz = zs[i];
        if (std::fabs(cz - ownZ[i]) < reach) {
          if (from == steps_) from = i;
          to = i + 1;
        }
        if (pass < 0 && ownZ[i] - cz > kPassAhead && ahead) pass = i;
      }
      if (from == steps_) to = steps_;
      p.from.push_back(from);
      p.to.push_back(to);
      p.pass.push_back(pass);
      if (from < to) p.near.push_back(static_cast<int>(k));
      if (pass >= 0 && c.risk == 0) p.passing.push_back(static_cast<int>(k));
    }
    return p;
  }

  // The own car's sideways line in a way. A way that changes twice follows the line of its
  // first change (`base`) up to the second.
  void line(const Way& way, const Profile& p, float hold, const Track* base, Track& tr) const {
    tr.x.resize(steps_);
    tr.halfWidth.resize(steps_);
    tr.vx.resize(steps_);
    float* xs = tr.x.data();
    float* ws = tr.halfWidth.data();
    float* vxs = tr.vx.data();
    const float* side = p.side.data();
    const float dt = t_.simStep;
    const float follow = std::min(1.0f, dt / t_.steerLag);
    const float gain = t_.steerGain, ahead = t_.steerLookAhead;
    const float width = s_.playerHalfWidth, yawWidth = s_.playerYawWidth;
    float x = s_.playerX, vx = s_.playerVx;
    int i = 0;
    if (base) {
      while (i < steps_ && timeOf(i) - dt < way.secondAt) ++i;
      std::copy_n(base->x.data(), i, xs);
      std::copy_n(base->vx.data(), i, vxs);
      std::copy_n(base->halfWidth.data(), i, ws);
      if (i > 0) {
        x = xs[i - 1];
        vx = vxs[i - 1];
      }
    }
    // The steps steering to each target: the held line before firstAt, then the first target, then
    // from secondAt on the second.
    auto firstStepAt = [&](float at) {
      int k = i;
      while (k < steps_ && static_cast<float>(k) * dt < at) ++k;
      return k;
    };
    const int firstFrom = firstStepAt(way.firstAt);
    const int secondFrom = std::isinf(way.secondAt) ? steps_ : std::max(firstFrom, firstStepAt(way.secondAt));
    // One step of the line towards `target`.
    auto step = [&](float target) {
      const float wanted = Clamp(gain * (target - (x + vx * ahead)), -side[i], side[i]);
      vx += (wanted - vx) * follow;
      x += vx * dt;
      xs[i] = x;
      vxs[i] = vx;
      ws[i] = width + yawWidth * std::fabs(vx);
    };
    auto steer = [&](int end, float target) {
      for (; i < end; ++i) step(target);
    };
    steer(firstFrom, hold);
    const bool twice = !std::isinf(way.secondAt);
    if (twice) steer(secondFrom, way.first);
    const float target = twice ? way.second : way.first;
    for (; i < steps_; ++i) {
      // Settled on the last target: it stays there.
      if (std::fabs(x - target) < 1e-4f && std::fabs(vx) < 1e-4f) {
        const float w = width + yawWidth * std::fabs(vx);
        std::fill(xs + i, xs + steps_, x);
        std::fill(vxs + i, vxs + steps_, vx);
        std::fill(ws + i, ws + steps_, w);
        break;
      }
      step(target);
    }
  }

  // The lines of up to kBatch ways at once, each exactly as line() draws it: the steps of one way
  // depend on each other, those of different ways do not, so the ways are stepped side by side,
  // four to a vector register (the same operations in the same order on each, so every line is
  // the one line() draws, to the bit).
  static constexpr int kBatch = kBatchWays;
  // `base`: the lines of `count` ways that change a second time, all after the first change of
  // way `baseWay` in `base`, whose line they follow up to their second change.
  void lines(const Way* ways, int count, const Profile& p, float hold, const Lines* base, int baseWay,
             Lines& out) const {
    constexpr int kWidth = 4;
    using Floats = float __attribute__((vector_size(kWidth * sizeof(float))));
    using Ints = std::int32_t __attribute__((vector_size(kWidth * sizeof(float))));
    constexpr int kGroups = (kBatch + kWidth - 1) / kWidth;
    const float* side = p.side.data();
    const float dt = t_.simStep;
    const float follow = std::min(1.0f, dt / t_.steerLag);
    const float gain = t_.steerGain, ahead = t_.steerLookAhead;
    const float width = s_.playerHalfWidth, yawWidth = s_.playerYawWidth;
    // Per group of ways: where each is, where it steers and from which step, and whether it has
    // settled on its last target (all bits set).
    struct Group {
      Floats x, vx, first, second, final;
      Ints start, firstFrom, secondFrom, finalFrom, settled;
    };
    std::array<Group, kGroups> group{};
    const int groups = (count + kWidth - 1) / kWidth;
    const std::size_t cells = static_cast<std::size_t>(steps_) * kBatch;
    out.x.resize(cells);
    out.vx.resize(cells);
    out.halfWidth.resize(cells);
    float* const xs = out.x.data();
    float* const vxs = out.vx.data();
    float* const ws = out.halfWidth.data();
    int begin = steps_;
    for (int l = 0; l < groups * kWidth; ++l) {
      Group& g = group[static_cast<std::size_t>(l / kWidth)];
      const int k = l % kWidth;
      if (l >= count) {
        // An empty place in the last group: it never starts.
        g.start[k] = steps_;
        continue;
      }
      const Way& way = ways[l];
      float x = s_.playerX, vx = s_.playerVx;
      int i = 0;
      if (base) {
        while (i < steps_ && timeOf(i) - dt < way.secondAt) ++i;
        for (int j = 0; j < i; ++j) {
          const std::size_t from = static_cast<std::size_t>(j) * kBatch + static_cast<std::size_t>(baseWay);
          const std::size_t to = static_cast<std::size_t>(j) * kBatch + static_cast<std::size_t>(l);
          xs[to] = base->x[from];
          vxs[to] = base->vx[from];
          ws[to] = base->halfWidth[from];
        }
        if (i > 0) {
          const std::size_t last =
              static_cast<std::size_t>(i - 1) * kBatch + static_cast<std::size_t>(baseWay);
          x = base->x[last];
          vx = base->vx[last];
        }
      }
      auto firstStepAt = [&](float at) {
        int s = i;
        while (s < steps_ && static_cast<float>(s) * dt < at) ++s;
        return s;
      };
      const bool twice = !std::isinf(way.secondAt);
      const int firstFrom = firstStepAt(way.firstAt);
      const int secondFrom = twice ? std::max(firstFrom, firstStepAt(way.secondAt)) : steps_;
      g.x[k] = x;
      g.vx[k] = vx;
      g.first[k] = way.first;
      g.second[k] = way.second;
      g.final[k] = twice ? way.second : way.first;
      g.start[k] = i;
      g.firstFrom[k] = firstFrom;
      g.secondFrom[k] = secondFrom;
      g.finalFrom[k] = twice ? secondFrom : firstFrom;
      begin = std::min(begin, i);
    }
    const Ints signless = Ints{} + 0x7fffffff;
    auto magnitude = [&](Floats v) { return reinterpret_cast<Floats>(reinterpret_cast<Ints>(v) & signless); };
    const Floats held = Floats{} + hold;
    for (int i = begin; i < steps_; ++i) {
      const Floats most = Floats{} + side[i], least = Floats{} + -side[i];
      for (int n = 0; n < groups; ++n) {
        Group& g = group[static_cast<std::size_t>(n)];
        const Ints step = Ints{} + i;
        const Ints started = step >= g.start;
        const Floats target = step < g.firstFrom ? held : (step < g.secondFrom ? g.first : g.second);
        // Settled on the last target: it stays there.
        const Ints settles =
            (step >= g.finalFrom) & (magnitude(g.x - g.final) < 1e-4f) & (magnitude(g.vx) < 1e-4f);
        g.settled |= started & settles;
        const Ints moves = started & ~g.settled;
        Floats wanted = gain * (target - (g.x + g.vx * ahead));
        wanted = wanted < least ? least : (wanted > most ? most : wanted);
        const Floats vx = g.vx + (wanted - g.vx) * follow;
        const Floats x = g.x + vx * dt;
        g.vx = moves ? vx : g.vx;
        g.x = moves ? x : g.x;
        const Floats w = width + yawWidth * magnitude(g.vx);
        // The steps before a way's start hold the line it follows until then.
        const std::size_t at = static_cast<std::size_t>(i) * kBatch + static_cast<std::size_t>(n) * kWidth;
        auto put = [&](float* to, Floats v) {
          Floats before;
          std::memcpy(&before, to + at, sizeof before);
          v = started ? v : before;
          std::memcpy(to + at, &v, sizeof v);
        };
        put(xs, g.x);
        put(vxs, g.vx);
        put(ws, w);
      }
    }
  }

  Outcome judge(const Track& tr, const Profile& p) const {
    return judge(tr.x.data(), tr.halfWidth.data(), 1, p);
  }
  // xs and ws: the line's x and the own body's half width at each step, `stride` apart.
  Outcome judge(const float* lineX, const float* lineHalfWidth, int stride, const Profile& p) const {
    Outcome out;
    int contact = steps_;
    const StridedSteps xs{lineX, stride};
    const StridedSteps ws{lineHalfWidth, stride};
    const int* from = p.from.data();
    const int* to = p.to.data();
    riskMet_.clear();
    for (const int k : p.near) {
      const Car& c = cars_[static_cast<std::size_t>(k)];
      const float* cx = c.xAt.data();
      const float reach = c.car->halfWidth, margin = c.marginX;
      const int last = c.risk > 0 ? to[k] : std::min(to[k], contact);
      for (int i = from[k]; i < last; ++i)
        if (std::fabs(cx[i] - xs[i]) - (ws[i] + reach) < margin) {
          if (c.risk == 0)
            contact = i;
          else
            riskMet_.push_back({k, i});
          break;
        }
    }
    for (const auto& [k, i] : riskMet_)
      if (i < contact)
        out.risk += cars_[static_cast<std::size_t>(k)].risk * (1 - 0.5f * timeOf(i) / t_.horizon);
    finishJudging(xs, contact, p, out);
    return out;
  }

  // Batch ways 4 x `group` to 4 x `group` + 3 judged side by side, each to the outcome judge()
  // finds for it: its contact is the first step any car it comes alongside meets it at, and a car
  // that may cut in counts when met before that (summed in the order judge() sums them).
  void judgeGroup(const Lines& batch, int group, const Profile& p, Outcome* out) const {
    constexpr int kWidth = 4;
    using Floats = float __attribute__((vector_size(kWidth * sizeof(float))));
    using Ints = std::int32_t __attribute__((vector_size(kWidth * sizeof(float))));
    const float* const xs = batch.x.data() + group * kWidth;
    const float* const ws = batch.halfWidth.data() + group * kWidth;
    auto load = [](const float* at, int i) {
      Floats v;
      std::memcpy(&v, at + static_cast<std::ptrdiff_t>(i) * kBatch, sizeof v);
      return v;
    };
    const Ints signless = Ints{} + 0x7fffffff;
    const Ints none = Ints{} + steps_;
    const int* from = p.from.data();
    const int* to = p.to.data();
    // The first step in [from[k], min(to[k], limit)) at which car k meets each way's line.
    auto firstMet = [&](int k, Ints limit) {
      const Car& c = cars_[static_cast<std::size_t>(k)];
      const float* cx = c.xAt.data();
      const float reach = c.car->halfWidth, margin = c.marginX;
      limit = limit < to[k] ? limit : Ints{} + to[k];
      int end = from[k];
      for (int l = 0; l < kWidth; ++l) end = std::max(end, static_cast<int>(limit[l]));
      Ints met = none;
      for (int i = from[k]; i < end; ++i) {
        const Floats gap =
            reinterpret_cast<Floats>(reinterpret_cast<Ints>(Floats{} + cx[i] - load(xs, i)) & signless) -
            (load(ws, i) + reach);
        const Ints open = (met == none) & (Ints{} + i < limit);
        met = (open & (gap < margin)) ? Ints{} + i : met;
        const Ints still = (met == none) & (Ints{} + (i + 1) < limit);
        if (!(still[0] | still[1] | still[2] | still[3])) break;
      }
      return met;
    };
    Ints contact = none;
    for (const int k : p.near)
      if (cars_[static_cast<std::size_t>(k)].risk == 0) {
        const Ints met = firstMet(k, contact);
        contact = met < contact ? met : contact;
      }
    for (int l = 0; l < kWidth; ++l) out[l] = Outcome{};
    for (const int k : p.near) {
      const Car& c = cars_[static_cast<std::size_t>(k)];
      if (c.risk == 0) continue;
      const Ints met = firstMet(k, contact);
      for (int l = 0; l < kWidth; ++l)
        if (met[l] < contact[l]) out[l].risk += c.risk * (1 - 0.5f * timeOf(met[l]) / t_.horizon);
    }
    // Off the road before the contact.
    int end = 0;
    for (int l = 0; l < kWidth; ++l) end = std::max(end, static_cast<int>(contact[l]));
    Ints off{};
    for (int i = 0; i < end; ++i) {
      const Floats x = load(xs, i);
      off |= ((x < leftEdge_) | (x > rightEdge_)) & (Ints{} + i < contact);
    }
    for (int l = 0; l < kWidth; ++l) {
      out[l].offRoad = off[l] != 0;
      finishPassing(StridedSteps{xs + l, kBatch}, static_cast<int>(contact[l]), p, out[l]);
    }
  }

  // What a line meets before its contact (at step `contact`; steps_: none): the road's edge and
  // the cars passed close.
  void finishJudging(const StridedSteps& xs, int contact, const Profile& p, Outcome& out) const {
    for (int i = 0; i < contact; ++i)
      if (xs[i] < leftEdge_ || xs[i] > rightEdge_) {
        out.offRoad = true;
        break;
      }
    finishPassing(xs, contact, p, out);
  }
  // The cars a line passes close before its contact, and the contact itself.
  void finishPassing(const StridedSteps& xs, int contact, const Profile& p, Outcome& out) const {
    for (const int k : p.passing) {
      const int i = p.pass[static_cast<std::size_t>(k)];
      if (i < contact &&
          std::fabs(cars_[static_cast<std::size_t>(k)].xAt[static_cast<std::size_t>(i)] - xs[i]) <
              t_.overtakeReach &&
          p.vz[static_cast<std::size_t>(i)] > t_.overtakeSpeed)
        ++out.passes;
    }
    if (contact < steps_) {
      out.contactAt = timeOf(contact);
      out.impactSpeed = p.vz[static_cast<std::size_t>(contact)];
      out.crash = out.impactSpeed > t_.bumpSpeed;
    }
  }

  // Seconds of clear road beyond the look ahead holding x straight at cruising speed (at most
  // the cap): the first car ahead in that corridor at the end of the look ahead, closing in. A
  // lane with a slow car close ahead has little.
  float clearBeyond(float x, const Profile& p) const {
    const int last = steps_ - 1;
    const float own = std::max(p.vz[last], s_.cruiseSpeed);
    float clear = t_.freeRoadCap;
    for (const Car& c : cars_) {
      const TrafficSighting& car = *c.car;
      if (c.risk > 0 || std::isinf(c.xAt[last]) ||
          std::fabs(c.xAt[last] - x) >= s_.playerHalfWidth + car.halfWidth + t_.marginX)
        continue;
      const float dz = c.zAt[last] - p.z[last];
      if (dz < 0) continue;
      const float gap = dz - (s_.playerHalfLength + car.halfLength) - t_.marginZ;
      if (gap <= 0) return 0;
      const float speed = last > 0 ? (c.zAt[last] - c.zAt[last - 1]) / t_.simStep : car.vz;
      if (own > speed) clear = std::min(clear, gap / (own - speed));
    }
    return clear;
  }

 private:
  struct Car {
    const TrafficSighting* car;
    float laneTarget;  // where a car changing lanes ends up
    float marginX, marginZ;
    std::vector<float> xAt;  // its sideways position at each step (infinity: gone)
    std::vector<float> zAt;  // its forward position at each step, relative to the own car now
    float risk = 0;          // a lane change that may come: how likely it is in the way (0: sure)
  };
  const DriveSituation& s_;
  const DriveTuning& t_;
  int steps_ = 0;
  std::vector<Car> cars_;
  // The cars that may cut in met by the way being judged, and the step each is met at.
  mutable std::vector<std::pair<int, int>> riskMet_;
  std::vector<float> decay_;  // per step: exp(-kTrafficLaneRate x its time)
  Profile own_;               // the own car's motion with the accelerator alone
  float laneWidth_ = kDefaultLaneWidth;
  float leftEdge_ = -kNever;
  float rightEdge_ = kNever;
};

struct Scored {
  Way way;
  Outcome outcome;
  float value;
};

}  // namespace

float maxSideSpeed(float vz, const DriveTuning& t) {
  return t.sideSpeedBase + t.sideSpeedPerForward * std::max(0.0f, vz - 2);
}

float sidewaysSpeedFor(float x, float targetX, float vx, float maxSide, const DriveTuning& t) {
  const float wanted = t.steerGain * (targetX - (x + vx * t.steerLookAhead));
  return Clamp(wanted, -maxSide, maxSide);
}

float steeringTilt(float x, float targetX, float vx, float vz, const DriveTuning& t) {
  const float side = sidewaysSpeedFor(x, targetX, vx, maxSideSpeed(vz, t), t);
  float tilt = Clamp(side * t.tiltPerSideSpeed, -kMaxTilt, kMaxTilt);
  if (std::fabs(tilt) < kLeastTilt) tilt = tilt < 0 ? -kLeastTilt : kLeastTilt;
  return tilt;
}

std::vector<TrafficSighting> foreseeTraffic(const DriveSituation& s, float t, const DriveTuning& tuning) {
  return Planner(s, tuning).foreseen(t);
}

DriveDecision planDrive(const DriveSituation& s, const DriveTuning& t) {
  const Planner planner(s, t);

  // The line held so far, on a lane when lanes are known.
  float hold = s.hasHeldTarget ? s.heldTarget : s.playerX;
  if (!s.lanes.empty()) {
    float nearest = s.lanes.front();
    for (float lane : s.lanes)
      if (std::fabs(lane - hold) < std::fabs(nearest - hold)) nearest = lane;
    hold = nearest;
  }
  std::vector<float> targets = s.lanes;
  if (targets.empty()) targets.push_back(hold);

  // `beyond`: the clear road beyond the look ahead in the way's last lane (clearBeyond).
  auto value = [&](const Way& way, const Outcome& o, float beyond) {
    // A way that leaves the road without meeting a car counts as clear only that long.
    const float clear = o.clear() || std::isinf(o.contactAt) ? t.horizon : o.contactAt;
    float v = t.clearWeight * clear - 10 * std::max(0.0f, t.patience - clear);
    if (o.clear()) v += t.freeRoadWeight * beyond;
    v -= t.riskWeight * o.risk;
    // A lane with lanes on both sides leaves two ways out.
    if (s.lanes.size() > 2 && way.finalTarget() != s.lanes.front() && way.finalTarget() != s.lanes.back())
      v += t.middleBonus;
    v += t.overtakeWeight * static_cast<float>(o.passes);
    const float crossed = std::fabs(way.first - hold) + std::fabs(way.finalTarget() - way.first);
    v -= t.laneChangeCost * crossed / planner.laneWidth();
    if (crossed == 0) v += t.keepBonus;
    // Putting a change off costs a little, so that it is made as soon as it is as good.
    const float changeAt = way.first != hold ? way.firstAt : (std::isinf(way.secondAt) ? 0 : way.secondAt);
    v -= 0.3f * changeAt + 2 * way.brakeFor;
    if (o.offRoad) v -= 20;
    return v;
  };
  auto better = [](const Scored& a, const Scored& b) { return a.value > b.value; };

  // Every way: the first change (now or a little later) and, when that alone does not stay
  // clear, a second one after it.
  // The lines of a batch are drawn together, then judged in order.
  std::array<Way, Planner::kBatch> onceWays{}, twiceWays{};
  // Kept from plan to plan, so that a plan allocates next to nothing.
  thread_local Lines onceLines, twiceLines;
  // A way is drawn and judged only when it could be worth more than the best found so far
  // (`floor`: of every way, or of the clear ones only): at most it stays clear throughout, meets
  // no car that may cut in and passes close beside every car passed at overtaking speed. Ways
  // that could not beat the floor are left out of `out`; the one chosen is the same.
  constexpr float kBoundSlack = 0.01f;       // the bound's own rounding, in value
  thread_local std::vector<float> beyondOf;  // per target
  // The outcomes of the first `count` ways of a batch.
  std::array<Outcome, Planner::kBatch> onceOutcomes{}, twiceOutcomes{};
  auto judgeAll = [&](const Lines& batch, int count, const Profile& p,
                      std::array<Outcome, Planner::kBatch>& out) {
    for (int group = 0; group * 4 < count; ++group)
      planner.judgeGroup(batch, group, p, out.data() + group * 4);
  };
  auto tryAll = [&](const Profile& p, float brakeFrom, float brakeFor, std::vector<Scored>& out, float& floor,
                    bool clearOnly) {
    beyondOf.clear();
    for (float x : targets) beyondOf.push_back(planner.clearBeyond(x, p));
    auto beyond = [&](float x) {
      std::size_t j = 0;
      while (targets[j] != x) ++j;
      return beyondOf[j];
    };
    Outcome utmost;
    for (const int k : p.passing)
      utmost.passes += p.vz[static_cast<std::size_t>(p.pass[static_cast<std::size_t>(k)])] > t.overtakeSpeed;
    auto mayBeat = [&](const Way& way) {
      return value(way, utmost, beyond(way.finalTarget())) >= floor - kBoundSlack;
    };
    auto add = [&](const Way& way, const Outcome& o) {
      const float v = value(way, o, beyond(way.finalTarget()));
      out.push_back({way, o, v});
      if (!clearOnly || o.clear()) floor = std::max(floor, v);
    };
    // The floor starts at the best of the ways that change lanes at once (each is drawn again
    // in its turn, to the same line), so that less is drawn before it rises.
    int probes = 0;
    for (float first : targets) {
      Way& way = onceWays[static_cast<std::size_t>(probes++)];
      way = Way{first, 0};
      way.brakeFrom = brakeFrom;
      way.brakeFor = brakeFor;
    }
    planner.lines(onceWays.data(), probes, p, hold, nullptr, 0, onceLines);
    judgeAll(onceLines, probes, p, onceOutcomes);
    for (int w = 0; w < probes; ++w) {
      const Way& way = onceWays[static_cast<std::size_t>(w)];
      const Outcome& o = onceOutcomes[static_cast<std::size_t>(w)];
      if (!clearOnly || o.clear()) floor = std::max(floor, value(way, o, beyond(way.finalTarget())));
    }
    for (float first : targets) {
      int count = 0;
      for (float firstAt : {0.0f, 0.15f, 0.3f, 0.45f, 0.6f, 0.8f, 1.0f, 1.3f}) {
        if (first == hold && firstAt > 0) continue;
        Way way{first, firstAt};
        way.brakeFrom = brakeFrom;
        way.brakeFor = brakeFor;
        // Worth drawing when it, or a way that changes again after it, may beat the floor (a second
        // change at its earliest is worth the most).
        bool needed = mayBeat(way);
        for (std::size_t j = 0; j < targets.size() && !needed; ++j) {
          if (targets[j] == first) continue;
          Way twice = way;
          twice.second = targets[j];
          twice.secondAt = way.firstAt + kSecondChangeAfter.front();
          needed = mayBeat(twice);
        }
        if (needed) onceWays[static_cast<std::size_t>(count++)] = way;
      }
      planner.lines(onceWays.data(), count, p, hold, nullptr, 0, onceLines);
      judgeAll(onceLines, count, p, onceOutcomes);
      for (int w = 0; w < count; ++w) {
        const Way& way = onceWays[static_cast<std::size_t>(w)];
        const Outcome o = onceOutcomes[static_cast<std::size_t>(w)];
        add(way, o);
        if (o.clear()) continue;
        int twiceCount = 0, considered = 0;
        for (float second : targets) {
          if (second == first) continue;
          for (float after : kSecondChangeAfter) {
            Way twice = way;
            twice.second = second;
            twice.secondAt = way.firstAt + after;
            if (twice.secondAt >= o.contactAt - t.simStep) break;  // it would meet the car all the same
            if (considered++ == Planner::kBatch) break;
            if (mayBeat(twice)) twiceWays[static_cast<std::size_t>(twiceCount++)] = twice;
          }
        }
        planner.lines(twiceWays.data(), twiceCount, p, hold, &onceLines, w, twiceLines);
        judgeAll(twiceLines, twiceCount, p, twiceOutcomes);
        for (int k = 0; k < twiceCount; ++k)
          add(twiceWays[static_cast<std::size_t>(k)], twiceOutcomes[static_cast<std::size_t>(k)]);
      }
    }
  };

  thread_local std::vector<Scored> driving;
  driving.clear();
  float floor = -kNever;
  tryAll(planner.profile(0, 0), 0, 0, driving, floor, false);
  const Scored best = *std::min_element(driving.begin(), driving.end(), better);

  DriveDecision d;
  auto act = [&](const Scored& chosen, bool brake) {
    const Way& w = chosen.way;
    d.targetX = w.firstAt > 0 ? hold : w.first;
    d.brake = brake;
    d.accelerate = true;  // held while braking too: the traffic keeps its pace
    d.clearFor = chosen.outcome.clear() ? t.horizon : chosen.outcome.contactAt;
    if (w.firstAt > 0) {
      d.laterX = w.first;
      d.laterAt = w.firstAt;
      d.finalX = w.second;
      d.finalAt = w.secondAt;
    } else {
      d.laterX = d.finalX = w.second;
      d.laterAt = d.finalAt = w.secondAt;
    }
    d.settled = !brake && w.brakeFor == 0 && chosen.outcome.clear() && chosen.outcome.risk == 0;
    return d;
  };
  if (best.outcome.contactAt >= t.patience && !best.outcome.offRoad) return act(best, false);

  // No way stays clear for long: braking may help. Brake now only when braking a little later
  // would no longer do.
  // Braking a moment later is looked at first: when it does, braking now need not be.
  const float lengths[] = {0.4f, 1.0f, 2.0f, t.horizon};
  auto bestClear = [&](const std::vector<Scored>& ways) {
    const Scored* chosen = nullptr;
    for (const Scored& b : ways)
      if (b.outcome.clear() && (!chosen || better(b, *chosen))) chosen = &b;
    return chosen;
  };
  thread_local std::vector<Scored> braking;
  braking.clear();
  floor = -kNever;
  for (float length : lengths)
    tryAll(planner.profile(t.brakeLater, length), t.brakeLater, length, braking, floor, true);
  if (const Scored* later = bestClear(braking)) return act(*later, false);
  braking.clear();
  // Nothing is left out here until a clear way is found, so that with none every way is there
  // for the last resort.
  floor = -kNever;
  for (float length : lengths) tryAll(planner.profile(0, length), 0, length, braking, floor, true);
  if (const Scored* now = bestClear(braking)) return act(*now, true);

  // Every way meets a car: the latest contact, a bump rather than a crash, the slowest; the way
  // already taken unless another is clearly later.
  auto lastResort = [&](const Scored& a) {
    float v = a.outcome.contactAt + (a.outcome.crash ? 0 : 3) - 0.02f * a.outcome.impactSpeed;
    if (a.way.first == hold || a.way.firstAt > 0) v += 0.3f;
    return v;
  };
  const Scored* last = &best;
  for (const Scored& b : braking)
    if (lastResort(b) > lastResort(*last)) last = &b;
  return act(*last, last->way.brakeFor > 0);
}

bool wayStaysClear(const DriveSituation& s, const DriveDecision& plan, float elapsed, const DriveTuning& t) {
  if (!plan.settled) return false;
  const Planner planner(s, t);
  // What is left of the way, seen from now.
  const float hold = plan.targetAfter(elapsed);
  Way way{hold};
  if (elapsed < plan.laterAt) {
    way.first = plan.laterX;
    way.firstAt = plan.laterAt - elapsed;
    way.second = plan.finalX;
    way.secondAt = plan.finalAt - elapsed;
  } else if (elapsed < plan.finalAt) {
    way.first = plan.finalX;
    way.firstAt = plan.finalAt - elapsed;
  }
  if (std::isinf(way.firstAt)) way = Way{hold};
  const Profile p = planner.profile(0, 0);
  Track track;
  planner.line(way, p, hold, nullptr, track);
  const Outcome o = planner.judge(track, p);
  return o.clear() && o.risk == 0;
}

// ---- lanes ----

void LaneMap::observe(float x) {
  for (Cluster& c : clusters_)
    if (std::fabs(c.x - x) < kSameLane) {
      ++c.count;
      return;
    }
  clusters_.push_back({x, 1});
  if (clusters_.size() > 24) {
    auto fewest = std::min_element(clusters_.begin(), clusters_.end(),
                                   [](const Cluster& a, const Cluster& b) { return a.count < b.count; });
    clusters_.erase(fewest);
  }
}

std::vector<float> LaneMap::lanes(float startX) const {
  struct Grid {
    float middle, width;
    int support;
    bool fromPair;
  };
  auto supportOf = [&](float middle, float width) {
    int support = 0;
    for (const Cluster& c : clusters_) {
      const float k = (c.x - middle) / width + 1.5f;
      const float nearest = std::round(k);
      if (nearest >= 0 && nearest < kLaneCount && std::fabs(k - nearest) * width < kSameLane)
        support += c.count;
    }
    return support;
  };
  bool found = false;
  Grid best{};
  auto consider = [&](float middle, float width, bool fromPair) {
    if (!(width >= kLeastLaneWidth && width <= kMostLaneWidth) || std::fabs(middle - startX) > kMiddleReach)
      return;
    const Grid g{middle, width, supportOf(middle, width), fromPair};
    const bool wins = !found || g.support > best.support ||
                      (g.support == best.support && g.fromPair && !best.fromPair) ||
                      (g.support == best.support && g.fromPair == best.fromPair &&
                       std::fabs(g.middle - startX) < std::fabs(best.middle - startX));
    if (wins) {
      best = g;
      found = true;
    }
  };
  for (std::size_t i = 0; i < clusters_.size(); ++i) {
    const float a = clusters_[i].x;
    for (int ka = 0; ka < kLaneCount; ++ka)
      if (ka * 2 + 1 != kLaneCount) consider(startX, (a - startX) / (static_cast<float>(ka) - 1.5f), false);
    for (std::size_t j = 0; j < clusters_.size(); ++j) {
      const float b = clusters_[j].x;
      if (b <= a) continue;
      for (int ka = 0; ka < kLaneCount; ++ka)
        for (int kb = ka + 1; kb < kLaneCount; ++kb) {
          const float width = (b - a) / static_cast<float>(kb - ka);
          consider(a + (1.5f - static_cast<float>(ka)) * width, width, true);
        }
    }
  }
  std::vector<float> out;
  if (!found) return out;
  for (int k = 0; k < kLaneCount; ++k) {
    float lane = best.middle + (static_cast<float>(k) - 1.5f) * best.width;
    // A lane seen driven is taken exactly as the traffic drives it.
    for (const Cluster& c : clusters_)
      if (std::fabs(c.x - lane) < kSameLane) lane = c.x;
    out.push_back(lane);
  }
  return out;
}

// ---- in the world ----

namespace {

// The body of an object as seen from above: centre and half extents along the world's x and z.
struct Body {
  float x, z, halfWidth, halfLength;
};

Body bodyOf(const GameObject& object, float defaultHalfWidth, float defaultHalfLength) {
  const Transform& t = object.transform();
  const Vec3 p = t.position();
  const BoxCollider* box = object.getComponent<BoxCollider>();
  if (!box) box = object.getComponentInChildren<BoxCollider>();
  if (!box) return {p.x, p.z, defaultHalfWidth, defaultHalfLength};
  const Transform& bt = box->gameObject().transform();
  const Quat q = bt.rotation();
  const Vec3 s = bt.lossyScale();
  const Vec3 axes[3] = {q.rotate(Vec3::right()), q.rotate(Vec3::up()), q.rotate(Vec3::forward())};
  const float half[3] = {std::fabs(box->size.x * s.x) * 0.5f, std::fabs(box->size.y * s.y) * 0.5f,
                         std::fabs(box->size.z * s.z) * 0.5f};
  const Vec3 c = bt.transformPoint(box->center);
  Body b{c.x, c.z, 0, 0};
  for (int i = 0; i < 3; ++i) {
    b.halfWidth += std::fabs(axes[i].x) * half[i];
    b.halfLength += std::fabs(axes[i].z) * half[i];
  }
  return b;
}

}  // namespace

GameObject* Autopilot::findPlayerCar() {
  if (GameObject* known = player_.get(); known && !known->isDestroyed() && known->activeInHierarchy())
    return known;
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
    if (name.size() < kCopySuffix.size() ||
        name.compare(name.size() - kCopySuffix.size(), kCopySuffix.size(), kCopySuffix) != 0)
      continue;
    if (!o.getComponent<RigidBody>() || !o.getComponentInChildren<BoxCollider>()) continue;
    player_ = &o;
    return &o;
  }
  return nullptr;
}

RawInput& Autopilot::input() { return advising_ ? advised_ : world_.inputState().raw(); }

std::optional<TouchAdvice> Autopilot::touchAdvice() const {
  if (!advising_ || !holding_) return std::nullopt;
  return TouchAdvice{pedalHeld_, zoneHeld_};
}

void Autopilot::release() {
  if (!holding_) return;
  RawInput& raw = input();
  raw.keys[static_cast<std::size_t>(Key::UpArrow)] = false;
  raw.keys[static_cast<std::size_t>(Key::DownArrow)] = false;
  raw.acceleration.x = 0;
  holding_ = false;
}

void Autopilot::reset() {
  framesWithCar_ = 0;
  hasPlan_ = false;
  tracked_.clear();
  hasHeldTarget_ = false;
  vx_ = vz_ = cruiseSpeed_ = 0;
  wasAccelerating_ = false;
  throttleAccel_.clear();
  straightHalfWidth_ = 0;
  yawWidth_ = 0;
}

void Autopilot::beforeFrame() {
  if (advising_) advised_ = world_.inputState().raw();
  if (world_.activeSceneName() != scene_) {
    scene_ = world_.activeSceneName();
    player_ = nullptr;
    lastCar_ = nullptr;
    reset();
    lanes_.clear();
    laneCentres_.clear();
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
    reset();
  }
  const DriveSituation defaults;
  const Body own = bodyOf(*car, defaults.playerHalfWidth, defaults.playerHalfLength);
  // Simulation time of what is seen: the positions change once per physics step. A frame
  // without a step shows the same positions (nothing is learnt from it), unless something was
  // moved all the same.
  const World& clock = world_;
  double now = static_cast<double>(world_.physicsStepCount()) * clock.fixedDeltaTime();
  const bool firstLook = framesWithCar_++ == 0;
  if (firstLook) {
    startX_ = car->transform().position().x;
    straightHalfWidth_ = own.halfWidth;
  } else if (now <= lastSeenAt_ && (own.x != lastX_ || own.z != lastZ_)) {
    now = lastSeenAt_ + clock.deltaTime();
  }
  const float dt = firstLook ? 0.0f : static_cast<float>(now - lastSeenAt_);
  // Nothing has moved since the last look: the input written then still holds.
  if (!firstLook && dt <= 0 && holding_) return;
  if (dt > 0) {
    const float vz = (own.z - lastZ_) / dt;
    // What the accelerator does at this speed, learnt while it alone was held (a road-side bump
    // or a touch, which cost speed at once, teaches nothing).
    const float accel = (vz - vz_) / dt;
    if (wasAccelerating_ && framesWithCar_ > 3 && accel > -1 && vz_ > 0) {
      const auto bin = static_cast<std::size_t>(vz_ / kThrottleSpeedStep);
      if (bin >= throttleAccel_.size())
        throttleAccel_.resize(bin + 1, std::numeric_limits<float>::quiet_NaN());
      float& learnt = throttleAccel_[bin];
      learnt = std::isnan(learnt) ? accel : learnt + (accel - learnt) * 0.1f;
    }
    vx_ = (own.x - lastX_) / dt;
    vz_ = vz;
  }
  straightHalfWidth_ = std::min(straightHalfWidth_, own.halfWidth);
  if (std::fabs(vx_) > 1)
    yawWidth_ = std::max(yawWidth_, (own.halfWidth - straightHalfWidth_) / std::fabs(vx_));

  DriveSituation situation;
  situation.playerX = own.x;
  situation.playerZ = own.z;
  situation.playerVx = vx_;
  situation.playerVz = vz_;
  cruiseSpeed_ = std::max(cruiseSpeed_, vz_);
  situation.cruiseSpeed = cruiseSpeed_;
  // Speeds not driven yet take the nearest learnt one below (1 unit/s^2 before any).
  situation.throttleAccel.resize(throttleAccel_.size());
  float known = 1;
  for (std::size_t i = 0; i < throttleAccel_.size(); ++i) {
    if (!std::isnan(throttleAccel_[i])) known = throttleAccel_[i];
    situation.throttleAccel[i] = known;
  }
  if (situation.throttleAccel.empty()) situation.throttleAccel.push_back(known);
  situation.playerHalfWidth = straightHalfWidth_;
  situation.playerHalfLength = own.halfLength;
  situation.playerYawWidth = yawWidth_;

  std::vector<Tracked> seen;
  // What a settled way was planned on: the cars about, which of them move sideways and which
  // indicators are lit.
  std::uint64_t watched = 1469598103934665603ull;
  auto watch = [&watched](std::uint64_t v) { watched = (watched ^ v) * 1099511628211ull; };
  for (GameObject* traffic : world_.findAllWithTag("trafficCar")) {
    const Body body = bodyOf(*traffic, defaults.playerHalfWidth + 0.1f, 2.5f);
    // Indicator lamps: small lights on the car that show only while lit.
    bool lamps = false;
    int lit = 0;
    for (const Transform* child : traffic->transform().children()) {
      const GameObject& lamp = child->gameObject();
      if (!lamp.getComponent<Renderer>() || lamp.getComponent<BoxCollider>()) continue;
      lamps = true;
      if (lamp.activeSelf()) lit += child->localPosition().x < 0 ? 1 : 2;  // 1 left, 2 right, 3 both
    }
    const int signal = lit == 1 ? -1 : (lit == 2 ? 1 : 0);
    const float laneX = traffic->transform().position().x;
    Tracked current{traffic, body.x, body.z, 0, 0, 0, now, false, false};
    bool known = false;
    for (const Tracked& before : tracked_) {
      if (before.object != traffic) continue;
      known = true;
      const float since = static_cast<float>(now - before.seenAt);
      current.laneCounted = before.laneCounted;
      current.changedLane = before.changedLane || body.x != before.x;
      if (since > 0) {
        current.vx = (body.x - before.x) / since;
        current.vz = (body.z - before.z) / since;
        // Forward speed changes only bit by bit; a sudden stop is no pace to ease towards.
        current.az = before.vz > 0 ? Clamp((current.vz - before.vz) / since, -3, 3) : 0;
        // A car whose x has not moved drives straight on its lane's centre.
        if (body.x == before.x && !before.laneCounted) {
          lanes_.observe(laneX);
          laneCentres_ = lanes_.lanes(startX_);
          current.laneCounted = true;
        }
      } else {
        current.vx = before.vx;
        current.vz = before.vz;
        current.az = before.az;
        current.seenAt = before.seenAt;
      }
    }
    if (!known) current.vz = 0;  // not seen moving yet: taken as standing
    watch(reinterpret_cast<std::uintptr_t>(traffic));
    watch(static_cast<std::uint64_t>(std::fabs(current.vx) >= kStillSideways) * 2 +
          (current.changedLane ? 1 : 0));
    watch(static_cast<std::uint64_t>(signal + 1) | (lamps ? 4u : 0u));
    seen.push_back(current);
    situation.traffic.push_back({body.x, body.z, current.vx, current.vz, current.az, !current.changedLane,
                                 lamps, signal, body.halfWidth, body.halfLength});
  }
  tracked_ = std::move(seen);
  situation.lanes = laneCentres_;
  situation.heldTarget = hasHeldTarget_ ? heldTarget_ : startX_;
  situation.hasHeldTarget = true;
  // Advice followed late is judged where the cars will be when it lands.
  if (advising_ && adviceLag_ > 0) {
    const float late = static_cast<float>(adviceLag_) * world_.unscaledDeltaTime();
    situation.traffic = foreseeTraffic(situation, late);
    situation.playerX += situation.playerVx * late;
    situation.playerZ += situation.playerVz * late;
  }

  RawInput& raw = input();
  if (firstLook) {
    // Pedals start up so that pressing them on the next frame is seen as a press.
    raw.keys[static_cast<std::size_t>(Key::UpArrow)] = false;
    raw.keys[static_cast<std::size_t>(Key::DownArrow)] = false;
    if (touchZones_ || advising_)
      holdSteerZone(raw, 0);
    else
      raw.acceleration.x = kLeastTilt;
  } else {
    for (float lane : laneCentres_) watch(static_cast<std::uint64_t>(BitsOf(lane)));
    // A settled way is followed until it is due to be planned again, what it was planned on
    // changes, or it no longer stays clear as the traffic is seen now.
    const bool followPlan = hasPlan_ && plan_.settled && watched == watched_ &&
                            now - plannedAt_ < kReplanSeconds &&
                            wayStaysClear(situation, plan_, static_cast<float>(now - plannedAt_));
    if (!followPlan) {
      plan_ = planDrive(situation);
      hasPlan_ = true;
      plannedAt_ = now;
      watched_ = watched;
    }
    const DriveDecision& decision = plan_;
    const float target = decision.targetAfter(static_cast<float>(now - plannedAt_));
    raw.keys[static_cast<std::size_t>(Key::UpArrow)] = decision.accelerate;
    raw.keys[static_cast<std::size_t>(Key::DownArrow)] = decision.brake;
    const float tilt = steeringTilt(situation.playerX, target, vx_, vz_);
    if (touchZones_ || advising_) {
      holdPedal(raw, decision.brake ? -1 : decision.accelerate ? 1 : 0);
      holdSteerZone(raw, tilt);
    } else {
      raw.acceleration.x = tilt;
    }
    wasAccelerating_ = decision.accelerate && !decision.brake;
    heldTarget_ = target;
    hasHeldTarget_ = true;
  }
  holding_ = true;
  lastX_ = own.x;
  lastZ_ = own.z;
  lastSeenAt_ = now;
}

// A phone's player holds the on-screen pedals with a second finger: the accelerator bottom right,
// the brake bottom left (`pedal` 1, -1; 0 lifts the finger).
void Autopilot::holdPedal(RawInput& raw, int pedal) {
  constexpr int kFinger = 8;
  std::erase_if(raw.touches, [](const Touch& t) { return t.fingerId == kFinger; });
  const float w = static_cast<float>(raw.screenWidth), h = static_cast<float>(raw.screenHeight);
  const Vec2 spot{pedal < 0 || (pedal == 0 && pedalHeld_ < 0) ? w * 0.15f : w * 0.85f, h * 0.12f};
  if (pedal != 0)
    raw.touches.push_back(
        {kFinger, spot, {}, pedal == pedalHeld_ ? TouchPhase::Stationary : TouchPhase::Began});
  else if (pedalHeld_ != 0)
    raw.touches.push_back({kFinger, spot, {}, TouchPhase::Ended});
  pedalHeld_ = pedal;
}

void Autopilot::noteAdvisedZone(int zone) {
  constexpr int kMaxLag = 6;                              // frames
  constexpr std::size_t kCompared = 16;                   // looks whose fingers are compared with the advice
  constexpr std::size_t kKept = kCompared + kMaxLag + 1;  // looks of advice kept
  // The zone the fingers hold in this frame's input, as the game reads it.
  int held = 0;
  const Input& in = world_.input();
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch t = in.getTouch(i);
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      held += steerZoneAt(t.position, in.screenWidth(), in.screenHeight());
  }
  heldZones_.push_back(held > 0 ? 1 : held < 0 ? -1 : 0);
  // How late the fingers follow: the lag with which the zones held match the zones advised best
  // (advice given on one look shows in the input of the next frame when followed at once).
  int bestMatches = -1;
  for (int lag = 0; lag <= kMaxLag; ++lag) {
    int matches = 0;
    for (std::size_t back = 0; back < std::min(heldZones_.size(), kCompared); ++back) {  // looks ago
      const std::size_t advisedBack = back + 1 + static_cast<std::size_t>(lag);
      if (advisedBack > advisedZones_.size()) break;
      matches +=
          heldZones_[heldZones_.size() - 1 - back] == advisedZones_[advisedZones_.size() - advisedBack];
    }
    if (matches > bestMatches) {
      bestMatches = matches;
      adviceLag_ = lag;
    }
  }
  advisedZones_.push_back(zone);
  if (advisedZones_.size() > kKept) advisedZones_.erase(advisedZones_.begin());
  if (heldZones_.size() > kCompared) heldZones_.erase(heldZones_.begin());
}

void Autopilot::holdSteerZone(RawInput& raw, float tilt) {
  constexpr float kLevel = 0.02f;  // g: asked for less, the finger lifts and the tilt eases back to level
  constexpr int kFinger = 7;
  raw.phoneOrTablet = true;
  raw.motionSensor = false;
  raw.acceleration = {};
  // A held zone eases the tilt towards +-0.5 g and a lifted finger back towards 0, so the finger
  // holds the zone while the tilt is short of the one asked for and lifts once it is past it.
  float now = world_.input().acceleration().x;
  // Advice is followed some frames late (adviceLag_): until this advice lands, the zones advised
  // on the frames before it go on easing the tilt, so it is judged by the tilt it will meet.
  if (advising_) {
    const float step = kTouchSteerRateGPerSecond * world_.unscaledDeltaTime();
    const std::size_t lag = std::min<std::size_t>(adviceLag_, advisedZones_.size());
    for (std::size_t i = advisedZones_.size() - lag; i < advisedZones_.size(); ++i) {
      const float target = static_cast<float>(advisedZones_[i]) * kTouchSteerG;
      now = std::fabs(target - now) <= step ? target : now + (target > now ? step : -step);
    }
  }
  const int zone = tilt > kLevel ? (now < tilt ? 1 : 0) : tilt < -kLevel ? (now > tilt ? -1 : 0) : 0;
  if (advising_) noteAdvisedZone(zone);
  std::erase_if(raw.touches, [](const Touch& t) { return t.fingerId == kFinger; });
  const float w = static_cast<float>(raw.screenWidth), h = static_cast<float>(raw.screenHeight);
  const Vec2 spot{zone > 0 || (zone == 0 && zoneHeld_ > 0) ? w * 0.75f : w * 0.25f,
                  h * (kSteerZoneBottom + kSteerZoneTop) * 0.5f};
  if (zone != 0)
    raw.touches.push_back(
        {kFinger, spot, {}, zone == zoneHeld_ ? TouchPhase::Stationary : TouchPhase::Began});
  else if (zoneHeld_ != 0)
    raw.touches.push_back({kFinger, spot, {}, TouchPhase::Ended});
  zoneHeld_ = zone;
}

}  // namespace lr
