// The run controller in a small level: set-up, the traffic spawner, the per-step tallies and the
// run end.
#include <cmath>
#include <set>

#include "engine/services_impl.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "run_fixture.h"
#include "tests/support/case_names.h"

using lr::CarController;
using lr::GamePlayController;
using lrtest::RunWorld;

namespace {

// All four values are whole numbers that a float holds exactly, so the lane checks can compare
// with == and need no tolerance.
const float kLanes[] = {-3, -1, 1, 3};

// A car on a lane has exactly the lane's x. A position that is only close counts as off the lane.
bool onLane(float x) {
  for (float lane : kLanes)
    if (x == lane) return true;
  return false;
}

// ---- set-up ----

TEST_F(RunWorld, SetUpClearsTheTalliesIncludingCheckpointsOfARunLeftEarly) {
  // The tallies are static and outlive a world, so they are filled here as if a run had been left
  // halfway. They must be set before start(), because set-up is what has to clear them.
  GamePlayController::checkpointsCount = 3;
  GamePlayController::checkpointsCash = 640;
  GamePlayController::finalScore = 77;
  GamePlayController::totalHighSpeed = 4;
  GamePlayController::totalOvertakes = 2;
  GamePlayController::totalCash = 900;
  start();
  EXPECT_EQ(GamePlayController::checkpointsCount, 0);
  EXPECT_EQ(GamePlayController::checkpointsCash, 0);
  EXPECT_EQ(GamePlayController::finalScore, 0);
  EXPECT_EQ(GamePlayController::totalHighSpeed, 0);
  EXPECT_EQ(GamePlayController::totalOvertakes, 0);
  EXPECT_EQ(GamePlayController::totalCash, 0);
  // The end of the run turns tallies into cash. If the 640 of checkpoint cash had survived set-up,
  // it would turn up in this total.
  crash();
  EXPECT_EQ(GamePlayController::totalCash, 0) << "a run that never moved pays nothing";
}

TEST_F(RunWorld, SetUpReplacesThePlaceholderWithTheChosenCar) {
  start();
  EXPECT_EQ(world->find("Placeholder"), nullptr);
  ASSERT_NE(world->find("StandInCar(Clone)"), nullptr);
  EXPECT_TRUE(controller().playerObj == world->find("StandInCar(Clone)"));
  EXPECT_NE(world->find("checkpointWall(Clone)"), nullptr);
}

TEST_F(RunWorld, ACarIndexWithNoTemplateFallsBackToTheFirstCarWithAWarning) {
  // The index is set before start() because the car is chosen during set-up. Index 4 lies beyond
  // the single template, and the fallback must still give a playable car.
  lr::carSelection::carIndex = 4;  // the level has one car template
  start();
  EXPECT_NE(world->find("StandInCar(Clone)"), nullptr);
  EXPECT_GE(world->engineLog().warningCount(), 1);
}

// One scene with the x limits and the start x expected after set-up. A left limit of -111 also
// marks the scene that sets nothing of its own.
struct LimitsCase {
  const char* scene;
  float left, right, xStart;
};

class LaneLimits : public RunWorld, public ::testing::WithParamInterface<LimitsCase> {};

TEST_P(LaneLimits, FollowTheLevelAndOtherScenesKeepThePreviousOnes) {
  const LimitsCase c = GetParam();
  // These are marker values that none of the four road levels use. After start() a limit that
  // still reads -111 or 111 was left alone, and any other value was written by set-up.
  CarController::xLimitLeft = -111;
  CarController::xLimitRight = 111;
  CarController::xStart = 55;
  CarController::yStart = 9;
  start(c.scene);
  EXPECT_FLOAT_EQ(CarController::xLimitLeft, c.left);
  EXPECT_FLOAT_EQ(CarController::xLimitRight, c.right);
  EXPECT_FLOAT_EQ(CarController::xStart, c.xStart);
  // The stand-in car's template stands 0.3 high; other scenes keep the old height too.
  EXPECT_FLOAT_EQ(CarController::yStart, c.left == -111 ? 9 : 0.3f);
}

// The Quarry row stands for a scene without limits of its own, so it expects the markers -111, 111
// and 55 back unchanged.
INSTANTIATE_TEST_SUITE_P(Levels, LaneLimits,
                         ::testing::Values(LimitsCase{"highway", 268.328f, 274.563f, 271.5f},
                                           LimitsCase{"City", -89.683f, -82.957f, -86.447f},
                                           LimitsCase{"Desert2", -2.9f, 3.1f, 0.21f},
                                           LimitsCase{"Desert3", -3, 3.25f, 0.21f},
                                           LimitsCase{"Quarry", -111, 111, 55}),
                         [](const auto& info) { return std::string(info.param.scene); });

// ---- traffic spawner ----

TEST_F(RunWorld, StartTrafficIsNineCarsCloseAheadWithTemplatesInTurn) {
  start();
  const auto cars = traffic();
  ASSERT_EQ(cars.size(), 9u);
  const std::string names[] = {"CarA(Clone)", "CarB(Clone)", "CarC(Clone)"};
  // The cycle may begin at any of the three templates, so the first car decides where it starts.
  // With CarB first, first is 1 and the cars must run B, C, A, B and so on, which (first + i) % 3
  // gives.
  int first = -1;
  for (int k = 0; k < 3; ++k)
    if (cars[0]->name() == names[k]) first = k;
  ASSERT_GE(first, 0) << cars[0]->name();
  const float playerZ = world->find("StandInCar(Clone)")->transform().position().z;
  // The index i is the spawn order, so the check relies on traffic() listing cars in the order
  // they were made.
  for (std::size_t i = 0; i < cars.size(); ++i) {
    EXPECT_EQ(cars[i]->name(), names[(first + i) % 3]) << "car " << i;
    const lr::Vec3 p = cars[i]->transform().position();
    EXPECT_TRUE(onLane(p.x)) << p.x;
    EXPECT_EQ(p.y, 0.25f);
    // Both ends of the range are allowed: a start car may stand from 50 to 119 ahead of the
    // player.
    EXPECT_GE(p.z - playerZ, 50);
    EXPECT_LE(p.z - playerZ, 119);
  }
  // The cycle goes on with the first timed spawn.
  controller().SpawnATrafficCar();
  // Nine start cars are three full cycles, so the tenth car must use the same template as the
  // first. A counter that restarted or skipped between the start traffic and the timed spawns
  // would show here.
  EXPECT_EQ(traffic().back()->name(), names[first]);
}

TEST_F(RunWorld, TimedSpawnsLandFarAheadAndExactly205BehindTheLastPickedLane) {
  start();
  auto& gpc = controller();
  std::set<float> lanesSeen;
  for (int i = 0; i < 60; ++i) {
    // The lane has to be read before the call, because SpawnATrafficCar overwrites lastPickedLane
    // with the lane it has just used.
    const float previous = gpc.lastPickedLane;
    gpc.SpawnATrafficCar();
    const lr::Vec3 p = traffic().back()->transform().position();
    const float ahead = p.z - world->find("StandInCar(Clone)")->transform().position().z;
    lanesSeen.insert(p.x);
    EXPECT_EQ(gpc.lastPickedLane, p.x);
    // Picking the same lane twice running puts the car at exactly 205, beyond the 180 to 199 of a
    // changed lane. The two distances do not overlap, so each spawn shows which branch placed it.
    if (p.x == previous) {
      EXPECT_EQ(ahead, 205) << "spawn " << i;
    } else {
      EXPECT_GE(ahead, 180) << "spawn " << i;
      EXPECT_LE(ahead, 199) << "spawn " << i;
    }
  }
  // Sixty spawns give each of the four lanes many chances to come up, so a lane missing from the
  // set means that the picker cannot reach it.
  EXPECT_EQ(lanesSeen.size(), 4u);
}

// The state before a tick and the number of cars it may create. limitBefore matters at speeds that
// leave the limit as it was, and elsewhere it shows that the speed has replaced it.
struct TickCase {
  int carsBefore;
  float speed;
  float limitBefore;
  int fewest, most;  // cars one tick creates
};

class TrafficTick : public RunWorld, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TrafficTick, CreatesCarsOnlyBelowTheSpeedDependentLimit) {
  const TickCase c = GetParam();
  start();
  // The start traffic is removed first, so that the count is made up of the fillers alone and
  // carsBefore is exact.
  for (lr::GameObject* car : traffic()) world->destroy(*car);
  frames(1);
  // A filler is a bare object. The tag alone makes it count towards the limit, so no real car is
  // needed.
  for (int i = 0; i < c.carsBefore; ++i) world->createObject("Filler").setTag("trafficCar");
  auto& gpc = controller();
  gpc.TrafficLimit = c.limitBefore;
  gpc.ActualCarspeed = c.speed;
  gpc.SpawnsPerSecond = 1;
  // The number of cars per tick varies, so the bounds are checked over twenty rounds instead of
  // one.
  for (int round = 0; round < 20; ++round) {
    const auto before = traffic().size();
    gpc.generateTrafficCars();
    const int made = static_cast<int>(traffic().size() - before);
    EXPECT_GE(made, c.fewest);
    EXPECT_LE(made, c.most);
    // The cars made in this round are removed from the back and the fillers stay. Walking
    // backwards keeps the remaining indexes valid even if a destroyed car leaves the list at once.
    for (std::size_t i = traffic().size(); i-- > before;) world->destroy(*traffic()[i]);
    frames(1);
    // The frame just run may have changed the speed and the spawn rate, so both are set again.
    // TrafficLimit is not, so it carries over from one round to the next.
    gpc.ActualCarspeed = c.speed;
    gpc.SpawnsPerSecond = 1;
  }
}

