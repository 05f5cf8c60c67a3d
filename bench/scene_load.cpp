// Scene load time against the number of objects: the "highway" road with N extra empty objects
// appended, with every game component registered. Each timed load replaces the same scene (as
// the restart button does), so the objects of the old scene are released and the new ones built.
// The time per object should stay flat from 10k to 200k objects; items/s is objects per second.
//
//   taskset -c 0,1 env LP_NUM_THREADS=2 build/release/bench/bench_scene_load --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/game_registry.h"
#include "engine/world.h"
#include "platform/reflect.h"

namespace {

namespace fs = std::filesystem;

// A content folder holding the shipped resources and the enlarged scene "big".
fs::path contentWith(int extraObjects) {
  const fs::path shipped = LANERUSH_CONTENT_DIR;
  std::string pattern = (fs::temp_directory_path() / "lanerush-bench-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  fs::create_directories(folder / "scenes");
  fs::create_symlink(shipped / "resources", folder / "resources");
  std::ifstream in(shipped / "scenes" / "highway.json", std::ios::binary);
  std::stringstream scene;
  scene << in.rdbuf();
  std::string text = scene.str();
  const std::size_t close = text.rfind(']');  // the end of the "objects" list
  std::string extra;
  for (int i = 0; i < extraObjects; ++i) extra += ",\n{\"name\": \"Extra" + std::to_string(i) + "\"}";
  text.insert(close, extra);
  std::ofstream(folder / "scenes" / "big.json", std::ios::binary) << text;
  return folder;
}

void BM_SceneLoad(benchmark::State& state) {
  lr::registerGameComponents(lr::ComponentRegistry::global());
  const int extra = static_cast<int>(state.range(0));
  const fs::path folder = contentWith(extra);
  for (auto _ : state) {
    state.PauseTiming();
    {
      lr::WorldConfig cfg;
      cfg.contentDir = folder;
      cfg.echoLog = false;
      cfg.seed = 3;
      auto world = std::make_unique<lr::World>(std::move(cfg));
      world->startScene("big");
      state.ResumeTiming();
      world->startScene("big");
      state.PauseTiming();
      if (!world->find("Extra0")) state.SkipWithError("the extra objects are missing");
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * extra);
  std::error_code ec;
  fs::remove_all(folder, ec);
}

BENCHMARK(BM_SceneLoad)->Arg(10000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
