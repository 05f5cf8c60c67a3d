// The soak: hours of game time, headless, on every road, one run after another. Each road runs in
// one world (as one sitting of a player): the built-in driver drives for a while, then the car is
// sent weaving over the lanes into the traffic, and on the results screen the restart button is pressed
// (its name differs by road: the soak knows both). At the start of every run it notes the peak
// resident memory of the process and the number of live objects, and it fails when either grows
// from run to run once the first runs have warmed the caches up.
//
//   build/release/lanerush_soak                      ten hours of game time over the four roads
//   build/release/lanerush_soak --hours 0.5 --roads highway,City
//
// Exit status: 0 when nothing grew, 1 when something grew or a run never ended, 2 for bad usage.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/run_figures.h"
#include "app/script_runner.h"
#include "content/game_registry.h"
#include "engine/services_impl.h"
#include "engine/settings_file.h"
#include "engine/world.h"
#include "platform/reflect.h"

namespace {

using namespace lr;

constexpr std::int64_t kFrameMicros = 16667;  // 60 frames a second
// The restart button of the results screen, by road: the flat results panel and the 3D card.
const char* const kRestartButtons[] = {"VornGameFisnishRestart", "EndPlayAgainButton"};
// The first runs load templates, clips and caches that later runs reuse; growth is counted after.
constexpr std::size_t kWarmUpRuns = 2;
// Peak memory may rise by less than this over the soak (allocator pages, not a leak), KiB.
constexpr long kMemoryAllowanceKiB = 2048;
// The address sanitizer keeps freed memory in quarantine, so memory is noted but not judged there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kJudgeMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kJudgeMemory = false;
#else
constexpr bool kJudgeMemory = true;
#endif
#else
constexpr bool kJudgeMemory = true;
#endif

struct Options {
  double hours = 10;
  std::vector<std::string> roads = {"highway", "City", "Desert2", "Desert3"};
  double driveSeconds = 60;  // of each run with the built-in driver, before the car is let go
  std::uint64_t seed = 1;
  std::string content = LANERUSH_CONTENT_DIR;
  std::string events;  // the event record of the last road, for a look at a run that never ended
};

struct RunStart {
  double gameSeconds;
  long peakKiB;
  std::size_t liveObjects;
};

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    char* end = nullptr;
    if (arg == "--hours") {
      o.hours = std::strtod(value.c_str(), &end);
      if (*end || !(o.hours > 0) || o.hours > 1000) return std::nullopt;
    } else if (arg == "--drive-seconds") {
      o.driveSeconds = std::strtod(value.c_str(), &end);
      if (*end || !(o.driveSeconds >= 0) || o.driveSeconds > 3600) return std::nullopt;
    } else if (arg == "--seed") {
      o.seed = std::strtoull(value.c_str(), &end, 10);
      if (*end) return std::nullopt;
    } else if (arg == "--content") {
      o.content = value;
    } else if (arg == "--events") {
      o.events = value;
    } else if (arg == "--roads") {
      o.roads.clear();
      std::stringstream list(value);
      for (std::string road; std::getline(list, road, ',');)
        if (!road.empty()) o.roads.push_back(road);
      if (o.roads.empty()) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

// Drives one road for `seconds` of game time; returns false when a run never ended.
bool soakRoad(const Options& o, const std::string& road, double seconds, std::vector<RunStart>& starts) {
  WorldConfig config;
  config.contentDir = o.content;
  config.echoLog = false;
  config.seed = o.seed;
  config.store = std::make_unique<MemorySettingsStore>();
  World world(std::move(config));
  if (!o.events.empty() && !world.eventLog().open(o.events))
    throw std::runtime_error("cannot write " + o.events + " (" + world.eventLog().failure() + ")");
  WorldScriptTarget screen(world);
  double runStarted = 0;
  world.sceneLoadedHook = [&](World& w, const std::string& name) {
    if (name != road) return;
    runStarted = w.unscaledTime();
    starts.push_back({runStarted, peakResidentKiB(), w.objects().size()});
  };
  world.startScene(road);
  if (starts.empty()) starts.push_back({0, peakResidentKiB(), world.objects().size()});
  Autopilot driver(world);
  RawInput& raw = world.inputState().raw();
  bool pressing = false;
  // A run that lasts this long after the car was let go is stuck somewhere.
  const double stuckSeconds = o.driveSeconds + 600;
  while (world.unscaledTime() < seconds && !world.quitRequested()) {
    const double inRun = world.unscaledTime() - runStarted;
    if (pressing) {
      raw.mouseButtons[0] = false;
      pressing = false;
    } else if (readRunFigures().runEnded) {
      Vec2 point;
      for (const char* name : kRestartButtons)
        if (screen.tapPoint(name, point) == ScriptTarget::TapResult::Found) {
          raw.mousePosition = point;
          raw.mouseButtons[0] = true;
          pressing = true;
          break;
        }
    } else if (inRun < o.driveSeconds) {
      driver.beforeFrame();
    } else {
      // Full speed, weaving over every lane: the car soon meets the traffic.
      raw.keys[static_cast<std::size_t>(Key::UpArrow)] = true;
      raw.keys[static_cast<std::size_t>(Key::DownArrow)] = false;
      raw.acceleration.x = static_cast<long>(inRun / 3) % 2 == 0 ? 0.5f : -0.5f;
    }
    if (inRun > stuckSeconds) {
      std::cerr << "soak: " << road << ": the run that started at " << runStarted << " s has not ended\n";
      return false;
    }
    world.advanceFrame(kFrameMicros);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> parsed = parse(argc, argv);
  if (!parsed) {
    std::cerr << "usage: lanerush_soak [--hours H] [--roads a,b,...] [--drive-seconds S] [--seed N] "
                 "[--content DIR] [--events FILE]\n";
    return 2;
  }
  const Options& o = *parsed;
  registerGameComponents(ComponentRegistry::global());
  const double perRoad = o.hours * 3600 / static_cast<double>(o.roads.size());
  bool failed = false;
  for (const std::string& road : o.roads) {
    std::vector<RunStart> starts;
    try {
      if (!soakRoad(o, road, perRoad, starts)) failed = true;
    } catch (const std::exception& e) {
      std::cerr << "soak: " << road << ": the game stopped: " << e.what() << '\n';
      failed = true;
      continue;
    }
    for (std::size_t i = 0; i < starts.size(); ++i)
      std::printf("%s run %zu at %.0f s: peak memory %ld KiB, live objects %zu\n", road.c_str(), i + 1,
                  starts[i].gameSeconds, starts[i].peakKiB, starts[i].liveObjects);
    if (starts.size() <= kWarmUpRuns + 1) {
      std::printf("%s: %zu runs, too few to compare after %zu warm-up runs\n", road.c_str(), starts.size(),
                  kWarmUpRuns);
      continue;
    }
    const RunStart& base = starts[kWarmUpRuns];
    for (std::size_t i = kWarmUpRuns + 1; i < starts.size(); ++i) {
      if (starts[i].liveObjects > starts[i - 1].liveObjects) {
        std::printf("%s: FAIL: live objects grew from %zu to %zu at run %zu\n", road.c_str(),
                    starts[i - 1].liveObjects, starts[i].liveObjects, i + 1);
        failed = true;
      }
      if (kJudgeMemory && starts[i].peakKiB > base.peakKiB + kMemoryAllowanceKiB) {
        std::printf("%s: FAIL: peak memory grew from %ld KiB (run %zu) to %ld KiB at run %zu\n", road.c_str(),
                    base.peakKiB, kWarmUpRuns + 1, starts[i].peakKiB, i + 1);
        failed = true;
        break;
      }
    }
    std::printf("%s: %zu runs in %.0f s of game time\n", road.c_str(), starts.size(), perRoad);
    std::fflush(stdout);
  }
  if (!kJudgeMemory) std::printf("soak: peak memory is not judged under the address sanitizer\n");
  std::printf("soak: %s\n", failed ? "FAILED" : "nothing grew");
  return failed ? 1 : 0;
}
