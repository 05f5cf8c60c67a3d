// Runs the built lanerush program as a user or a CI job would, on the fixture scene.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/case_names.h"

// A namespace of its own: profile_binary_test.cpp names its helpers alike, and a batch of the
// LANERUSH_UNITY build compiles the two together.
namespace run_binary {
namespace {

namespace fs = std::filesystem;

// An `exitCode` of -1 means the shell reported no normal exit. No test expects that value, so such
// a run fails the exit code check.
struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A file that is missing or cannot be opened reads as an empty string, so a test that needs
// content has to check for emptiness itself.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RunBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a directory named after itself, so tests do not share a profile or output
    // files. In a value-parameterized test the name contains a slash, which makes this a nested
    // path and is why `create_directories` is used below.
    dir_ = fs::path(::testing::TempDir()) /
           ("lanerush_app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since a stale profile or script would
    // change the result.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const std::string& name) const { return dir_ / name; }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // following `run` starts the program.
  void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }

  // Runs the program headless on the fixtures with a private profile; arguments are plain words.
  // Standard output goes to `out` when given (a device such as /dev/full), else it is captured.
  ProgramRun run(const std::string& args, const std::string& content = LANERUSH_FIXTURE_DIR,
                 const std::string& out = "") const {
    // The shell splits `args` into words, so callers put single quotes around the paths they pass.
    // A path that itself contains a single quote would break the command.
    const std::string command = std::string("'") + LANERUSH_BINARY + "' --headless --content '" + content +
                                "' --profile '" + file("profile.json").string() + "' " + args + " > '" +
                                (out.empty() ? file("stdout").string() : out) + "' 2> '" +
                                file("stderr").string() + "'";
    const int status = std::system(command.c_str());
    ProgramRun r;
    // `std::system` returns a wait status, not the exit code: a program that exits with 2
    // typically gives 512 here, which `WEXITSTATUS` turns back into 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // This reads the captured file even when `out` sent the output elsewhere, so `r.out` says
    // nothing about a run that was given `out`.
    r.out = readFile(file("stdout"));
    r.err = readFile(file("stderr"));
    return r;
  }

