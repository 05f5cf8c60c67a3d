// How lean the engine is, headless (Google Benchmark):
//
//   BM_LevelStep/<level>      one 20 ms frame of a road level with the traffic at its limit: one
//                             physics step (every onPhysicsStep, the bodies, the contacts) and the
//                             frame's own work. Counters: step_us (the physics step with the game's
//                             step logic alone), physics_us (PhysicsWorld::step alone), colliders,
//                             traffic_cars.
//   BM_BoxContacts/ours       the same moving boxes (a player car, traffic in four lanes, road-side
//   BM_BoxContacts/bullet     walls and a trigger) stepped and checked for new contacts, by our
//                             physics and by Bullet's collision world, side by side in one run.
//                             The Bullet case is skipped when the build has no Bullet.
//   BM_Headless/<level>/...   game seconds per wall second of a whole headless run (the game's
//                             --headless loop at 60 frames a second), driven by a recorded pedal
//                             and tilt script or by the autopilot. The wall time is the run's
//                             from the command line to the world's end: reading the script and
//                             loading the level count, as they do for the program.
//                             Counter: x_real_time.
//
// Run by hand, pinned to two cores of a shared machine:
//   taskset -c 0,1 build/release/bench/bench_engine --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_loop.h"
#include "app/options.h"
#include "content/game_registry.h"
#include "engine/physics_world.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/reflect.h"

#ifdef LANERUSH_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kContent = LANERUSH_CONTENT_DIR;
const fs::path kGolden = LANERUSH_GOLDEN_DIR;
const char* const kLevels[] = {"highway", "City", "Desert2", "Desert3"};

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void registerOnce() {
  static const bool done = [] {
    lr::registerGameComponents(lr::ComponentRegistry::global());
    return true;
  }();
  (void)done;
}

int countColliders(lr::World& world) {
  int n = 0;
  for (const auto& o : world.objects())
    if (!o->isDestroyed() && o->activeInHierarchy())
      for (auto* c : o->getComponents<lr::BoxCollider>()) n += c->enabled() ? 1 : 0;
  return n;
}

// Times the physics step alone inside a frame when the engine offers a hook at its start.
template <class W>
void timeSteps(W& world, Clock::time_point& stepStart, double& stepSeconds) {
  if constexpr (requires(W & w) { w.physicsStepStartHook; }) {
    world.physicsStepStartHook = [&stepStart](W&) { stepStart = Clock::now(); };
    world.physicsStepHook = [&stepStart, &stepSeconds](W&) { stepSeconds += secondsSince(stepStart); };
  }
}

// ---- one step of a road level at the traffic limit ----

void BM_LevelStep(benchmark::State& state, const char* level) {
  registerOnce();
  constexpr std::int64_t kStep = lr::kFixedStepMicros;  // one physics step per frame
  constexpr int kWarmup = 400;                          // 8 s: the spawner reaches its limit
  constexpr int kFramesPerWorld = 600;
  double stepSeconds = 0, physicsSeconds = 0;
  std::int64_t frames = 0;
  int traffic = 0, colliders = 0;
  std::unique_ptr<lr::World> world;
  std::unique_ptr<lr::Autopilot> pilot;
  int left = 0;
  Clock::time_point stepStart;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      pilot.reset();
      world.reset();
      lr::WorldConfig cfg;
      cfg.contentDir = kContent;
      cfg.echoLog = false;
      cfg.seed = 7;
      world = std::make_unique<lr::World>(std::move(cfg));
      world->startScene(level);
      pilot = std::make_unique<lr::Autopilot>(*world);
      for (int i = 0; i < kWarmup; ++i) {
        pilot->beforeFrame();
        world->advanceFrame(kStep);
      }
      timeSteps(*world, stepStart, stepSeconds);
      left = kFramesPerWorld;
      state.ResumeTiming();
    }
    // The autopilot keeps the car in the traffic; its own work is outside the figure.
    state.PauseTiming();
    pilot->beforeFrame();
    state.ResumeTiming();
    const auto start = Clock::now();
    world->advanceFrame(kStep);
    state.SetIterationTime(secondsSince(start));
    ++frames;
    if (--left == 0 || frames % 50 == 0) {
      state.PauseTiming();
      traffic = std::max(traffic, static_cast<int>(world->findAllWithTag("trafficCar").size()));
      colliders = std::max(colliders, countColliders(*world));
      // The physics step alone, on the same scene (it moves the bodies once more; harmless here).
      constexpr int kRepeats = 20;
      const auto p = Clock::now();
      for (int i = 0; i < kRepeats; ++i) world->physicsWorld().step(0);
      physicsSeconds += secondsSince(p) / kRepeats * 50;
      state.ResumeTiming();
    }
  }
  if (stepSeconds > 0) state.counters["step_us"] = stepSeconds / static_cast<double>(frames) * 1e6;
  state.counters["physics_us"] = physicsSeconds / static_cast<double>(frames) * 1e6;
  state.counters["traffic_cars"] = traffic;
  state.counters["colliders"] = colliders;
}

