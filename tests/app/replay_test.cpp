// Replays: the file format, recording and playing back with the real program, the game's own
// REPLAY of the last run and the best run of each level.
#include "app/replay.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_loop.h"
#include "app/replay_keeper.h"
#include "app/run_figures.h"
#include "engine/services_impl.h"
#include "engine/settings_file.h"
#include "engine/world.h"
#include "platform/replays.h"
#include "platform/ui.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReplayRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("lanerush_replay_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const std::string& name) const { return dir_ / name; }

  int run(const std::string& args, const std::string& out) const {
    const std::string command = std::string("'") + LANERUSH_BINARY + "' --headless " + args + " > '" +
                                file(out).string() + "' 2> '" + file(out + ".err").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Drives `flags` with a profile of its own while recording, replays the recording, and expects
  // the same summary and the same trace from the level's start on.
  void expectSameRun(const std::string& flags) {
    const std::string profile = file("profile.json").string();
    ASSERT_EQ(run(flags + " --profile '" + profile + "' --record '" + file("run.lrreplay").string() +
                      "' --trace '" + file("a.csv").string() + "' --summary",
                  "a.json"),
              0)
        << readFile(file("a.json.err"));
    ASSERT_EQ(run("--replay '" + file("run.lrreplay").string() + "' --trace '" + file("b.csv").string() +
                      "' --summary",
                  "b.json"),
              0)
        << readFile(file("b.json.err"));
    const std::string a = readFile(file("a.json"));
    ASSERT_NE(a.find("\"scene\""), std::string::npos) << a;
    EXPECT_EQ(readFile(file("b.json")), a) << flags;
    const std::string original = readFile(file("a.csv")), replayed = readFile(file("b.csv"));
    const std::size_t header = replayed.find('\n') + 1;
    ASSERT_GT(replayed.size(), header + 1000) << "the replay ran too short";
    const std::size_t levelStart =
        original.find(replayed.substr(header, replayed.find('\n', header) - header));
    ASSERT_NE(levelStart, std::string::npos);
    EXPECT_EQ(replayed.substr(header), original.substr(levelStart)) << flags;
  }

  void writeScript(const std::string& text) const { std::ofstream(file("drive.jsonl")) << text; }

  fs::path dir_;
};

// Holds the accelerator and swerves into traffic, so the run crashes and its results pay.
constexpr const char* kCrashingDrive =
    "{\"t\": 0.2, \"key\": \"UpArrow\", \"down\": true}\n"
    "{\"t\": 6, \"tilt\": 0.4}\n"
    "{\"t\": 7, \"tilt\": -0.3}\n"
    "{\"t\": 8.5, \"tilt\": 0}\n";

class ReplayOnEveryLevel : public ReplayRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReplayOnEveryLevel, ReplayedRunHasTheOriginalsSummaryAndTrace) {
  writeScript(kCrashingDrive);
  expectSameRun(std::string("--scene ") + GetParam() + " --seed 11 --seconds 22 --script '" +
                file("drive.jsonl").string() + "'");
  EXPECT_NE(readFile(file("a.json")).find("\"totalCash\":"), std::string::npos);
  EXPECT_EQ(readFile(file("a.json")).find("\"totalCash\":0,"), std::string::npos)
      << "the drive should crash and pay";
}

