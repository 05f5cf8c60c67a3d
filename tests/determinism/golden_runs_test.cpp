// Golden runs: seeded, scripted runs of every road and of the menus, whose trace, events and
// summary must stay byte-identical through every change that does not mean to change the game.
//
// The road scripts in tests/fixtures/golden/ are a driver's recorded pedals and tilt (a long drive
// past a checkpoint, with overtakes and time above 100 km/h) followed by a weave into the traffic
// that ends the run, so each run goes through the whole results sequence. The menu run buys a
// paint, wheels, a car and three upgrades, drives, pauses, crashes and goes back to the menu.
//
// When a hash differs, the test prints every case's new hashes as a table to paste, but only paste
// it when the change is meant to change what the game computes; speed, layout and presentation
// work never is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Event lines of kinds that later work adds on top of the game's own events (each names why it may
// appear without changing an existing event). Everything else in the events file is hashed.
bool isAddedEventKind(const std::string& line) {
  // The landing of a store batch: one event after the "store" events of its keys, which stay.
  // The music (which loop plays, ducking under the results), the drawn crash moment and the
  // device's buzz at the crash and checkpoints: sounds, pictures and touch on top of the game that
  // change nothing it computes.
  return line.find("\"type\":\"storeBatch\"") != std::string::npos ||
         line.find("\"type\":\"music\"") != std::string::npos ||
         line.find("\"type\":\"effect\"") != std::string::npos ||
         line.find("\"type\":\"vibrate\"") != std::string::npos;
}

std::string withoutAddedEvents(const std::string& events) {
  std::string kept;
  std::istringstream in(events);
  for (std::string line; std::getline(in, line);)
    if (!isAddedEventKind(line)) kept += line + '\n';
  return kept;
}

struct GoldenRun {
  const char* name;
  const char* start;      // extra flags: the scene, the seed, the time
  const char* script;     // in tests/fixtures/golden/
  int coins;              // the profile's coins at the start (0: a fresh profile)
  std::uint64_t trace;    // FNV-1a of the trace file
  std::uint64_t events;   // of the events file, without added kinds
  std::uint64_t summary;  // of the --summary line
  int checkpoints;        // the run's checkpoints, so a script that stopped driving is seen
};

// Made on the game as it stood before the engine and presentation work of late 2026.
const std::array kRuns = {
    GoldenRun{"highway", "--scene highway --seed 7 --seconds 130", "drive-highway.jsonl", 0,
              0xebeadcf318bb9097ull, 0xeabe5819662ae783ull, 0xffe5bc42031ed4full, 1},
    GoldenRun{"City", "--scene City --seed 7 --seconds 130", "drive-City.jsonl", 0, 0xea61902483f0e32dull,
              0x4e37cf5a702cea7bull, 0x8a67eeddab74aff0ull, 1},
    GoldenRun{"Desert2", "--scene Desert2 --seed 3 --seconds 130", "drive-Desert2.jsonl", 0,
              0xc355d16186157352ull, 0xdb97c1eb48c849ebull, 0x2aa4852384ea5d7bull, 1},
    GoldenRun{"Desert3", "--scene Desert3 --seed 7 --seconds 130", "drive-Desert3.jsonl", 0,
              0x8584f36b0e21c23dull, 0xcd71e07fe3f9d8e7ull, 0x6d4d3dcb3505d44dull, 1},
    GoldenRun{"GarageToHighway", "--seed 7 --seconds 120", "garage-to-highway.jsonl", 60000,
              0x639fc8ad49df824eull, 0x63d9f7b592127145ull, 0x13cb6935a71dfddfull, 0},
};

struct Hashes {
  std::uint64_t trace = 0, events = 0, summary = 0;
  std::string summaryText;
};

class GoldenRuns : public ::testing::TestWithParam<GoldenRun> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lanerush-golden-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Hashes run(const GoldenRun& g) {
    const fs::path profile = dir_ / "profile.json";
    if (g.coins > 0) std::ofstream(profile) << "{\"ints\":{\"TotalCoins\":" << g.coins << "},\"texts\":{}}\n";
    const fs::path script = fs::path(LANERUSH_FIXTURE_DIR) / "golden" / g.script;
    const fs::path trace = dir_ / "trace.csv", events = dir_ / "events.jsonl",
                   summary = dir_ / "summary.json";
    std::ostringstream cmd;
    cmd << '"' << LANERUSH_BINARY << "\" --headless " << g.start << " --script \"" << script.string()
        << "\" --profile \"" << profile.string() << "\" --trace \"" << trace.string() << "\" --events \""
        << events.string() << "\" --summary > \"" << summary.string() << "\" 2> /dev/null";
    const int rc = std::system(cmd.str().c_str());
    EXPECT_EQ(rc, 0) << cmd.str();
    Hashes h;
    h.summaryText = readFile(summary);
    h.trace = fnv1a(readFile(trace));
    h.events = fnv1a(withoutAddedEvents(readFile(events)));
    h.summary = fnv1a(h.summaryText);
    return h;
  }

  fs::path dir_;
};

TEST_P(GoldenRuns, TraceEventsAndSummaryAreByteIdentical) {
  const GoldenRun& g = GetParam();
  const Hashes h = run(g);
  ASSERT_FALSE(h.summaryText.empty());
  EXPECT_NE(h.summaryText.find("\"checkpointsCount\":" + std::to_string(g.checkpoints) + ","),
            std::string::npos)
      << "the scripted drive no longer goes where it went: " << h.summaryText;
  const bool same = h.trace == g.trace && h.events == g.events && h.summary == g.summary;
  EXPECT_TRUE(same) << "golden hashes of " << g.name << " differ; now " << std::hex << "trace 0x" << h.trace
                    << ", events 0x" << h.events << ", summary 0x" << h.summary << "; summary "
                    << h.summaryText;
  if (!same) {
    char line[160];
    std::snprintf(line, sizeof line, "    {\"%s\", ..., 0x%llxull, 0x%llxull, 0x%llxull, ...}", g.name,
                  static_cast<unsigned long long>(h.trace), static_cast<unsigned long long>(h.events),
                  static_cast<unsigned long long>(h.summary));
    std::fprintf(stderr, "%s\n", line);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRoadAndTheMenus, GoldenRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