// ---- the same box contacts in our physics and in Bullet ----

// A stretch of road: the player's car in lane 1 turned a little (it is steering), traffic in four
// lanes at their own paces, two long road-side walls and a checkpoint trigger across the road.
struct BoxSpec {
  lr::Vec3 position, size, velocity;
  float yawDegrees = 0;
  bool moving = false, trigger = false;
};

std::vector<BoxSpec> roadBoxes() {
  std::vector<BoxSpec> boxes;
  const float lanes[4] = {-2.175f, -0.725f, 0.725f, 2.175f};
  boxes.push_back({{lanes[1], 0.5f, 0}, {1.1f, 1, 2.6f}, {0.4f, 0, 28}, 4, true, false});
  for (int i = 0; i < 10; ++i) {
    const float z = 6.0f + 9.0f * static_cast<float>(i);
    boxes.push_back(
        {{lanes[i % 4], 0.6f, z}, {1.3f, 1.2f, 5}, {0, 0, 9.0f + static_cast<float>(i % 4)}, 0, true, false});
  }
  boxes.push_back({{-3.3f, 0.5f, 0}, {0.3f, 1, 400}, {}, 0, false, false});
  boxes.push_back({{3.3f, 0.5f, 0}, {0.3f, 1, 400}, {}, 0, false, false});
  boxes.push_back({{0, 1.5f, 60}, {8, 3, 0.5f}, {}, 0, false, true});
  return boxes;
}

constexpr float kBoxStep = 0.02f;
constexpr int kStepsPerLap = 150;  // then the boxes go back to where they started

void BM_BoxContactsOurs(benchmark::State& state) {
  registerOnce();
  lr::WorldConfig cfg;
  cfg.contentDir = kContent;
  cfg.echoLog = false;
  lr::World world(std::move(cfg));
  const std::vector<BoxSpec> specs = roadBoxes();
  std::vector<lr::GameObject*> objects;
  for (const BoxSpec& b : specs) {
    lr::GameObject& o = world.createObject("box");
    o.transform().setPosition(b.position);
    o.transform().setRotation(lr::Quat::fromAxisAngle(lr::Vec3::up(), b.yawDegrees));
    auto& box = o.addComponent<lr::BoxCollider>();
    box.size = b.size;
    box.isTrigger = b.trigger;
    if (b.moving) o.addComponent<lr::RigidBody>().setVelocity(b.velocity);
    objects.push_back(&o);
  }
  int step = 0;
  for (auto _ : state) {
    if (step++ == kStepsPerLap) {
      step = 1;
      for (std::size_t i = 0; i < specs.size(); ++i) objects[i]->transform().setPosition(specs[i].position);
    }
    world.physicsWorld().step(kBoxStep);
  }
  state.counters["boxes"] = static_cast<double>(specs.size());
}

