// Frame time of a busy run in the real window: "highway" with the autopilot holding the
// accelerator and the traffic at its limit, at three phone screens and every quality. Each case
// plays a warm-up (the traffic fills up, `auto` settles) and then times every frame from one
// frame's end to the next, drawing and swapping included. One line per case: the median frame,
// the 90th percentile and the slowest; the scene's scale (for auto the one it settled on, and the
// lowest it used while measured); the CPU time of all the process's threads per frame (the
// game, the driver and its rasteriser threads: on a shared machine it moves much less than the
// wall-clock figures, so compare it between runs too); the traffic over every measured frame (mean and fewest
// cars, beside the spawner's limit); the draw calls of the last frame.
//
// Run it as a low-end phone's GPU stand-in: Mesa's software renderer on two cores, with a screen
// large enough for the tallest window:
//
//   LP_NUM_THREADS=2 LANERUSH_XVFB_SCREEN=1200x2000x24 taskset -c 0,1 cmake/with-display
//     build/release/bench/bench_frame_time [--benchmark_filter=720x1280]
//
// (one command line).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/autopilot.h"
#include "content/game_registry.h"
#include "engine/world.h"
#include "frontend/renderer.h"
#include "frontend/window.h"
#include "platform/reflect.h"
#include "run/game_play_controller.h"
#include "tests/frontend/display.h"

namespace {

constexpr int kWarmupFrames = 360;  // six seconds of game time: the spawner reaches its limit
constexpr int kMeasuredFrames = 600;
constexpr std::int64_t kFrameMicros = 16667;

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void highwayFrame(benchmark::State& state, int width, int height, lr::gfx::Quality quality) {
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
  std::vector<double> frames;
  double trafficSum = 0;
  int trafficMin = 1 << 30, limit = 0, drawCalls = 0, batches = 0, vertices = 0;
  float scale = 1, scaleMin = 1;
  double cpuStart = 0, cpuEnd = 0;
  for (auto _ : state) {
    lr::WorldConfig cfg;
    cfg.contentDir = content;
    cfg.echoLog = false;
    cfg.seed = 11;
    lr::World world(std::move(cfg));
    world.startScene("highway");
    lr::Autopilot autopilot(world);
    frames.clear();
    auto last = std::chrono::steady_clock::now();
    lr::WindowOptions options;
    options.width = width;
    options.height = height;
    options.quality = quality;
    options.frames = kWarmupFrames + kMeasuredFrames;
    options.fixedFrameMicros = kFrameMicros;
    options.sound = false;
    options.afterFrame = [&](const lr::WindowFrame& f) {
      const auto now = std::chrono::steady_clock::now();
      if (f.frame == kWarmupFrames) cpuStart = processCpuSeconds();
      if (f.frame == kWarmupFrames + kMeasuredFrames) cpuEnd = processCpuSeconds();
      if (f.frame > kWarmupFrames) {
        frames.push_back(std::chrono::duration<double>(now - last).count());
        const int cars = static_cast<int>(world.findAllWithTag("trafficCar").size());
        trafficSum += cars;
        trafficMin = std::min(trafficMin, cars);
        if (lr::GameObject* gc = world.find("GameController"))
          if (auto* play = gc->getComponent<lr::GamePlayController>())
            limit = std::max(limit, static_cast<int>(play->TrafficLimit));
        scaleMin = std::min(scaleMin, f.renderer->stats().sceneScale);
        scale = f.renderer->stats().sceneScale;
        drawCalls = f.renderer->stats().drawCalls;
        batches = f.renderer->stats().batches;
        vertices = f.renderer->stats().vertices;
      }
      last = now;
    };
    if (lr::runWindowed(world, options, [&] { autopilot.beforeFrame(); }) != 0) {
      state.SkipWithError("the window could not be opened");
      return;
    }
    std::sort(frames.begin(), frames.end());
    state.SetIterationTime(frames.empty() ? 0 : frames[frames.size() / 2]);
  }
  if (frames.empty()) return;
  state.counters["median_ms"] = frames[frames.size() / 2] * 1e3;
  state.counters["p90_ms"] = frames[frames.size() * 9 / 10] * 1e3;
  state.counters["max_ms"] = frames.back() * 1e3;
  state.counters["cpu_ms"] = (cpuEnd - cpuStart) * 1e3 / kMeasuredFrames;
  state.counters["scale"] = scale;
  state.counters["scale_min"] = scaleMin;
  state.counters["traffic_mean"] = trafficSum / static_cast<double>(frames.size());
  state.counters["traffic_min"] = trafficMin;
  state.counters["traffic_limit"] = limit;
  state.counters["draw_calls"] = drawCalls;
  state.counters["batches"] = batches;
  state.counters["vertices"] = vertices;
}

}  // namespace

int main(int argc, char** argv) {
  const struct { int width, height; } screens[] = {{390, 844}, {720, 1280}, {1080, 1920}};
  for (const auto& s : screens)
    for (lr::gfx::Quality q :
         {lr::gfx::Quality::High, lr::gfx::Quality::Medium, lr::gfx::Quality::Low, lr::gfx::Quality::Auto}) {
      const std::string name = "highway/" + std::to_string(s.width) + "x" + std::to_string(s.height) + "/" +
                               lr::gfx::qualityName(q);
      benchmark::RegisterBenchmark(name.c_str(),
                                   [s, q](benchmark::State& st) { highwayFrame(st, s.width, s.height, q); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
