// Frame time of a busy run in the real window: "highway" at 720 x 1280 with the autopilot holding
// the accelerator and the traffic at its limit. Each run plays a warm-up (the traffic fills up)
// and then times every frame from one frame's end to the next, drawing and swapping included;
// the reported time is the median frame, with the 90th percentile and the slowest beside it.
//
//   build/<dir>/bench/bench_frame_time [--benchmark_repetitions=3]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/autopilot.h"
#include "content/game_registry.h"
#include "engine/world.h"
#include "frontend/window.h"
#include "platform/reflect.h"
#include "tests/frontend/display.h"

namespace {

constexpr int kWarmupFrames = 360;    // six seconds of game time: the spawner reaches its limit
constexpr int kMeasuredFrames = 600;
constexpr std::int64_t kFrameMicros = 16667;

void BM_HighwayFrame(benchmark::State& state) {
  std::string why;
  if (!lr::frontend_test::ensureDisplay(why)) {
    state.SkipWithError(("no display: " + why).c_str());
    return;
  }
  const std::filesystem::path content = LANERUSH_CONTENT_DIR;
  if (!std::filesystem::exists(content / "scenes" / "highway.json")) {
    state.SkipWithError("content/scenes/highway.json is missing");
    return;
  }
  lr::registerGameComponents(lr::ComponentRegistry::global());
  std::vector<double> all;
  int traffic = 0;
  for (auto _ : state) {
    lr::WorldConfig cfg;
    cfg.contentDir = content;
    cfg.echoLog = false;
    cfg.seed = 11;
    lr::World world(std::move(cfg));
    world.startScene("highway");
    lr::Autopilot autopilot(world);
    std::vector<double> frames;
    auto last = std::chrono::steady_clock::now();
    lr::WindowOptions options;
    options.width = 720;
    options.height = 1280;
    options.frames = kWarmupFrames + kMeasuredFrames;
    options.fixedFrameMicros = kFrameMicros;
    options.sound = false;
    options.afterFrame = [&](const lr::WindowFrame& f) {
      const auto now = std::chrono::steady_clock::now();
      if (f.frame > kWarmupFrames) frames.push_back(std::chrono::duration<double>(now - last).count());
      last = now;
      if (f.frame == kWarmupFrames + kMeasuredFrames) traffic = static_cast<int>(world.findAllWithTag("trafficCar").size());
    };
    if (lr::runWindowed(world, options, [&] { autopilot.beforeFrame(); }) != 0) {
      state.SkipWithError("the window could not be opened");
      return;
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0 : frames[frames.size() / 2];
    state.SetIterationTime(median);
    all.insert(all.end(), frames.begin(), frames.end());
  }
  std::sort(all.begin(), all.end());
  if (all.empty()) return;
  state.counters["median_ms"] = all[all.size() / 2] * 1e3;
  state.counters["p90_ms"] = all[all.size() * 9 / 10] * 1e3;
  state.counters["max_ms"] = all.back() * 1e3;
  state.counters["traffic_cars"] = traffic;
}

BENCHMARK(BM_HighwayFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
