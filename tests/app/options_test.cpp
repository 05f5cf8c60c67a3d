#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/case_names.h"

namespace lr {
namespace {

const std::filesystem::path kFixtures = LANERUSH_FIXTURE_DIR;

// Splits at whitespace and knows no quoting, so "--fps 30" gives two words and a path with a space
// in it would fall apart. Fixture and temporary folder paths therefore must not contain spaces in
// the tests that append them. The program name is not part of the list.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(OptionsTest, DefaultsWithoutFlags) {
  std::string error;
  auto o = parseOptions({}, kFixtures, error);
  ASSERT_TRUE(o) << error;
  EXPECT_FALSE(o->headless);
  EXPECT_EQ(o->fps, 60);
  EXPECT_FALSE(o->seconds);
  EXPECT_FALSE(o->frames);
  EXPECT_FALSE(o->seed);
  EXPECT_TRUE(o->scene.empty());
  EXPECT_EQ(o->contentDir, kFixtures);
  EXPECT_TRUE(o->quality.empty()) << "no --quality: the player's graphics setting decides";
  EXPECT_TRUE(o->advise.empty()) << "no --advise: the built-in driver advises nothing";
  o = parseOptions(words("--advise touch"), kFixtures, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->advise, "touch");
  EXPECT_FALSE(o->autopilot);
}

TEST(OptionsTest, ReadsEveryFlag) {
  std::string error;
  const std::string fixtures = kFixtures.string();
  auto o =
      parseOptions(words("--headless --fps 30 --seconds 2.5 --frames 90 --scene loop --profile /tmp/p.json "
                         "--seed 42 --script s.jsonl --autopilot --trace t.csv --events e.jsonl "
                         "--ads fill=none,video=skipped --summary --capture a.png@1.5 --capture=b.png@3 "
                         "--capture paused.png@4r --size 390x844 --safe-area 59,0,34,0 "
                         "--developer --quality low --content " +
                         fixtures),
                   "/nonexistent", error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->fps, 30);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_EQ(*o->frames, 90);
  EXPECT_EQ(o->scene, "loop");
  EXPECT_EQ(o->profile, "/tmp/p.json");
  EXPECT_EQ(*o->seed, 42u);
  EXPECT_EQ(o->script, "s.jsonl");
  EXPECT_TRUE(o->autopilot);
  EXPECT_EQ(o->trace, "t.csv");
  EXPECT_EQ(o->events, "e.jsonl");
  EXPECT_EQ(o->ads, "fill=none,video=skipped");
  EXPECT_TRUE(o->summary);
  ASSERT_EQ(o->captures.size(), 3u);
  EXPECT_EQ(o->captures[0].file, "a.png");
  EXPECT_DOUBLE_EQ(o->captures[0].seconds, 1.5);
  EXPECT_FALSE(o->captures[0].realTime);
  EXPECT_EQ(o->captures[1].file, "b.png");
  EXPECT_EQ(o->captures[2].file, "paused.png");
  EXPECT_DOUBLE_EQ(o->captures[2].seconds, 4);
  EXPECT_TRUE(o->captures[2].realTime);
  EXPECT_EQ(o->width, 390);
  EXPECT_EQ(o->height, 844);
  EXPECT_EQ(o->safeArea.top, 59);
  EXPECT_EQ(o->safeArea.right, 0);
  EXPECT_EQ(o->safeArea.bottom, 34);
  EXPECT_EQ(o->safeArea.left, 0);
  EXPECT_TRUE(o->developer);
  EXPECT_EQ(o->quality, "low");
  EXPECT_EQ(o->contentDir, kFixtures);  // --content after --scene still decides where the scene is looked up
}

TEST(OptionsTest, HelpStopsReading) {
  std::string error;
  // The second word would be refused if it were read, so success proves that parsing ends at
  // --help.
  auto o = parseOptions(words("--help --no-such-flag"), kFixtures, error);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->help);
}

TEST(OptionsTest, UsageListsEveryFlagOnItsOwnLine) {
  const std::string usage = usageText();
  for (const char* flag :
       {"--headless", "--fps",       "--seconds",   "--frames",    "--scene",   "--profile",
        "--seed",     "--script",    "--autopilot", "--advise",    "--trace",   "--events",
        "--ads",      "--summary",   "--capture",   "--developer", "--content", "--quality",
        "--size",     "--safe-area", "--clock",     "--help",      "--version"})
    EXPECT_NE(usage.find(std::string("\n  ") + flag + " "), std::string::npos) << flag;
}

struct BadCase {
  const char* args;
  const char* mentions;  // the message names the flag and the value
};

class BadOptionsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptionsTest, RefusedWithAMessageNamingFlagAndValue) {
  std::string error;
  auto o = parseOptions(words(GetParam().args), kFixtures, error);
  EXPECT_FALSE(o);
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << "message: " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadOptionsTest,
    ::testing::Values(
        BadCase{"--fast", "\"--fast\""}, BadCase{"-h", "\"-h\""}, BadCase{"headless", "\"headless\""},
        BadCase{"--fps", "--fps needs a value"}, BadCase{"--fps abc", "--fps \"abc\""},
        BadCase{"--fps 0", "--fps \"0\""}, BadCase{"--fps 30x", "--fps \"30x\""},
        BadCase{"--fps 1001", "--fps \"1001\""}, BadCase{"--seconds -1", "--seconds \"-1\""},
        BadCase{"--seconds nan", "--seconds \"nan\""}, BadCase{"--seconds inf", "--seconds \"inf\""},
        BadCase{"--frames 1.5", "--frames \"1.5\""}, BadCase{"--seed -3", "--seed \"-3\""},
        BadCase{"--seed 99999999999999999999999", "--seed \"99999999999999999999999\""},
        BadCase{"--scene NoSuchScene", "--scene \"NoSuchScene\""},
        BadCase{"--scene ../scenes/loop", "--scene \"../scenes/loop\""},
        BadCase{"--ads fill=sometimes", "--ads \"fill=sometimes\""},
        BadCase{"--ads colour=red", "--ads \"colour=red\""},
        BadCase{"--capture shot.png", "--capture \"shot.png\""},
        BadCase{"--capture shot.png@soon", "--capture \"shot.png@soon\""},
        BadCase{"--capture @2", "--capture \"@2\""},
        BadCase{"--capture shot.png@r", "--capture \"shot.png@r\""},
        BadCase{"--capture shot.png@2rr", "--capture \"shot.png@2rr\""},
        BadCase{"--size 390", "--size \"390\""}, BadCase{"--size 390x", "--size \"390x\""},
        BadCase{"--size 390X844", "--size \"390X844\""}, BadCase{"--size 0x844", "--size \"0x844\""},
        BadCase{"--size -390x844", "--size \"-390x844\""},
        BadCase{"--size 390x99999", "--size \"390x99999\""},
        BadCase{"--safe-area 59,0,34", "--safe-area \"59,0,34\""},
        BadCase{"--safe-area 59,0,34,0,1", "--safe-area \"59,0,34,0,1\""},
        BadCase{"--safe-area 59,-1,34,0", "--safe-area \"59,-1,34,0\""},
        BadCase{"--safe-area 59,,34,0", "--safe-area \"59,,34,0\""},
        BadCase{"--size 390x844 --safe-area 500,0,400,0", "leaves no safe area on a 390x844 screen"},
        BadCase{"--content /no/such/folder", "--content \"/no/such/folder\""},
        BadCase{"--headless=yes", "--headless takes no value"},
        BadCase{"--quality ultra", "--quality \"ultra\": expected high, medium, low or auto"},
        BadCase{"--quality High", "--quality \"High\""},
        BadCase{"--advise tilt", "--advise \"tilt\": expected touch"},
        BadCase{"--clock fast", "--clock \"fast\": expected stepped"},
        BadCase{"--clock", "--clock needs a value"},
        BadCase{"--clock stepped", "--clock stepped: only the browser page's tests step the frames"},
        BadCase{"--advise touch --autopilot", "--advise cannot be combined with --autopilot"},
        BadCase{"--replay r.lrreplay --advise touch", "--replay cannot be combined with --advise"},
        BadCase{"--fps 30 --fps 60", "--fps is given more than once"}),
    [](const auto& info) { return lrtest::caseName(info.param.args); });

TEST(OptionsTest, UnknownSceneMessageListsTheBuildScenes) {
  std::string error;
  EXPECT_FALSE(parseOptions(words("--scene Nowhere"), kFixtures, error));
  // The argument was "Nowhere", so this name can reach the message only from the list of known
  // scenes.
  EXPECT_NE(error.find("MainMenu"), std::string::npos) << error;
}

TEST(OptionsTest, SceneIsLookedUpInTheContentFolder) {
  std::string error;
  // "loop" exists among the fixtures but not in the game's own content folder.
  EXPECT_TRUE(parseOptions(words("--scene loop"), kFixtures, error)) << error;
  const auto empty = std::filesystem::path(::testing::TempDir()) / "lanerush_options_no_scenes";
  // The folder has to exist, because a missing one is refused as a bad --content and the message
  // would not blame --scene.
  std::filesystem::create_directories(empty);
  EXPECT_FALSE(parseOptions(words("--scene loop --content " + empty.string()), kFixtures, error));
  EXPECT_NE(error.find("--scene \"loop\""), std::string::npos) << error;
}

}  // namespace
}  // namespace lr
