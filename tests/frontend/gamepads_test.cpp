/*
 * Checks how the states of connected pads are merged into one device snapshot, and how extra
 * gamepad mappings are read, sorted and reported. The merging cases pass plain PadState values to
 * applyPads, so they need neither GLFW nor a real pad. The mapping file cases work in a temporary
 * folder, and one of them starts GLFW and is skipped where there is no display.
 */
#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "frontend/gamepads.h"
#include "tests/engine_services/helpers.h"
#include "tests/frontend/display.h"
#include "tests/support/case_names.h"

namespace lr::gfx {
namespace {

namespace fs = std::filesystem;

bool held(const DeviceSnapshot& s, Key k) { return s.keys[static_cast<std::size_t>(k)]; }

// The default state must have its triggers released. On the scale used here 0 is a half-pressed
// trigger, which would already count as held.
PadState atRest() { return {}; }
// Triggers run from -1, released, to 1, fully pressed; the left one brakes and the right one
// accelerates.
PadState pad(float leftX, float leftTrigger, float rightTrigger, bool b = false) {
  return {leftX, leftTrigger, rightTrigger, b};
}

struct PadsCase {
  const char* what;
  std::vector<PadState> pads;
  bool up, down, escape;
  float stick;
};

// The table's cases run as the suite Table/Pads, so the plain TEST below can use the name Pads
// without mixing two fixtures in one suite, which GoogleTest refuses.
class Pads : public ::testing::TestWithParam<PadsCase> {};

TEST_P(Pads, EveryConnectedPadDrivesTheCar) {
  const PadsCase& c = GetParam();
  DeviceSnapshot s;
  applyPads(c.pads, s);
  EXPECT_EQ(s.gamepad, !c.pads.empty());
  EXPECT_EQ(held(s, Key::UpArrow), c.up);
  EXPECT_EQ(held(s, Key::DownArrow), c.down);
  EXPECT_EQ(held(s, Key::Escape), c.escape);
  EXPECT_FLOAT_EQ(s.stickX, c.stick);
}

// A quarter of the travel from -1 to 1 is -1 + 2 * 0.25 = -0.5. Exactly -0.5 is not yet held,
// -0.49 is. The stick is chosen by distance from the middle with its sign kept: of 0.2, -0.7 and
// 0.5 the result is -0.7, while adding them up would give 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Pads,
    ::testing::Values(
        PadsCase{"no pads", {}, false, false, false, 0},
        PadsCase{"one pad at rest", {atRest()}, false, false, false, 0},
        PadsCase{"trigger past a quarter of its travel", {pad(0, -1, -0.49f)}, true, false, false, 0},
        PadsCase{"trigger within a quarter", {pad(0, -0.5f, -0.5f)}, false, false, false, 0},
        PadsCase{"second pad accelerates", {atRest(), pad(0, -1, 1)}, true, false, false, 0},
        PadsCase{"one brakes, the other accelerates", {pad(0, 1, -1), pad(0, -1, 1)}, true, true, false, 0},
        PadsCase{"B on the third pad", {atRest(), atRest(), pad(0, -1, -1, true)}, false, false, true, 0},
        PadsCase{"the stick pushed furthest steers",
                 {pad(0.2f, -1, -1), pad(-0.7f, -1, -1), pad(0.5f, -1, -1)},
                 false,
                 false,
                 false,
                 -0.7f}),
    lrtest::byWhat);

TEST(Pads, KeysAlreadyHeldStayHeld) {
  DeviceSnapshot s;
  s.keys[static_cast<std::size_t>(Key::UpArrow)] = true;
  // Pads only add to the snapshot: one at rest must not release a key that is already down.
  applyPads({atRest()}, s);
  EXPECT_TRUE(held(s, Key::UpArrow));
}

class MappingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lanerush-pads-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  // Runs after a skip or a failed ASSERT too, so the variable does not reach later tests in the
  // same process.
  void TearDown() override {
    ::unsetenv("SDL_GAMECONTROLLERCONFIG");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(MappingFiles, AMissingFileIsNoErrorAndAnOversizedOneIsRefused) {
  std::string error;
  // No value with an empty error means there is no file; no value with a message means the file
  // was refused.
  EXPECT_FALSE(readMappingFile(dir_ / kGamepadMappingFile, error));
  EXPECT_EQ(error, "");

  // The temporary stream closes at the end of this statement, so the read below sees the whole
  // line.
  std::ofstream(dir_ / kGamepadMappingFile) << "# mappings\n";
  EXPECT_EQ(readMappingFile(dir_ / kGamepadMappingFile, error), "# mappings\n");

  // One byte over the limit, the smallest size that must be refused.
  fs::resize_file(dir_ / kGamepadMappingFile, kMaxMappingFileBytes + 1);
  EXPECT_FALSE(readMappingFile(dir_ / kGamepadMappingFile, error));
  EXPECT_NE(error.find("not read"), std::string::npos) << error;
}

// A mapping in SDL's format for a made-up pad, on the current platform.
constexpr const char* kMapping =
    "03000000aaaa0000bbbb000000000000,Lanerush Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,lefttrigger:a2,"
    "righttrigger:a5,platform:Linux,";

TEST_F(MappingFiles, MappingsComeFromTheEnvironmentAndTheDataFolderAndBadOnesAreReported) {
  std::string why;
  if (!frontend_test::ensureDisplay(why)) GTEST_SKIP() << why;
  ASSERT_EQ(glfwInit(), GLFW_TRUE);
  lrtest::LogLines log;

  ::setenv("SDL_GAMECONTROLLERCONFIG", kMapping, 1);
  std::ofstream(dir_ / kGamepadMappingFile) << "this is not a mapping\n";
  setUpGamepads(dir_, log);
  // The log is a local of this test, so logging to it stops before GLFW is shut down and the log
  // goes away.
  stopGamepadLogging();
  glfwTerminate();

  auto logged = [&](const std::string& text) {
    for (const auto& line : log.lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("info: gamepad mappings added from SDL_GAMECONTROLLERCONFIG: 1"))
      << ::testing::PrintToString(log.lines);
  EXPECT_TRUE(
      logged("warning: gamepad mappings from " + (dir_ / kGamepadMappingFile).string() + ": line 1 refused"))
      << ::testing::PrintToString(log.lines);
}

TEST(MappingLines, CommentsAndBlankLinesAreSkippedAndOtherLinesRefusedByNumber) {
  const MappingLines lines =
      sortMappingLines(std::string("# a comment\n\n") + kMapping + "\r\n" +
                       "not a mapping\n  0300000xaaaa0000bbbb000000000000,Bad GUID,a:b0\n" + kMapping);
  EXPECT_EQ(lines.mappings, (std::vector<std::string>{kMapping, kMapping}));
  EXPECT_EQ(lines.refused, (std::vector<int>{4, 5}));
}

}  // namespace
}  // namespace lr::gfx
#endif