// The starting limits are chosen so that the result tells which limit was in force. With 13 cars
// at speed 10, the old limit of 8 would block every spawn, so a new car proves the rise to 14.
// With 17 cars at speed 16, the kept limit of 14 blocks, while 18 would have let cars in.
INSTANTIATE_TEST_SUITE_P(Limits, TrafficTick,
                         ::testing::Values(TickCase{8, 7, 14, 0, 0},   // limit 8 is not above 8 cars
                                           TickCase{7, 7, 14, 1, 3},   // may take the count to 10
                                           TickCase{8, 9, 8, 0, 0},    // exactly 9 keeps the limit 8
                                           TickCase{13, 10, 8, 1, 3},  // limit 14
                                           TickCase{14, 11, 8, 0, 0}, TickCase{17, 15, 8, 1, 3},  // limit 18
                                           TickCase{17, 16, 14, 0, 0}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return lrtest::caseName("Cars", c.carsBefore, "Speed", c.speed, "Limit",
                                                   c.limitBefore);
                         });  // 16 keeps 14

TEST_F(RunWorld, TicksRunEveryEightTenthsFromTheStartSignalStopWhilePausedAndEndWithTheRun) {
  start();
  // With no cars on the road the limit of 8 cannot hold back a spawn, so a count of zero below can
  // only come from the timing.
  for (lr::GameObject* car : traffic()) world->destroy(*car);
  frames(1);
  CarController::actualSpeed = 7;  // limit 8
  controller().OnGameStart();
  // Gives the change in the number of traffic cars over a stretch of time run at 50 steps a
  // second.
  const auto spawnedSince = [&](double seconds) {
    const auto before = traffic().size();
    world->advanceSeconds(seconds, 50);
    return traffic().size() - before;
  };
  // The two calls close in on the first tick: 0.76 s is still too early, and 0.08 s more reaches
  // 0.84 s, just past 0.8 s.
  EXPECT_EQ(spawnedSince(0.76), 0u);
  EXPECT_GE(spawnedSince(0.08), 1u) << "first tick at 0.8 s";
  world->setTimeScale(0);
  // Five seconds would hold six ticks at normal speed, so a timer that ignored the time scale
  // would certainly add cars.
  EXPECT_EQ(spawnedSince(5), 0u) << "paused";
  world->setTimeScale(1);
  // The road is emptied again, since cars from earlier ticks could fill the limit and hide that
  // the ticks have resumed.
  for (lr::GameObject* car : traffic()) world->destroy(*car);
  frames(1);
  // A window as long as the tick interval must contain a tick, however much of the interval had
  // passed before the pause.
  EXPECT_GE(spawnedSince(0.8), 1u) << "ticks go on after the pause";
  for (lr::GameObject* car : traffic()) world->destroy(*car);
  frames(1);
  crash();
  // Three seconds would hold at least three ticks. The road was cleared before the crash, so a
  // full limit cannot explain the zero.
  EXPECT_EQ(spawnedSince(3), 0u) << "the run end cancels the ticks";
}

