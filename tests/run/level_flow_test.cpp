// The level-flow commands bound to the results and pause-menu buttons.
#include "controls/ui_control.h"
#include "run/vorn_game_play_controller.h"
#include "run_fixture.h"
#include "tests/support/case_names.h"

using lrtest::RunWorld;

namespace {

// One command, called by name with a text argument as a button binding would do it.
// RestartThisLevel takes none, so its argument is empty.
struct FlowCase {
  const char* method;
  const char* argument;
  const char* scene;  // expected after the command; the clock runs again at normal speed
};

class LevelFlow : public RunWorld, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(LevelFlow, CommandsFromThePauseMenuLoadTheSceneUnpaused) {
  const FlowCase c = GetParam();
  start();
  lr::GameObject* before = world->find("GameController");
  // The clock is stopped as it is under the pause menu. A scene loaded with time scale 0 would
  // stand still.
  world->setTimeScale(0);
  ASSERT_TRUE(before->getComponent<lr::VornGamePlayController>()->callMethod(c.method, c.argument));
  // Checked before another frame runs, so the command itself must restore the clock and cannot
  // leave that to the new scene.
  EXPECT_EQ(world->timeScale(), 1);
  frames(2);
  EXPECT_EQ(world->activeSceneName(), c.scene);
  // The controller is looked up again, because the pointer taken before the load belongs to the
  // old scene's object.
  lr::GameObject* after = world->find("GameController");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(lr::GamePlayController::isGameEnded, false);
  EXPECT_EQ(traffic().size(), 9u) << "fresh traffic";
}

// The last row loads the level that is already active, which must still give a complete new run.
INSTANTIATE_TEST_SUITE_P(Commands, LevelFlow,
                         ::testing::Values(FlowCase{"RestartThisLevel", "", "highway"},
                                           FlowCase{"LoadLevel", "City", "City"},
                                           FlowCase{"LoadLevel", "highway", "highway"}),
                         [](const auto& info) {
                           return lrtest::caseName(info.param.method, info.param.argument);
                         });

TEST_F(RunWorld, RestartAfterTheResultsStartsAFreshRunWithThePaidBalance) {
  world->store().setInt("TotalCoins", 100);
  start();
  lr::GamePlayController::checkpointsCash = 200;
  crash();
  world->advanceSeconds(1, 50);
  world->find("GameController")->getComponent<lr::VornGamePlayController>()->RestartThisLevel();
  frames(2);
  EXPECT_FALSE(lr::GamePlayController::isGameEnded);
  EXPECT_EQ(lr::GamePlayController::totalCash, 0);
  // The stored balance outlives the restart while the run's own total goes back to 0: 100 coins
  // plus 200 of checkpoint cash make 300, paid once.
  EXPECT_EQ(world->store().getInt("TotalCoins"), 300);
  EXPECT_FALSE(world->find("VornGameEndPanel"));
}

TEST_F(RunWorld, ResumeCallResumesThroughTheControlPanel) {
  start();
  auto& panel = world->createObject("Panel").addComponent<lr::UIControl>();
  // The frame gives the new panel time to register itself as UIControl::instance, which has to be
  // this panel for ResumeCall to undo its pause.
  frames(1);
  ASSERT_TRUE(lr::UIControl::instance == &panel);
  panel.PauseBtnFunc();
  EXPECT_EQ(world->timeScale(), 0);
  world->find("GameController")->getComponent<lr::VornGamePlayController>()->ResumeCall();
  EXPECT_EQ(world->timeScale(), 1);
}

}  // namespace
