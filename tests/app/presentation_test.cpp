// What the front end is asked to draw and play on top of the game: the crash moment, the music
// and its ducking under the results, each a new event of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_loop.h"
#include "app/presentation_director.h"
#include "app/run_figures.h"
#include "engine/services_impl.h"
#include "engine/world.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

TEST(PresentationTest, CrashMomentShakesBrieflyAndMusicDucksUnderTheCountUp) {
  const fs::path dir = fs::path(::testing::TempDir()) / "lanerush_presentation";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "drive.jsonl")
      << "{\"t\": 0.2, \"key\": \"UpArrow\", \"down\": true}\n"
         "{\"t\": 6, \"tilt\": 0.4}\n{\"t\": 7, \"tilt\": -0.3}\n{\"t\": 8.5, \"tilt\": 0}\n";
  Options options;
  options.headless = true;
  options.contentDir = LANERUSH_CONTENT_DIR;
  options.scene = "highway";
  options.profile = dir / "profile.json";
  options.seed = 9;
  options.script = dir / "drive.jsonl";
  GameSession session(options);
  World& world = session.world();
  std::vector<std::pair<std::string, double>> added;
  world.eventLog().listeners.push_back([&](std::string_view type, std::string_view name) {
    if (type == "music" || type == "effect")
      added.emplace_back(std::string(type) + ":" + std::string(name), world.unscaledTime());
  });

  double crashAt = -1, lastShake = -1;
  float largestShake = 0;
  for (int i = 0; i < 60 * 25; ++i) {
    session.beforeFrame();
    world.advanceFrame(16667);
    const Presentation& p = world.presentation();
    if (crashAt < 0 && readRunFigures().hasCrashed) crashAt = world.unscaledTime();
    const float shake = std::fabs(p.shake.x) + std::fabs(p.shake.y);
    largestShake = std::max(largestShake, shake);
    if (shake > 0) lastShake = world.unscaledTime();
    if (crashAt < 0) {
      EXPECT_EQ(shake, 0) << "no shake before the crash";
    }
  }
  ASSERT_GT(crashAt, 0) << "the drive should crash";
  EXPECT_GT(largestShake, 0.05f);
  EXPECT_LT(lastShake - crashAt, kCrashShakeSeconds + 0.05);
  EXPECT_EQ(world.presentation().music, "roadMusic");
  EXPECT_EQ(world.presentation().musicGain, 1.0f) << "back up after the count-up";

  std::vector<std::string> names;
  for (const auto& [name, t] : added) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"music:roadMusic", "effect:crashMoment", "music:duck",
                                             "music:unduck"}));
  ASSERT_EQ(added.size(), 4u);
  EXPECT_NEAR(added[1].second, crashAt, 0.05);
  EXPECT_NEAR(added[3].second - added[2].second, kCountUpSeconds, 0.05);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lr