TEST_F(RunWorld, AStartSignalAfterTheCrashBringsBackNeitherDisplayNorTraffic) {
  start();
  crash();
  for (lr::GameObject* car : traffic()) world->destroy(*car);
  frames(1);
  // The start signal comes late here, after the run has already ended. It must not start the spawn
  // ticks again or put the run display back over the results.
  controller().OnGameStart();
  world->advanceSeconds(3, 50);
  EXPECT_TRUE(traffic().empty());
  EXPECT_FALSE(world->find("RunDisplay"));
  EXPECT_TRUE(world->find("VornGameEndPanel"));
}

// ---- tallies ----

struct CheckpointCase {
  // The rewards fit a flat 100 up to and including speed 10, and above it twenty times the speed
  // in whole dollars: 12.37 gives 247.4, paid as 247.
  float speed;
  int reward;
};

class Checkpoint : public RunWorld, public ::testing::WithParamInterface<CheckpointCase> {};

TEST_P(Checkpoint, AtExactlyTwoKilometresPaysBySpeedAndShowsItsText) {
  start();
  CarController::actualSpeed = GetParam().speed;
  // One unit short of the mark must pay nothing. Together with the step at 2000 this fixes the
  // comparison as "at or beyond" and not "beyond".
  CarController::thisPosition.z = 1999;
  frames(1);
  EXPECT_EQ(GamePlayController::checkpointsCount, 0);
  CarController::thisPosition.z = 2000;
  frames(1);
  EXPECT_EQ(GamePlayController::checkpointsCount, 1);
  EXPECT_EQ(GamePlayController::checkpointsCash, GetParam().reward);
  EXPECT_EQ(countEvents("sound", "PlayCheckpointSound"), 1);
  EXPECT_EQ(textOf("CheckpointTextMesh(Clone)"),
            "Speed Bonus: +" + std::to_string(GetParam().reward) + " $!");
  // Running 1.6 s goes just past the text's life of 1.5 s, so a text that is still there was not
  // removed on time.
  world->advanceSeconds(1.6, 50);
  EXPECT_EQ(world->find("CheckpointTextMesh(Clone)"), nullptr) << "the text lives 1.5 s";
}