  fs::path dir_;
};

TEST_F(RunBinaryTest, SummaryAndEventsOfATwoSecondRun) {
  // Seeds the private profile that `run` passes on the command line; the 1234 coins must come back
  // as `totalCoins` in the summary.
  write("profile.json", R"({"ints": {"TotalCoins": 1234}, "texts": {}})");
  const ProgramRun r =
      run("--scene loop --seconds 2 --seed 7 --summary --events '" + file("events.jsonl").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // stdout holds exactly one JSON object on one line.
  ASSERT_FALSE(r.out.empty()) << r.err;
  // The first newline must also be the last character. On empty output both sides would equal
  // `npos` and match, hence the check for emptiness before it.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
  const auto summary = nlohmann::json::parse(r.out);
  EXPECT_EQ(summary["scene"], "loop");
  EXPECT_NEAR(summary["gameTime"].get<double>(), 2.0, 1e-6);
  EXPECT_EQ(summary["totalCoins"], 1234);
  for (const char* key :
       {"distanceTravelled", "finalScore", "totalHighSpeed", "totalOvertakes", "checkpointsCount",
        "checkpointsCash", "distanceCash", "highSpeedCash", "overtakesCash", "totalCash"})
    EXPECT_TRUE(summary[key].is_number()) << key;

  std::istringstream events(readFile(file("events.jsonl")));
  std::string line;
  ASSERT_TRUE(std::getline(events, line)) << "no events were written";
  const auto first = nlohmann::json::parse(line);
  EXPECT_EQ(first["type"], "scene");
  EXPECT_EQ(first["name"], "loop");
  // A do-while, so that the first line, already read above, goes through the same field checks as
  // the rest.
  do {
    const auto e = nlohmann::json::parse(line);
    EXPECT_TRUE(e["t"].is_number() && e["type"].is_string() && e["name"].is_string()) << line;
  } while (std::getline(events, line));
  EXPECT_NE(r.err.find("warning(s)"), std::string::npos) << "no log count on stderr: " << r.err;
}

TEST_F(RunBinaryTest, TraceHasOneRowPerPhysicsStep) {
  const ProgramRun r = run("--scene loop --seconds 1 --seed 7 --trace '" + file("trace.csv").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << "stdout must stay empty without --summary: " << r.out;
  std::istringstream trace(readFile(file("trace.csv")));
  std::string line;
  ASSERT_TRUE(std::getline(trace, line));
  // `rfind` with position 0 tests for a prefix, so columns may be added after `hasCrashed` but not
  // before or between these.
  EXPECT_EQ(line.rfind("t,scene,actualSpeed,isDoubleSpeed,RPM,currentGear,x,y,z,finalScore,distTraveled,"
                       "totalOvertakes,overtakesCounter,hasCrashed",
                       0),
            0u);
  int rows = 0;
  // Starts below zero so that a first row at time 0 passes; after that, time must strictly
  // increase.
  double lastT = -1;
  while (std::getline(trace, line)) {
    ++rows;
    const double t = std::stod(line.substr(0, line.find(',')));
    EXPECT_GT(t, lastT) << line;
    lastT = t;
    EXPECT_NE(line.find(",loop,"), std::string::npos) << line;
  }
  EXPECT_EQ(rows, 50);  // 1 s of 0.02 s steps
}

TEST_F(RunBinaryTest, ScriptQuitEndsTheRunEarly) {
  write("quit.jsonl", "{\"wait\": \"scene\", \"name\": \"loop\"}\n{\"t\": 0.5, \"quit\": true}\n");
  const ProgramRun r =
      run("--scene loop --seconds 5 --summary --script '" + file("quit.jsonl").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto summary = nlohmann::json::parse(r.out);
  // The tolerance is one physics step of 0.02 s; a run that ignored the quit would end near 5 s.
  EXPECT_NEAR(summary["gameTime"].get<double>(), 0.5, 0.02);
}

TEST_F(RunBinaryTest, TapOnAButtonOfTheScene) {
  write("tap.jsonl", "{\"t\": 0.2, \"tap\": \"QuitButton\"}\n{\"after\": 0.2, \"quit\": true}\n");
  // Exit code 0 shows that the tap found its button, because a tap on an unknown name ends with 3,
  // as the table of `ExitCodeTest` checks.
  const ProgramRun r = run("--scene loop --seconds 5 --script '" + file("tap.jsonl").string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// On a small notched phone every garage button is on the screen and answers a tap by name
// (the paint swatches at the tray's ends and the next-car arrow used to lie off its edges).
TEST_F(RunBinaryTest, TheGarageIsTappableOnANotchedPhoneScreen) {
  for (const char* taps : {R"({"after": 1.5, "tap": "next"})",
                           R"({"after": 1.5, "tap": "paint"}
{"after": 1.0, "tap": "colorRed"})",
                           R"({"after": 1.5, "tap": "wheels"}
{"after": 1.0, "tap": "button_WS_6"})"}) {
    // Each script line must hold one JSON object. The two-tap entries carry their own line break
    // inside the raw string, so they add two lines here.
    write("garage.jsonl", std::string(R"({"t": 0.5, "tap": "PlayButton"})") + "\n" + taps + "\n" +
                              R"({"after": 0.5, "quit": true})" + "\n");
    // Every pass starts without the profile an earlier pass may have saved. On the first pass
    // there is no file, and `fs::remove` then just returns false.
    fs::remove(file("profile.json"));
    const ProgramRun r = run("--scene MainMenu --size 390x844 --safe-area 59,0,34,0 --seconds 9 --script '" +
                                 file("garage.jsonl").string() + "'",
                             LANERUSH_CONTENT_DIR);
    EXPECT_EQ(r.exitCode, 0) << taps << "\n" << r.err;
  }
}

// One row of the exit code table. `stderrMentions` is matched as a substring of the error output,
// and `what` labels failures.
struct ExitCase {
  const char* what;
  const char* script;  // written to s.jsonl when not null
  const char* args;
  int exitCode;
  const char* stderrMentions;
};

// Takes `WithParamInterface` rather than `TestWithParam`, which would bring in a second
// `::testing::Test` base beside the one from `RunBinaryTest`.
class ExitCodeTest : public RunBinaryTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCodeTest, ExitCodeAndMessage) {
  const ExitCase& c = GetParam();
  std::string args = c.args;
  if (c.script) {
    write("s.jsonl", c.script);
    args += " --script '" + file("s.jsonl").string() + "'";
  }
  const ProgramRun r = run(args);
  EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.err;
  EXPECT_NE(r.err.find(c.stderrMentions), std::string::npos) << c.what << "\n" << r.err;
  // Code 2 stands for a command line or script rejected up front. The log count that a finished
  // run prints to stderr must therefore be absent.
  if (c.exitCode == 2) {
    EXPECT_EQ(r.err.find("warning(s)"), std::string::npos) << "the game must not have run";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitCodeTest,
    ::testing::Values(ExitCase{"unknown flag", nullptr, "--turbo", 2, "\"--turbo\""},
                      ExitCase{"bad number", nullptr, "--scene loop --frames ten", 2, "--frames \"ten\""},
                      ExitCase{"unknown scene", nullptr, "--scene Moon", 2, "--scene \"Moon\""},
                      ExitCase{"bad ad settings", nullptr, "--scene loop --ads fill=maybe", 2,
                               "--ads \"fill=maybe\""},
                      ExitCase{"script parse error",
                               "{\"t\": 0, \"quit\": true}\n{\"t\": 1, \"key\": \"Enter\", \"down\": true}\n",
                               "--scene loop --seconds 1", 2, "s.jsonl:2: unknown key \"Enter\""},
                      ExitCase{"tap on a name nothing carries", "\n{\"t\": 0.1, \"tap\": \"Nobody\"}\n",
                               "--scene loop --seconds 2", 3, "s.jsonl:2: tap \"Nobody\""}),
    lrtest::byWhat);

TEST_F(RunBinaryTest, VersionPrintsTheProjectVersionAndStops) {
  // The unknown flag would give exit code 2 if it were reached, so a 0 shows that `--version`
  // stops the parsing first.
  const ProgramRun r = run("--version --no-such-flag");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("lanerush 0.", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
}

// A run whose record was lost must not pass for a good one.
TEST_F(RunBinaryTest, AFailedWriteOfAnyOutputFailsTheRunWithThePathAndTheReason) {
  struct Case {
    std::string args;
    std::string out;
    std::string mentions;
  };
  // `/dev/full` opens normally but refuses every write for lack of space, so these cases reach the
  // write errors and not the open errors. For `--summary` the device replaces standard output
  // itself.
  const Case cases[] = {
      {"--events /dev/full", "", "--events: writing /dev/full failed (No space left on device)"},
      {"--trace /dev/full", "", "--trace: writing /dev/full failed (No space left on device)"},
      {"--summary", "/dev/full", "--summary: writing the standard output failed (No space left on device)"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run("--scene loop --seconds 1 --seed 3 " + c.args, LANERUSH_FIXTURE_DIR, c.out);
    EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST_F(RunBinaryTest, AScriptThatIsNotARegularFileIsACommandLineError) {
  // A directory exists and can even be opened on Linux, so a check for mere existence would not
  // catch it.
  fs::create_directories(file("folder"));
  const ProgramRun r = run("--scene loop --seconds 1 --script '" + file("folder").string() + "'");
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

TEST_F(RunBinaryTest, HelpGoesToStdout) {
  const ProgramRun r = run("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("--autopilot"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace run_binary