INSTANTIATE_TEST_SUITE_P(Levels, ReplayOnEveryLevel,
                         ::testing::Values("highway", "City", "Desert2", "Desert3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// Twenty seeds with the autopilot, across the levels and at 30, 45 and 60 frames a second: the
// replay carries its frame lengths, so it plays at whatever --fps the replaying run is given.
TEST_F(ReplayRunTest, TwentySeedsWithTheAutopilotReplayToTheSameSummary) {
  const char* levels[] = {"highway", "City", "Desert2", "Desert3"};
  const int rates[] = {30, 45, 60};
  for (int seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fs::remove(file("profile.json"));
    const std::string flags = std::string("--scene ") + levels[seed % 4] + " --seed " + std::to_string(seed) +
                              " --autopilot --seconds 12 --fps " + std::to_string(rates[seed % 3]);
    const std::string profile = file("profile.json").string();
    ASSERT_EQ(
        run(flags + " --profile '" + profile + "' --record '" + file("run.lrreplay").string() + "' --summary",
            "a.json"),
        0);
    ASSERT_EQ(run("--fps 60 --replay '" + file("run.lrreplay").string() + "' --summary", "b.json"), 0)
        << readFile(file("b.json.err"));
    EXPECT_EQ(readFile(file("b.json")), readFile(file("a.json")));
  }
}

// A run recorded after the menus and the garage (statics and the profile as the menus left them).
TEST_F(ReplayRunTest, RunStartedFromTheGarageReplaysToTheSameSummary) {
  std::ofstream(file("profile.json")) << "{\"ints\":{\"TotalCoins\":60000},\"texts\":{}}\n";
  const fs::path script = fs::path(LANERUSH_FIXTURE_DIR) / "golden" / "garage-to-highway.jsonl";
  expectSameRun("--seed 7 --seconds 60 --script '" + script.string() + "'");
}

TEST_F(ReplayRunTest, ReplayLeavesTheProfileAndTheBestRunsAlone) {
  writeScript(kCrashingDrive);
  const std::string profile = file("profile.json").string();
  ASSERT_EQ(run("--scene highway --seed 4 --seconds 16 --script '" + file("drive.jsonl").string() +
                    "' --profile '" + profile + "' --record '" + file("run.lrreplay").string() + "'",
                "a.json"),
            0);
  const std::string before = readFile(file("profile.json"));
  const std::string bestBefore = readFile(file("replays/highway.lrreplay"));
  ASSERT_FALSE(bestBefore.empty()) << "a crashed run is kept as the level's best";
  fs::remove(file("replays/highway.lrreplay"));
  // The replaying run is pointed at the same profile; it must not read or write it.
  ASSERT_EQ(
      run("--replay '" + file("run.lrreplay").string() + "' --profile '" + profile + "' --summary", "b.json"),
      0);
  EXPECT_EQ(readFile(file("profile.json")), before);
  EXPECT_FALSE(fs::exists(file("replays/highway.lrreplay")));
}

TEST_F(ReplayRunTest, RecordWithoutARoadRunAndBadReplaysFailClearly) {
  EXPECT_EQ(run("--scene MainMenu --seconds 1 --profile '" + file("p.json").string() + "' --record '" +
                    file("r.lrreplay").string() + "'",
                "menu"),
            1);
  EXPECT_NE(readFile(file("menu.err")).find("no run to record"), std::string::npos);

  std::ofstream(file("bad.lrreplay")) << "{\"format\":\"something-else\"}\n";
  EXPECT_EQ(run("--replay '" + file("bad.lrreplay").string() + "'", "bad"), 2);
  EXPECT_NE(readFile(file("bad.err")).find("bad.lrreplay:1: not a lanerush replay"), std::string::npos)
      << readFile(file("bad.err"));

  EXPECT_EQ(run("--replay '" + file("bad.lrreplay").string() + "' --seed 3", "combined"), 2);
  EXPECT_NE(readFile(file("combined.err")).find("--replay cannot be combined with --seed"),
            std::string::npos);
}

// The window left in the middle of a run pauses it; the replay pauses it at the same frame.
TEST_F(ReplayRunTest, ARunInterruptedByTheWindowReplaysTheSame) {
  std::ofstream(file("drive.jsonl")) << kCrashingDrive;
  Options o;
  o.headless = true;
  o.contentDir = LANERUSH_CONTENT_DIR;
  o.scene = "highway";
  o.profile = file("profile.json");
  o.seed = 12;
  o.script = file("drive.jsonl");
  o.summary = true;
  o.record = file("run.lrreplay");
  std::ostringstream summary;
  {
    GameSession session(o);
    World& w = session.world();
    for (int i = 0; i < 60 * 14; ++i) {
      if (i == 60 * 3) w.desktopApp().setInterrupted(true);
      if (i == 60 * 3 + 20) w.desktopApp().setInterrupted(false);
      session.beforeFrame();
      w.advanceFrame(16667);
    }
    ASSERT_EQ(session.finish(summary), 0);
  }
  ASSERT_EQ(run("--replay '" + file("run.lrreplay").string() + "' --summary", "b.json"), 0)
      << readFile(file("b.json.err"));
  EXPECT_NE(readFile(file("run.lrreplay")).find(" away:1"), std::string::npos);
  EXPECT_EQ(readFile(file("b.json")), summary.str());
}

// Drawn at fewer frames a second than it was recorded at, a replay plays the recorded frames it
// falls behind by without their pictures: it keeps the run's own pace down to the engine's
// catch-up of one frame (about 3 drawn frames a second) and slows down below that, and at every
// rate it plays each recorded frame and ends with the original's summary.
TEST_F(ReplayRunTest, AReplayDrawnAtFewFramesASecondKeepsTheRunsPaceAndSummary) {
  writeScript(kCrashingDrive);
  ASSERT_EQ(run("--scene highway --seed 7 --seconds 9.5 --script '" + file("drive.jsonl").string() +
                    "' --profile '" + file("profile.json").string() + "' --record '" +
                    file("run.lrreplay").string() + "' --summary",
                "a.json"),
            0)
      << readFile(file("a.json.err"));
  const Replay recorded = loadReplayFile(file("run.lrreplay"));
  std::int64_t runMicros = 0;
  for (const ReplayFrame& f : recorded.frames) runMicros += f.micros;
  ASSERT_GT(runMicros, 9000000);
  struct Case {
    int fps;                  // frames drawn a second
    double slowest, fastest;  // recorded seconds played per real second
  };
  for (const Case c : {Case{60, 0.98, 1.02}, Case{16, 0.97, 1.02}, Case{4, 0.95, 1.02}, Case{2, 0.6, 0.8}}) {
    SCOPED_TRACE(std::to_string(c.fps) + " frames drawn a second");
    Options o;
    o.headless = true;
    o.contentDir = LANERUSH_CONTENT_DIR;
    o.replay = file("run.lrreplay");
    o.summary = true;
    std::ostringstream summary;
    std::int64_t drawn = 0, played = 0;
    {
      GameSession session(o);
      World& world = session.world();
      world.renderHook = [&drawn](World&) { ++drawn; };
      const std::int64_t micros = 1000000 / c.fps;
      for (;;) {
        session.beforeFrame();
        if (world.quitRequested()) break;
        world.advanceFrame(micros);
        session.afterFrame();
      }
      played = world.frameCount() - recorded.clock.frameCount;
      ASSERT_EQ(session.finish(summary), 0);
      const double pace = static_cast<double>(runMicros) / static_cast<double>(drawn * micros);
      EXPECT_GE(pace, c.slowest) << drawn << " frames drawn";
      EXPECT_LE(pace, c.fastest) << drawn << " frames drawn";
    }
    EXPECT_EQ(played, static_cast<std::int64_t>(recorded.frames.size())) << "every recorded frame is played";
    EXPECT_EQ(summary.str(), readFile(file("a.json")));
  }
}

// ---- the file format ----

Replay sampleReplay() {
  Replay r;
  r.scene = "City";
  r.car = 3;
  r.random = {1, 0xffffffffffffffffull, 0x0123456789abcdefull, 42};
  r.clock = {123456, 234567, 6667, 1, 77, 12};
  r.input.current.keys[static_cast<std::size_t>(Key::UpArrow)] = true;
  r.input.current.acceleration = {0.125f, -0.98f, 0.1f};
  r.input.current.insetLeft = 7;
  r.input.buttons = {{"Race", true}};
  r.input.buttonsFrameStart = {{"Race", false}};
  r.input.firstFrame = false;
  r.ints = {{"car3Speed", 31}, {"TotalCoins", 900}};
  r.texts = {{"Car3Color", "Muscle_Red"}};
  r.ended = true;
  r.finalScore = 1234.5f;
  r.distance = 1.25;
  ReplayFrame f;
  f.raw = r.input.current;
  f.buttons = r.input.buttons;
  for (int i = 0; i < 5; ++i) {
    f.micros = 16667;
    r.frames.push_back(f);  // unchanged frames fold into one line
  }
  f.raw.acceleration.x = 0.1f;  // not a short decimal: must come back as the same float
  f.raw.keys[static_cast<std::size_t>(Key::UpArrow)] = false;
  f.raw.mouseButtons[0] = true;
  f.raw.mousePosition = {100.5f, 900};
  f.raw.touches = {Touch{2, {10, 20}, {1.5f, -2}, TouchPhase::Moved},
                   Touch{5, {30, 40}, {}, TouchPhase::Began}};
  f.raw.motionSensor = false;  // the phone's sensor stopped answering
  f.raw.insetTop = 59;         // and the page reported its notch
  f.raw.insetBottom = 34;
  f.buttons = {{"Race", false}, {"a button", true}};
  f.micros = 33333;
  f.interrupted = true;  // the window left
  f.interruptions = 1;
  r.frames.push_back(f);
  f.raw.touches.clear();
  f.buttons.erase("a button");
  f.micros = 0;
  r.frames.push_back(f);
  return r;
}

// Every field of a frame that the game reads, compared exactly.
void expectSameFrames(const std::vector<ReplayFrame>& back, const std::vector<ReplayFrame>& sent) {
  ASSERT_EQ(back.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    const ReplayFrame &b = back[i], &f = sent[i];
    EXPECT_EQ(b.micros, f.micros);
    EXPECT_EQ(b.raw.keys, f.raw.keys);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b.raw.mouseButtons[k], f.raw.mouseButtons[k]);
    EXPECT_EQ(b.raw.mousePosition.x, f.raw.mousePosition.x);
    EXPECT_EQ(b.raw.mousePosition.y, f.raw.mousePosition.y);
    ASSERT_EQ(b.raw.touches.size(), f.raw.touches.size());
    for (std::size_t t = 0; t < f.raw.touches.size(); ++t) {
      EXPECT_EQ(b.raw.touches[t].fingerId, f.raw.touches[t].fingerId);
      EXPECT_EQ(b.raw.touches[t].phase, f.raw.touches[t].phase);
      EXPECT_EQ(b.raw.touches[t].position.x, f.raw.touches[t].position.x);
      EXPECT_EQ(b.raw.touches[t].position.y, f.raw.touches[t].position.y);
      EXPECT_EQ(b.raw.touches[t].deltaPosition.x, f.raw.touches[t].deltaPosition.x);
      EXPECT_EQ(b.raw.touches[t].deltaPosition.y, f.raw.touches[t].deltaPosition.y);
    }
    EXPECT_EQ(b.raw.acceleration.x, f.raw.acceleration.x);
    EXPECT_EQ(b.raw.acceleration.y, f.raw.acceleration.y);
    EXPECT_EQ(b.raw.acceleration.z, f.raw.acceleration.z);
    EXPECT_EQ(b.raw.phoneOrTablet, f.raw.phoneOrTablet);
    EXPECT_EQ(b.raw.motionSensor, f.raw.motionSensor);
    EXPECT_EQ(b.raw.screenWidth, f.raw.screenWidth);
    EXPECT_EQ(b.raw.screenHeight, f.raw.screenHeight);
    EXPECT_EQ(b.raw.insetTop, f.raw.insetTop);
    EXPECT_EQ(b.raw.insetRight, f.raw.insetRight);
    EXPECT_EQ(b.raw.insetBottom, f.raw.insetBottom);
    EXPECT_EQ(b.raw.insetLeft, f.raw.insetLeft);
    EXPECT_EQ(b.buttons, f.buttons);
    EXPECT_EQ(b.interrupted, f.interrupted);
    EXPECT_EQ(b.interruptions, f.interruptions);
  }
}

TEST(ReplayFormat, WrittenReplayReadsBackToTheSameRunAndFoldsUnchangedFrames) {
  const Replay r = sampleReplay();
  const std::string text = writeReplay(r);
  const Replay back = parseReplay(text, "sample");
  EXPECT_EQ(writeReplay(back), text);
  expectSameFrames(back.frames, r.frames);
  EXPECT_EQ(back.input.current.insetLeft, 7);
  EXPECT_EQ(back.random, r.random);
  EXPECT_EQ(back.clock.accumulatorMicros, 6667);
  EXPECT_EQ(back.input.buttonsFrameStart, r.input.buttonsFrameStart);
  EXPECT_EQ(back.texts, r.texts);
  EXPECT_EQ(back.frames[5].raw.touches[0].deltaPosition.x, 1.5f);
  EXPECT_EQ(back.frames[5].raw.touches[1].phase, TouchPhase::Began);
  EXPECT_TRUE(back.frames[5].interrupted);
  EXPECT_EQ(back.frames[6].interruptions, 1u);
  EXPECT_FALSE(back.frames[4].interrupted);
  // Header, one folded line for the five equal frames, and the two changed frames.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
  EXPECT_NE(text.find("\n16667*5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("b+a%20button"), std::string::npos) << text;
}

TEST(ReplayFormat, BrokenFilesNameTheLineAndTheFault) {
  const std::string good = writeReplay(sampleReplay());
  const std::string header = good.substr(0, good.find('\n') + 1);
  auto withHeader = [&](const std::string& from, const std::string& to) {
    std::string h = header;
    h.replace(h.find(from), from.size(), to);
    return h;
  };
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "r:1: empty file"},
      {"not json\n", "r:1: bad header"},
      {withHeader("\"version\":1", "\"version\":9"), "r:1: replay version 9 is not supported"},
      {withHeader("\"scene\":\"City\"", "\"scene\":\"MainMenu\""),
       "r:1: scene \"MainMenu\" is not a road level"},
      {withHeader("\"accumulatorMicros\":6667", "\"accumulatorMicros\":20000"),
       "r:1: \"clock\" holds a value out of range"},
      {header + "16667 +Jump\n", "r:2: unknown input change \"+Jump\""},
      {header + "-5\n", "r:2: frame length \"-5\""},
      {header + "16667*3 +UpArrow\n", "r:2: a repeated frame line carries no changes"},
      {header + "16667*9\n", "r:2: more frames than the header's 7"},
      {header + "16667 ax:1.5e\n", "r:2: unknown input change \"ax:1.5e\""},
      {header + "16667 t:1,9,0,0,0,0\n", "r:2: unknown input change"},
      {header + "16667*5\n", "r:2: the file ends after 5 of the header's 7 frames"},
      {header + "16667 safe:1,2,3\n", "r:2: unknown input change \"safe:1,2,3\""},
      {header + "16667 safe:0,-4,0,0\n", "r:2: unknown input change"},
      {header + "16667 sensor:2\n", "r:2: unknown input change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseReplay(c.text, "r");
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ReplayFormat, ARecordingReadsBackFrameForFrameAndUpToACut) {
  const Replay sample = sampleReplay();
  ReplayRecording recording(sample);
  recording.add(sample.frames[0]);
  recording.add(sample.frames[1]);
  const ReplayRecording::Cut early = recording.end();
  for (std::size_t i = 2; i < sample.frames.size(); ++i) recording.add(sample.frames[i]);
  const Replay whole = recording.replay();
  expectSameFrames(whole.frames, sample.frames);
  EXPECT_EQ(whole.scene, sample.scene);
  EXPECT_EQ(whole.random, sample.random);
  EXPECT_EQ(whole.ints, sample.ints);
  EXPECT_EQ(writeReplay(whole), writeReplay(sample)) << "written as the frames themselves are";
  const Replay cut = recording.replay(early);
  expectSameFrames(cut.frames, {sample.frames[0], sample.frames[1]});

  // A long run of frames that change nothing costs a few bytes each: the length of the frame.
  ReplayRecording quiet(sample);
  for (int i = 0; i < 10'000; ++i) quiet.add(sample.frames[0]);
  EXPECT_EQ(quiet.frames(), 10'000u);
  EXPECT_EQ(quiet.end().bytes, 10'000u * std::string("16667\n").size());
  EXPECT_EQ(quiet.replay().frames.size(), 10'000u);
}

// ---- the game's REPLAY and best runs ----

class InGameReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("lanerush_ingame_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "drive.jsonl") << kCrashingDrive;
    options_.headless = true;
    options_.contentDir = LANERUSH_CONTENT_DIR;
    options_.scene = "highway";
    options_.profile = dir_ / "profile.json";
    options_.seed = 5;
    options_.script = dir_ / "drive.jsonl";
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void frame(GameSession& s) {
    s.beforeFrame();
    s.world().advanceFrame(16667);
  }

  fs::path dir_;
  Options options_;
};

TEST_F(InGameReplayTest, ReplayOfTheLastRunDrivesTheSameRunAndPaysNothing) {
  GameSession session(options_);
  World& world = session.world();
  std::vector<RunFigures> original;
  int adsInTheRun = 0;
  world.eventLog().listeners.push_back([&](std::string_view type, std::string_view) {
    if (type == "ad" && !world.replays().isPlaying()) ++adsInTheRun;
  });
  // Drive until the crash and a little beyond, noting the figures of every frame.
  int framesAfterCrash = -1;
  for (int i = 0; i < 60 * 40 && framesAfterCrash < 200; ++i) {
    frame(session);
    original.push_back(readRunFigures());
    if (framesAfterCrash >= 0 || original.back().hasCrashed) ++framesAfterCrash;
  }
  ASSERT_GE(framesAfterCrash, 0) << "the drive should crash";
  const int coins = world.store().getInt("TotalCoins", 0);
  ASSERT_GT(coins, 0);
  const std::string profileBefore = readFile(options_.profile);

  Replays& replays = world.replays();
  ASSERT_TRUE(replays.hasLastRun());
  int adsDuringReplay = 0;
  world.eventLog().listeners.push_back([&](std::string_view type, std::string_view) {
    if (type == "ad" && world.replays().isPlaying()) ++adsDuringReplay;
  });
  ASSERT_GT(adsInTheRun, 0) << "the run's own crash asks for an ad";
  replays.playLastRun();  // the level loads again at the start of the next frame
  std::size_t k = 0;
  std::vector<RunFigures> replayed;
  std::string profileAtTheEnd;
  for (int i = 0; i < 60 * 40; ++i) {
    frame(session);
    if (!world.replays().isPlaying()) break;
    replayed.push_back(readRunFigures());
    profileAtTheEnd = readFile(options_.profile);
  }
  EXPECT_FALSE(world.replays().isPlaying());
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
  ASSERT_GT(replayed.size(), 100u);
  // The replay is the first frames of the run again, figure for figure.
  for (k = 0; k + 1 < replayed.size() && k < original.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(replayed[k].position.z, original[k].position.z);
    EXPECT_EQ(replayed[k].finalScore, original[k].finalScore);
    EXPECT_EQ(replayed[k].hasCrashed, original[k].hasCrashed);
    if (HasFailure()) break;
  }
  EXPECT_TRUE(replayed[replayed.size() - 2].hasCrashed) << "the replay shows the crash";
  EXPECT_EQ(world.store().getInt("TotalCoins", 0), coins) << "a replay pays nothing";
  EXPECT_EQ(profileAtTheEnd, profileBefore) << "a replay writes nothing";
  EXPECT_EQ(adsDuringReplay, 0) << "a replayed crash shows no ad";
}

// The results screen's REPLAY button plays the run; on the replay's own results it is hidden.
TEST_F(InGameReplayTest, ResultsReplayButtonPlaysTheRunAndHidesDuringIt) {
  GameSession session(options_);
  World& world = session.world();
  GameObject* button = nullptr;
  for (int i = 0; i < 60 * 30 && !button; ++i) {
    frame(session);
    button = world.find("VornReplayButton");
    if (!button) button = world.find("EndReplayButton");
  }
  ASSERT_NE(button, nullptr) << "the results screen shows a REPLAY button";
  for (int i = 0; i < 60 * 3; ++i) frame(session);  // the count-up runs; the run is then whole
  EXPECT_GT(button->transform().localScale().x, 0);
  const std::string name = button->name();
  button->getComponent<UIButton>()->click();
  frame(session);
  EXPECT_TRUE(world.replays().isPlaying());
  // The replay reaches its own results (the crash, then the panel), where no REPLAY is offered.
  int afterCrash = -1;
  for (int i = 0; i < 60 * 30 && afterCrash < 60 && world.replays().isPlaying(); ++i) {
    frame(session);
    if (afterCrash >= 0 || readRunFigures().hasCrashed) ++afterCrash;
  }
  ASSERT_GE(afterCrash, 60) << "the replay reaches its crash";
  EXPECT_TRUE(world.replays().isPlaying());
  EXPECT_EQ(world.find(name), nullptr) << "no replay of a replay";
}

TEST_F(InGameReplayTest, BestRunIsKeptOnlyWhenItScoresHigherAndCanBeWatched) {
  const fs::path best = dir_ / "replays" / "highway.lrreplay";
  auto drive = [&](const std::string& script, std::uint64_t seed) {
    std::ofstream(dir_ / "drive.jsonl") << script;
    options_.seed = seed;
    options_.seconds = 16;
    GameSession session(options_);
    session.runHeadless();
    std::ostringstream out;
    session.finish(out);
  };
  drive(kCrashingDrive, 5);
  ASSERT_TRUE(fs::exists(best));
  const Replay first = loadReplayFile(best);
  EXPECT_TRUE(first.ended);
  EXPECT_GT(first.finalScore, 0);

  // Swerving at once crashes sooner with a lower score: the kept run stays.
  drive("{\"t\": 0.2, \"key\": \"UpArrow\", \"down\": true}\n{\"t\": 1, \"tilt\": 0.6}\n", 5);
  EXPECT_EQ(loadReplayFile(best).finalScore, first.finalScore);

  // Watching it from the menus plays it and returns to the main menu.
  options_.scene = "MainMenu";
  options_.script.clear();
  options_.seconds.reset();
  GameSession session(options_);
  World& world = session.world();
  ASSERT_TRUE(world.replays().hasBestRun("highway"));
  EXPECT_FALSE(world.replays().hasBestRun("City"));
  EXPECT_FALSE(world.replays().hasBestRun("../profile"));
  world.replays().playBestRun("highway");
  frame(session);
  frame(session);
  EXPECT_EQ(world.activeSceneName(), "highway");
  EXPECT_TRUE(world.replays().isPlaying());
  EXPECT_TRUE(world.presentation().replayBadge);
  for (int i = 0; i < 60 * 30 && world.replays().isPlaying(); ++i) frame(session);
  EXPECT_FALSE(world.replays().isPlaying());
  frame(session);
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
  EXPECT_FALSE(world.presentation().replayBadge);
}

}  // namespace
}  // namespace lr