INSTANTIATE_TEST_SUITE_P(Rewards, Checkpoint,
                         ::testing::Values(CheckpointCase{10, 100}, CheckpointCase{10.01f, 200},
                                           CheckpointCase{12.37f, 247}),
                         [](const auto& info) { return lrtest::caseName("Speed", info.param.speed); });

TEST_F(RunWorld, CheckpointsFallEveryTwoKilometresAtMostOnePerStep) {
  start();
  // At 4500 the marks at 2000 and 4000 are both passed in one jump. The first step pays one and
  // the second step pays the other. The next mark is 6000, so the three further steps add nothing.
  CarController::thisPosition.z = 4500;
  frames(1);
  EXPECT_EQ(GamePlayController::checkpointsCount, 1);
  frames(1);
  EXPECT_EQ(GamePlayController::checkpointsCount, 2);
  frames(3);
  EXPECT_EQ(GamePlayController::checkpointsCount, 2);
  // Two checkpoints at the flat reward of 100 each.
  EXPECT_EQ(GamePlayController::checkpointsCash, 200);
}

TEST_F(RunWorld, TheCheckpointWallWaitsAtTheNextCheckpoint) {
  start();
  const lr::Vec3 first = world->find("checkpointWall(Clone)")->transform().position();
  EXPECT_FLOAT_EQ(first.z, 2000);
  EXPECT_FLOAT_EQ(first.x, CarController::xStart);
  EXPECT_FLOAT_EQ(first.y, CarController::yStart + 2);
  // Getting close does not move the wall. It jumps from 2000 to 4000 only in the step that counts
  // the checkpoint.
  CarController::thisPosition.z = 1900;
  frames(1);
  EXPECT_FLOAT_EQ(world->find("checkpointWall(Clone)")->transform().position().z, 2000);
  CarController::thisPosition.z = 2000;
  frames(1);
  EXPECT_FLOAT_EQ(world->find("checkpointWall(Clone)")->transform().position().z, 4000);
}

