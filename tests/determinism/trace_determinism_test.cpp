// The same seed and the same input give the same run, bit for bit: a seeded, scripted run of the
// highway is traced twice in separate processes and the traces must match byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

class TraceDeterminism : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lanerush-determinism-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream script(dir_ / "drive.jsonl");
    // Accelerate, weave left and right across the lanes, brake once, accelerate again.
    script << "{\"t\": 0.1, \"key\": \"UpArrow\", \"down\": true}\n"
              "{\"t\": 4, \"tilt\": 0.35}\n"
              "{\"t\": 5.5, \"tilt\": -0.4}\n"
              "{\"t\": 8, \"tilt\": 0.0}\n"
              "{\"t\": 9, \"key\": \"DownArrow\", \"down\": true}\n"
              "{\"t\": 10, \"key\": \"DownArrow\", \"down\": false}\n"
              "{\"t\": 12, \"tilt\": 0.2}\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game on a fresh profile and returns the trace text.
  std::string run(int seed, const std::string& tag) {
    fs::path profile = dir_ / (tag + "-profile.json");
    fs::path trace = dir_ / (tag + ".csv");
    std::ostringstream cmd;
    cmd << '"' << LANERUSH_BINARY << "\" --headless --scene highway --seconds 20 --seed " << seed
        << " --script \"" << (dir_ / "drive.jsonl").string() << "\" --profile \"" << profile.string()
        << "\" --trace \"" << trace.string() << "\" > /dev/null 2>&1";
    int rc = std::system(cmd.str().c_str());
    EXPECT_EQ(rc, 0) << cmd.str();
    return readFile(trace);
  }

  fs::path dir_;
};

TEST_F(TraceDeterminism, SameSeedAndScriptGiveTheSameTraceByteForByte) {
  const std::string a = run(7, "a");
  const std::string b = run(7, "b");
  ASSERT_GT(a.size(), 1000u) << "the trace should hold a row per physics step";
  EXPECT_EQ(fnv1a(a), fnv1a(b)) << "trace hashes differ: " << std::hex << fnv1a(a) << " vs " << fnv1a(b);
  EXPECT_TRUE(a == b);
  // 20 s of physics at 0.02 s per step, plus the header line.
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 1001);
}

TEST_F(TraceDeterminism, AnotherSeedGivesAnotherRun) { EXPECT_NE(fnv1a(run(7, "a")), fnv1a(run(8, "c"))); }

}  // namespace
