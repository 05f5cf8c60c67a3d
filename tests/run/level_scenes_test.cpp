// The four road levels as shipped: each loads, drives for a few seconds without a warning or an
// error in the log, and holds the data the run relies on.
#include <algorithm>

#include "engine/services_impl.h"
#include "platform/input.h"
#include "run/end_score_displayer.h"
#include "run/vorn_game_end_score_displayer.h"
#include "run_fixture.h"

namespace {

// What is expected of one shipped level. The limits frame its lanes, and the flag says which of
// the two results displayers its panel carries.
struct LevelCase {
  const char* scene;
  float left, right;
  bool uiTextResults;  // results as UI texts (otherwise 3D labels)
};

class RoadLevel : public ::testing::TestWithParam<LevelCase> {
 protected:
  // The order matters: component types are registered and leftovers in static state and event
  // handlers are cleared before a world exists. The seed is fixed, so each run of a level draws
  // the same random numbers.
  void SetUp() override {
    lr::registerGameComponents(lr::ComponentRegistry::global());
    lrtest::resetRunStatics();
    lr::CarController::gameEnded.clear();
    lr::WorldConfig cfg;
    cfg.contentDir = LANERUSH_CONTENT_DIR;
    cfg.echoLog = false;
    cfg.seed = 7;
    world = std::make_unique<lr::World>(std::move(cfg));
    // The paint the first launch of the game stores for the first car.
    world->store().setString("Car0Color", "Classic_Orange");
  }
  // The world is destroyed first, so anything its objects still do with the event on the way out
  // happens before the handlers are cleared.
  void TearDown() override {
    world.reset();
    lr::CarController::gameEnded.clear();
  }
  // Goes through all objects of the world, including hidden ones that find() leaves out. It
  // returns the first match, or null if there is none.
  lr::GameObject* findInactive(const std::string& name) {
    for (const auto& o : world->objects())
      if (o->name() == name) return o.get();
    return nullptr;
  }
  // Collects the log lines that do not begin with "info", so that a failed check prints the
  // warnings and errors themselves and not just their number.
  std::string logLines() const {
    std::string all;
    for (const std::string& line : world->engineLog().lines())
      if (line.rfind("info", 0) != 0) all += line + "\n";
    return all;
  }
  std::unique_ptr<lr::World> world;
};

TEST_P(RoadLevel, LoadsAndDrivesWithoutWarnings) {
  const LevelCase c = GetParam();
  world->startScene(c.scene);
  world->advanceSeconds(0.5, 60);
  // The key is set in the raw input state and not released, so the car accelerates through all of
  // the following six seconds.
  world->inputState().raw().keys[static_cast<std::size_t>(lr::Key::UpArrow)] = true;
  world->advanceSeconds(6, 60);
  EXPECT_EQ(world->engineLog().warningCount(), 0) << logLines();
  EXPECT_EQ(world->engineLog().errorCount(), 0) << logLines();
  EXPECT_GT(lr::CarController::actualSpeed, 2) << "the car drives";
  EXPECT_GT(lr::GamePlayController::distTraveled, 0.01);
  EXPECT_GE(world->findAllWithTag("trafficCar").size(), 1u);
}

TEST_P(RoadLevel, HoldsFourLanesInsideItsLimitsAndTheWholeLineUp) {
  const LevelCase c = GetParam();
  world->startScene(c.scene);
  auto* gpc = world->find("GameController")->getComponent<lr::GamePlayController>();
  ASSERT_NE(gpc, nullptr);
  ASSERT_EQ(gpc->Lanes.size(), 4u);
  // The lanes must be in rising order and lie strictly inside the limits, since a lane on a limit
  // would put traffic at the very edge of the road.
  EXPECT_TRUE(std::is_sorted(gpc->Lanes.begin(), gpc->Lanes.end()));
  for (float lane : gpc->Lanes) {
    EXPECT_GT(lane, c.left);
    EXPECT_LT(lane, c.right);
  }
  EXPECT_EQ(gpc->playerCars.size(), 6u);
  // A reference in the list can be empty even when the list has the right length, so each one is
  // checked as well.
  for (const lr::ObjectRef& car : gpc->playerCars) EXPECT_TRUE(car);
  EXPECT_GE(gpc->trafficCars.size(), 8u);
  ASSERT_TRUE(gpc->gameEndMenu);
  // A panel carries exactly one of the two displayers. These two lines fail both when it has
  // neither and when it has both.
  EXPECT_EQ(gpc->gameEndMenu->getComponent<lr::VornGameEndScoreDisplayer>() != nullptr, c.uiTextResults);
  EXPECT_EQ(gpc->gameEndMenu->getComponent<lr::EndScoreDisplayer>() != nullptr, !c.uiTextResults);
  EXPECT_FALSE(gpc->gameEndMenu->activeSelf()) << "the results wait for the run end";
  for (const char* name : {"VornHighSpeedUi", "VornComboUi", "VornComboText", "RaceBtnImg", "BrakeBtnImg",
                           "VornPauseMenu", "VornPauseAbleUI"})
    EXPECT_NE(world->find(name), nullptr) << name;
  if (c.uiTextResults) {
    // The results panel is still hidden at this point, so its children need the search that
    // includes inactive objects.
    for (const char* name : {"VornGameFisnishRestart", "VornGameFisnishMainMenu", "VornFinalCash",
                             "VornFinalScore", "VornMoneyEarned", "VornFinalCheckPointsMoney"})
      EXPECT_NE(findInactive(name), nullptr) << name;
  }
}

TEST_P(RoadLevel, ACrashShowsTheResultsAndPaysTheRun) {
  const LevelCase c = GetParam();
  world->startScene(c.scene);
  world->advanceSeconds(1, 60);
  // A crash is built by hand: the flags and the checkpoint cash are in place before the event is
  // raised, so that the handlers find the state of a finished run.
  lr::GamePlayController::isGameEnded = true;
  lr::CarController::hasCrashed = true;
  lr::GamePlayController::checkpointsCash = 120;
  lr::CarController::gameEnded.raise();
  world->advanceSeconds(4, 60);
  // The store holds no coins beforehand, so the balance must equal the total of this one run. The
  // total may exceed 120, because the second of driving can earn distance cash too.
  EXPECT_EQ(world->store().getInt("TotalCoins", 0), lr::GamePlayController::totalCash);
  EXPECT_GE(lr::GamePlayController::totalCash, 120);
  EXPECT_EQ(world->engineLog().warningCount(), 0) << logLines();
  EXPECT_EQ(world->engineLog().errorCount(), 0) << logLines();
}

INSTANTIATE_TEST_SUITE_P(Levels, RoadLevel,
                         ::testing::Values(LevelCase{"highway", 268.328f, 274.563f, true},
                                           LevelCase{"City", -89.683f, -82.957f, false},
                                           LevelCase{"Desert2", -2.9f, 3.1f, false},
                                           LevelCase{"Desert3", -3, 3.25f, true}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