// A step above speed 5 adds speed / 15 to the score, and twice that when the step before it was
// already in a high-speed stretch. At speed 12 the first step gives 0.8 and the next 1.6.
TEST_F(RunWorld, ScoreGrowsWithSpeedAndDoublesAlongAHighSpeedStretch) {
  start();
  struct StepCase {
    float speed;
    float scoreGain;
    bool highSpeedShown;
  };
  // The order of the rows matters, since each row depends on whether the row before left a stretch
  // running. Moving a row changes the gains expected after it.
  const StepCase steps[] = {
      {5, 0, false},                                    // exactly 5 adds nothing
      {6, 6.0f / 15, false},   {12, 12.0f / 15, true},  // first step of the stretch
      {12, 24.0f / 15, true},                           // later steps count double
      {10, 20.0f / 15, false},                          // 10 ends the stretch, after this step's doubled gain
      {11, 11.0f / 15, true},
  };
  for (const StepCase& s : steps) {
    // A value other than zero is put in before every step, so the later check for 0 proves that
    // this step cleared it.
    CarController::resetOvertakesCounter = 3.5f;
    CarController::actualSpeed = s.speed;
    const float before = GamePlayController::finalScore;
    frames(1);
    EXPECT_NEAR(GamePlayController::finalScore - before, s.scoreGain, 1e-4) << "speed " << s.speed;
    EXPECT_EQ(world->find("VornHighSpeedUi") != nullptr, s.highSpeedShown) << "speed " << s.speed;
    if (!s.highSpeedShown) {
      EXPECT_EQ(controller().highSpeedBonusCounter, 0);
      EXPECT_EQ(CarController::resetOvertakesCounter, 0) << "the combo ends with the stretch";
      EXPECT_EQ(controller().VornHighSpeed->text, "");
    }
  }
  // The label shows the current stretch only, here the single 0.02 s step at speed 11. The total
  // below adds up all stretches: three high-speed steps of 0.02 s make 0.06.
  EXPECT_EQ(textOf("VornHighSpeed"), "0.02");
  EXPECT_NEAR(GamePlayController::totalHighSpeed, 0.06f, 1e-5);
  // The score label drops the fraction. The gains above add up to about 4.87, which reads 4.
  EXPECT_EQ(textOf("VornScore"), std::to_string(static_cast<int>(GamePlayController::finalScore)));
}

TEST_F(RunWorld, SpeedLabelsTurnGreenAboveTenAndAmberOtherwise) {
  start();
  const lr::Color green = lr::Color32{24, 200, 24, 255}.toColor();
  const lr::Color amber = lr::Color32{218, 184, 42, 255}.toColor();
  // The fast speed comes first, so the second pass also shows that the labels turn back from green
  // to amber.
  for (const auto& [speed, colour] : {std::pair{12.0f, green}, std::pair{9.0f, amber}}) {
    CarController::actualSpeed = speed;
    frames(1);
    for (const char* label : {"speedText", "scoreText", "textKmh"})
      EXPECT_EQ(world->find(label)->getComponent<lr::TextMesh>()->color, colour) << label << " at " << speed;
  }
}