#ifdef LANERUSH_HAVE_BULLET
// Reports each pair that begins to touch once, as our physics does: the manifolds of this step
// against the pairs of the last one.
void BM_BoxContactsBullet(benchmark::State& state) {
  const std::vector<BoxSpec> specs = roadBoxes();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto placeOf = [](const BoxSpec& b, lr::Vec3 p) {
    btTransform t;
    t.setIdentity();
    t.setOrigin({p.x, p.y, p.z});
    t.setRotation(btQuaternion(btVector3(0, 1, 0), b.yawDegrees * static_cast<float>(M_PI) / 180.0f));
    return t;
  };
  for (const BoxSpec& b : specs) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2)));
    shapes.back()->setMargin(0);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(placeOf(b, b.position));
    if (b.trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (!b.moving) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(o.get(),
                             b.moving ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter,
                             b.moving ? btBroadphaseProxy::AllFilter
                                      : (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
    objects.push_back(std::move(o));
  }
  std::vector<lr::Vec3> at;
  for (const BoxSpec& b : specs) at.push_back(b.position);
  std::vector<std::pair<const void*, const void*>> before, now;
  std::int64_t fresh = 0;
  int step = 0;
  for (auto _ : state) {
    if (step++ == kStepsPerLap) {
      step = 1;
      for (std::size_t i = 0; i < specs.size(); ++i) at[i] = specs[i].position;
    }
    for (std::size_t i = 0; i < specs.size(); ++i) {
      if (!specs[i].moving) continue;
      at[i] = at[i] + specs[i].velocity * kBoxStep;
      objects[i]->setWorldTransform(placeOf(specs[i], at[i]));
    }
    world.performDiscreteCollisionDetection();
    now.clear();
    const int n = dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      if (manifold->getNumContacts() == 0) continue;
      now.emplace_back(manifold->getBody0(), manifold->getBody1());
    }
    for (const auto& p : now)
      if (std::find(before.begin(), before.end(), p) == before.end()) ++fresh;
    std::swap(before, now);
  }
  benchmark::DoNotOptimize(fresh);
  for (auto& o : objects) world.removeCollisionObject(o.get());
  state.counters["boxes"] = static_cast<double>(specs.size());
}
#else
void BM_BoxContactsBullet(benchmark::State& state) {
  for (auto _ : state) {
  }
  state.SkipWithError("built without Bullet (install libbullet-dev: scripts/setup)");
}
#endif

// ---- headless game seconds per wall second ----

void BM_Headless(benchmark::State& state, const char* level, bool autopilot) {
  registerOnce();
  constexpr double kSeconds = 100;
  const fs::path profile =
      fs::temp_directory_path() / ("lanerush-bench-" + std::to_string(::getpid()) + ".json");
  double game = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(profile);
    std::vector<std::string> args = {
        "--headless", "--scene",       level, "--seed", "7", "--seconds", std::to_string(kSeconds),
        "--profile",  profile.string()};
    if (autopilot)
      args.push_back("--autopilot");
    else
      args.insert(args.end(), {"--script", (kGolden / ("drive-" + std::string(level) + ".jsonl")).string()});
    state.ResumeTiming();
    // The whole run as the program makes it: the command line, the script and the profile read,
    // the level loaded, the frames, the summary and the world taken down again. Only the
    // process's one-time set-up (the component registry) is outside.
    const auto start = Clock::now();
    std::string error;
    auto options = lr::parseOptions(args, kContent, error);
    if (!options) {
      state.SkipWithError(error.c_str());
      return;
    }
    double played = 0;
    {
      lr::GameSession session(*options);
      session.runHeadless();
      std::ostringstream sink;
      session.finish(sink);
      played = session.world().unscaledTime();
    }
    const double took = secondsSince(start);
    state.SetIterationTime(took);
    game += played;
    wall += took;
  }
  fs::remove(profile);
  if (wall > 0) state.counters["x_real_time"] = game / wall;
}

void registerAll() {
  for (const char* level : kLevels)
    benchmark::RegisterBenchmark((std::string("BM_LevelStep/") + level).c_str(), BM_LevelStep, level)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(3000);
  benchmark::RegisterBenchmark("BM_BoxContacts/ours", BM_BoxContactsOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_BoxContacts/bullet", BM_BoxContactsBullet)->Unit(benchmark::kMicrosecond);
  for (const char* level : kLevels)
    for (bool autopilot : {false, true})
      benchmark::RegisterBenchmark(
          (std::string("BM_Headless/") + level + (autopilot ? "/autopilot" : "/script")).c_str(), BM_Headless,
          level, autopilot)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
