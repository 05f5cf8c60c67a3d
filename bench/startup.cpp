// How fast the game starts and how much memory it holds, measured on the real program as a player
// starts it: each run is a new process (nothing is warm inside it but the system's file cache).
//
//   BM_ColdStart/window_splash    start to the end of a one-frame windowed run of the splash
//   BM_ColdStart/window_road      the same, straight into "highway" (--scene highway)
//   BM_ColdStart/headless_splash  start to the end of a one-frame headless run
//   BM_ColdStart/headless_road    the same, in "highway"
//   BM_PeakMemory60s              a 60 s windowed run of "highway" with the autopilot: the peak
//                                 resident memory, and the resident memory after 10 s and at the
//                                 end (a flat run holds them close)
//
// A one-frame run's time is an upper bound of the time to its first frame: it includes the exit.
// The window runs on $DISPLAY or on a private Xvfb. $LANERUSH_BENCH_BINARY measures another build
// of the program (say, the one before a change) with the same runs.
//
//   env -u DISPLAY taskset -c 0,1 env LP_NUM_THREADS=2 build/release/bench/bench_startup
//   --benchmark_repetitions=3
//
// (bench/README.md: the game pauses when its window loses the focus, so a private Xvfb keeps
// other windows from stalling the memory run.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/frontend/display.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string program() {
  const char* other = std::getenv("LANERUSH_BENCH_BINARY");
  return other && *other ? other : LANERUSH_BINARY;
}

// A profile of its own for every run, so no run starts from another's settings.
struct TempProfile {
  fs::path dir;
  TempProfile() {
    char name[] = "/tmp/lanerush-bench-XXXXXX";
    if (mkdtemp(name)) dir = name;
  }
  ~TempProfile() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  std::string file() const { return (dir / "profile.json").string(); }
};

struct Run {
  pid_t pid = -1;
  int status = -1;
  rusage usage{};
};

pid_t start(std::vector<std::string> args) {
  args.insert(args.begin(), program());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

Run finish(pid_t pid) {
  Run r;
  r.pid = pid;
  if (pid > 0) wait4(pid, &r.status, 0, &r.usage);
  return r;
}

double cpuSeconds(const rusage& u) {
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

bool exitedWell(const Run& r) { return r.pid > 0 && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

// Resident memory of a running process, in MB; 0 when it has gone.
double residentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

bool needDisplay(benchmark::State& state) {
  std::string why;
  if (lr::frontend_test::ensureDisplay(why)) return true;
  state.SkipWithError(("no display: " + why).c_str());
  return false;
}

void BM_ColdStart(benchmark::State& state, bool windowed, const char* scene) {
  if (windowed && !needDisplay(state)) return;
  if (!fs::exists(program())) {
    state.SkipWithError(("no program at " + program()).c_str());
    return;
  }
  double worst = 0, cpu = 0;
  for (auto _ : state) {
    TempProfile profile;
    std::vector<std::string> args = {"--frames", "1", "--seed", "1", "--profile", profile.file()};
    if (!windowed) args.push_back("--headless");
    if (scene) args.insert(args.end(), {"--scene", scene});
    const auto begin = std::chrono::steady_clock::now();
    const Run run = finish(start(args));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!exitedWell(run)) {
      state.SkipWithError("the program did not end well");
      return;
    }
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds);
    cpu += cpuSeconds(run.usage);
  }
  state.counters["worst_ms"] = worst * 1e3;
  // Processor time of the run, its threads included: steadier than the wall time on a busy machine.
  state.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(BM_ColdStart, window_splash, true, nullptr)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ColdStart, window_road, true, "highway")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ColdStart, headless_splash, false, nullptr)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ColdStart, headless_road, false, "highway")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

constexpr double kLongRunSeconds = 60;
constexpr double kEarlySampleSeconds = 10;

void BM_PeakMemory60s(benchmark::State& state) {
  if (!needDisplay(state)) return;
  for (auto _ : state) {
    TempProfile profile;
    const pid_t pid = start({"--scene", "highway", "--autopilot", "--seed", "1", "--seconds",
                             std::to_string(static_cast<int>(kLongRunSeconds)), "--profile", profile.file()});
    if (pid <= 0) {
      state.SkipWithError("the program could not be started");
      return;
    }
    const auto begin = std::chrono::steady_clock::now();
    double early = 0, last = 0;
    for (;;) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
        break;  // ended; reaped below
      const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      const double mb = residentMb(pid);
      if (mb > 0) last = mb;
      if (early == 0 && now >= kEarlySampleSeconds) early = mb;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    const Run run = finish(pid);
    if (!exitedWell(run)) {
      state.SkipWithError("the program did not end well");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    state.counters["peak_MB"] = static_cast<double>(run.usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KB
    state.counters["at_10s_MB"] = early;
    state.counters["at_end_MB"] = last;
  }
}

BENCHMARK(BM_PeakMemory60s)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