TEST_F(RunWorld, TheOvertakeComboShowsFromTwoOvertakes) {
  start();
  // The last pair drops from 5 to 1, which checks that a combo already on screen is hidden again
  // and its text emptied.
  for (const auto& [counter, shown] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true},
                                       std::pair{5, true}, std::pair{1, false}}) {
    CarController::overtakesCounter = counter;
    frames(1);
    EXPECT_EQ(world->find("VornComboUi") != nullptr, shown) << counter;
    EXPECT_EQ(world->find("OvertakesUi") != nullptr, shown) << counter;
    // find() does not return hidden objects, so this text is read through the controller's own
    // reference, which works whether the combo is shown or not.
    EXPECT_EQ(controller().overtakesText->text, shown ? std::to_string(counter) : "") << counter;
    if (shown) {
      EXPECT_EQ(textOf("VornComboText"), std::to_string(counter));
    }
  }
}

TEST_F(RunWorld, AfterTheCrashTheRunDistanceReadsZeroWhileTheResultsKeepIt) {
  start();
  // Distances are kept in thousandths of the position: z 2567 becomes 2.567, and the labels round
  // it to 2.57.
  CarController::thisPosition.z = 2567;
  frames(1);
  EXPECT_NEAR(GamePlayController::distTraveled, 2.567, 1e-6);
  EXPECT_EQ(textOf("distanceText"), "2.57");
  EXPECT_EQ(textOf("VornDistance"), "2.57");
  crash();
  frames(1);
  // Two fields with similar names part ways here. distTraveled belongs to the live run and falls
  // to 0 after the crash, while distanceTravelled keeps 2.567 for the results.
  EXPECT_EQ(GamePlayController::distTraveled, 0);
  EXPECT_NEAR(GamePlayController::distanceTravelled, 2.567, 1e-6);
  EXPECT_EQ(textOf("gameOverTxt"), "GAME OVER :(");
}

// ---- run end ----

class RunEnd : public RunWorld, public ::testing::WithParamInterface<int> {};

TEST_P(RunEnd, TurnsTheTalliesIntoCashAndSwapsTheDisplayForTheResults) {
  const int doubler = GetParam();
  world->store().setInt("CashDoubler", doubler);
  start();
  CarController::thisPosition.z = 2567;
  frames(1);
  // The tallies are written after the last step before the crash, so no ordinary step can add to
  // them and the cash below is exact.
  GamePlayController::totalHighSpeed = 12.37f;
  GamePlayController::totalOvertakes = 3;
  GamePlayController::checkpointsCash = 247;
  ASSERT_TRUE(world->find("RunDisplay"));
  crash();
  EXPECT_EQ(GamePlayController::distanceCash, 256);
  EXPECT_EQ(GamePlayController::highSpeedCash, 61);
  EXPECT_EQ(GamePlayController::overtakesCash, 30);
  // The parts are cut to whole numbers for themselves only: 256.7 to 256 and 61.85 to 61. The
  // total adds the uncut values, 256.7 + 61.85 + 30 + 247 = 595.55, and gives 595, where the cut
  // parts would make 594. Doubling comes after the cut, hence 1190.
  EXPECT_EQ(GamePlayController::totalCash, doubler == 1 ? 1190 : 595);
  EXPECT_FALSE(world->find("RunDisplay"));
  EXPECT_TRUE(world->find("VornGameEndPanel"));
}

// The value 2 shows that only exactly 1 doubles the cash. Other settings pay the plain 595.
INSTANTIATE_TEST_SUITE_P(CashDoubler, RunEnd, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return lrtest::caseName("Doubler", info.param); });

}  // namespace
