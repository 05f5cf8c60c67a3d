// The results screen in both presentations: payment, the reveal timeline, the count-up, the high
// score, the buttons and the statistics cleared at the end.
#include <cmath>
#include <map>

#include "platform/settings.h"
#include "run/end_score_displayer.h"
#include "run_fixture.h"
#include "tests/support/case_names.h"

using lr::CarController;
using lr::GamePlayController;
using lrtest::RunWorld;

namespace {

// The object names of one look of the results screen, so that the same checks run on the UI texts
// and on the 3D labels. stickerScale is the size at which the record sticker comes to rest.
struct Presentation {
  const char* panel;  // the panel the run end shows
  const char* score;  // where the score, distance, ... are written
  const char* distance;
  const char* highSpeed;
  const char* overtakes;
  const char* checkpoints;
  const char* cash;
  const char* balance;
  const char* sticker;
  float stickerScale;
};

const Presentation kVorn{
    "VornGameEndPanel",     "VornFinalScore", "VornFinalDistance", "VornFinalHighSpeed", "VornFinalOverTake",
    "VornFinalCheckPoints", "VornFinalCash",  "VornMoneyEarned",   "VornSticker",        0.5f};
const Presentation k3D{
    "EndScore3D",          "End_scoreText", "End_distancetext",      "End_highSpeedText", "End_OvertakesText",
    "End_CheckpointsText", "End_cashText",  "End_availableCashText", "Sticker3D",         0.8f};

class ResultsScreen : public RunWorld, public ::testing::WithParamInterface<Presentation> {
 protected:
  // A run of 2.567 km, 12.37 s at high speed, 3 overtakes and one checkpoint of 247, ending in
  // a crash with the score 1234.6.
  void runAndCrash(int storedCoins, int storedHighScore, float score) {
    // Coins and high score are stored before the run starts, as they would be from earlier runs.
    world->store().setInt("TotalCoins", storedCoins);
    world->store().setInt("highwayHighScore", storedHighScore);
    start();
    // Points the run end at the panel under test. It has to come after start(), which creates the
    // controller, and before crash(), which shows the panel.
    controller().gameEndMenu = findInactive(GetParam().panel);
    CarController::thisPosition.z = 2567;
    frames(1);
    // Written after the distance step, so that no running step adds to them. Together with the
    // 2.567 km they give a total of 595.
    GamePlayController::totalHighSpeed = 12.37f;
    GamePlayController::totalOvertakes = 3;
    GamePlayController::checkpointsCount = 1;
    GamePlayController::checkpointsCash = 247;
    GamePlayController::finalScore = score;
    crash();
    frames(1);  // the panel sets itself up in the frame after it is shown
    // Reveal times are measured from here, one frame after the crash.
    shownAt = now();
  }
  lr::GameObject* findInactive(const std::string& name) {
    for (const auto& o : world->objects())
      if (o->name() == name) return o.get();
    return nullptr;
  }
  // Runs until `seconds` after the panel was shown, noting when each watched text first changed.
  void runUntil(double seconds, std::map<std::string, double>& changedAt,
                std::map<std::string, std::string>& last) {
    // The small margin absorbs rounding in the summed frame times, which could otherwise run one
    // frame too many.
    while (now() - shownAt < seconds - 1e-9) {
      frames(1);
      for (const char* name : {GetParam().score, GetParam().distance, GetParam().highSpeed,
                               GetParam().overtakes, GetParam().checkpoints}) {
        const std::string current = textOf(name);
        if (!last.count(name)) last[name] = "";
        // Only the first change to a real figure is noted. An empty text and a "0" do not count,
        // and later changes leave the time as it is. Both maps belong to the caller, so a second
        // call carries on where the first stopped.
        if (current != last[name] && !changedAt.count(name) && current != "0" && !current.empty())
          changedAt[name] = now() - shownAt;
        last[name] = current;
      }
    }
  }
  double shownAt = 0;
};

TEST_P(ResultsScreen, PaysAtOnceThenRevealsTheFiguresInTurnAndSlidesTheButtonsIn) {
  const Presentation& p = GetParam();
  runAndCrash(5000, 1234, 1234.6f);
  // 5000 stored coins plus 595 from the run. The balance is complete before the first figure
  // appears, so leaving the screen early does not lose the money.
  EXPECT_EQ(world->store().getInt("TotalCoins"), 5595) << "paid when the panel is shown";
  EXPECT_EQ(textOf(p.balance), "5595");
  EXPECT_EQ(countEvents("sound", "PlayCarCrashSound"), 1);

  std::map<std::string, double> changedAt;
  std::map<std::string, std::string> last;
  runUntil(2.6, changedAt, last);
  // Slightly more than one step of 0.02 s, because a text can only change on a step and may be
  // seen one step late.
  const double frame = 0.021;
  // Score and distance appear together at 0.8 s and each further figure follows 0.3 s later. Five
  // figures in four moments is why the coin sound plays four times.
  EXPECT_NEAR(changedAt[p.score], 0.8, frame);
  EXPECT_NEAR(changedAt[p.distance], 0.8, frame);
  EXPECT_NEAR(changedAt[p.highSpeed], 1.1, frame);
  EXPECT_NEAR(changedAt[p.overtakes], 1.4, frame);
  EXPECT_NEAR(changedAt[p.checkpoints], 1.7, frame);
  EXPECT_EQ(textOf(p.score), "1235");
  EXPECT_EQ(textOf(p.distance), "2.57Km");
  EXPECT_EQ(textOf(p.highSpeed), "12.37's");
  EXPECT_EQ(textOf(p.overtakes), "3");
  EXPECT_EQ(textOf(p.checkpoints), "1");
  EXPECT_EQ(countEvents("sound", "playCoinHit"), 4);

  // The score 1234.6 beats the stored 1234 by its fraction. It is shown rounded as 1235 but stored
  // cut to 1234, so the stored number looks unchanged although it is a record.
  EXPECT_EQ(world->store().getInt("highwayHighScore"), 1234) << "the record is stored truncated";
  ASSERT_NE(world->find(p.sticker), nullptr);
  EXPECT_GE(GamePlayController::checkpointsCount, 1) << "statistics are kept until the buttons come";

  runUntil(4.0, changedAt, last);
  EXPECT_EQ(textOf(p.cash), "595");
  EXPECT_GE(countEvents("sound", "playCoinHit2"), 1);
  EXPECT_EQ(countEvents("sound", "PlaySlider"), 1);
  EXPECT_NEAR(world->find(p.sticker)->transform().localScale().x, p.stickerScale, 1e-4);
  // The statistics were still there at 2.6 s and are gone by 4 s, once the buttons have slid in.
  // Clearing them sooner would wipe figures that the screen still has to reveal.
  EXPECT_EQ(GamePlayController::checkpointsCount, 0);
  EXPECT_EQ(GamePlayController::checkpointsCash, 0);
  EXPECT_EQ(GamePlayController::distanceCash, 0);
  EXPECT_EQ(GamePlayController::highSpeedCash, 0);
  EXPECT_EQ(GamePlayController::overtakesCash, 0);
  EXPECT_EQ(GamePlayController::distTraveled, 0);
  EXPECT_EQ(CarController::distanceToZeroOnZ, 0);
  EXPECT_EQ(GamePlayController::totalCash, 595) << "kept until the next set-up";
  EXPECT_FLOAT_EQ(GamePlayController::finalScore, 1234.6f);
  EXPECT_FLOAT_EQ(GamePlayController::totalHighSpeed, 12.37f);
  // Read again at the end, because a second payment during the count-up would make it 6190.
  EXPECT_EQ(world->store().getInt("TotalCoins"), 5595) << "paid exactly once";
}

INSTANTIATE_TEST_SUITE_P(Presentations, ResultsScreen, ::testing::Values(kVorn, k3D),
                         [](const auto& info) { return std::string(info.param.panel); });

TEST_F(RunWorld, ScreenButtonsSlideInToFourHundredPixelsFromTheirAnchors) {
  start();
  crash();
  world->advanceSeconds(4, 50);
  const lr::Vec3 restart = world->find("VornGameFisnishRestart")->transform().localPosition();
  const lr::Vec3 menu = world->find("VornGameFisnishMainMenu")->transform().localPosition();
  // The buttons come to rest on opposite sides, 400 to the right and 400 to the left of their
  // anchors, at the same height.
  EXPECT_NEAR(restart.x, 400, 1e-3);
  EXPECT_NEAR(menu.x, -400, 1e-3);
  EXPECT_NEAR(restart.y, 0, 1e-3);
}

TEST_F(RunWorld, ThreeDimensionalButtonsStartShiftedSidewaysAndReturnToTheirPlaces) {
  start();
  lr::GameObject* panel = nullptr;
  // The 3D panel is hidden at this point, so it is picked from the full object list.
  for (const auto& o : world->objects())
    if (o->name() == "EndScore3D") panel = o.get();
  ASSERT_NE(panel, nullptr);
  controller().gameEndMenu = panel;
  crash();
  lr::GameObject* again = world->find("PlayAgain3D");
  lr::GameObject* menu = world->find("MainMenu3D");
  ASSERT_TRUE(again && menu);
  const auto* displayer = panel->getComponent<lr::EndScoreDisplayer>();
  EXPECT_EQ(displayer->originalPositions[0], (lr::Vec3{-10, 5, 0}));
  EXPECT_EQ(displayer->originalPositions[1], (lr::Vec3{10, 5, 0}));
  const auto distance = [](lr::Vec3 a, lr::Vec3 b) { return (a - b).length(); };
  // No frame has run since the crash, so the shift happens as the panel is shown: 40 units, from x
  // -10 to x 30.
  EXPECT_NEAR(again->transform().localPosition().x, 30, 1e-3);
  // This button is turned, so its sideways axis is not the world's x. It is 40 units away from its
  // place while its x still reads 10.
  EXPECT_NEAR(distance(menu->transform().localPosition(), {10, 5, 0}), 40, 1e-3)
      << "along its own sideways axis";
  EXPECT_NEAR(menu->transform().localPosition().x, 10, 1e-3);
  world->advanceSeconds(4, 50);
  EXPECT_NEAR(distance(again->transform().localPosition(), {-10, 5, 0}), 0, 1e-3);
  EXPECT_NEAR(distance(menu->transform().localPosition(), {10, 5, 0}), 0, 1e-3);
}

// A stored value of -1 stands for no saved high score, before the run as well as after it.
struct HighScoreCase {
  float score;
  int stored;
  bool record;
  int storedAfter;
};

class HighScore : public RunWorld, public ::testing::WithParamInterface<HighScoreCase> {};

TEST_P(HighScore, IsStoredOnlyWhenTheScoreBeatsIt) {
  const HighScoreCase c = GetParam();
  // For -1 nothing is written, which leaves the key missing and does not store a negative score.
  if (c.stored >= 0) world->store().setInt("highwayHighScore", c.stored);
  start();
  GamePlayController::finalScore = c.score;
  crash();
  world->advanceSeconds(1.0, 50);
  EXPECT_EQ(world->find("VornSticker") != nullptr, c.record);
  // With -1 as the default, a missing key can be told from a stored 0.
  EXPECT_EQ(world->store().getInt("highwayHighScore", -1), c.storedAfter);
}

// The comparison uses the full score: 1234.6 beats 1234 by its fraction, while an equal 1234 does
// not. A score of 0 without a stored one is no record and leaves the key missing.
INSTANTIATE_TEST_SUITE_P(Cases, HighScore,
                         ::testing::Values(HighScoreCase{1234.6f, 1234, true, 1234},
                                           HighScoreCase{1234, 1234, false, 1234},
                                           HighScoreCase{1500.9f, 1234, true, 1500},
                                           HighScoreCase{10, -1, true, 10},  // no stored score counts as 0
                                           HighScoreCase{0, -1, false, -1}),
                         [](const auto& info) {
                           return lrtest::caseName("Score", info.param.score, "Stored", info.param.stored);
                         });

TEST_F(RunWorld, ANothingRunCountsFromZeroToZeroAndStillShowsTheButtons) {
  world->store().setInt("TotalCoins", 70);
  start();
  crash();
  world->advanceSeconds(4, 50);
  // With nothing to count, the count-up must still finish, since the buttons and their sound come
  // after it. The balance stays at 70.
  EXPECT_EQ(textOf("VornFinalCash"), "0");
  EXPECT_EQ(countEvents("sound", "PlaySlider"), 1);
  EXPECT_EQ(world->store().getInt("TotalCoins"), 70);
}

TEST_F(RunWorld, PaymentSaturatesAtTheTopOfTheIntRange) {
  world->store().setInt("TotalCoins", 2147483000);
  start();
  // Set after start(), because set-up clears this tally.
  GamePlayController::checkpointsCash = 5000;
  crash();
  frames(1);
  // 2147483000 + 5000 would be 2147488000, which is 4353 above the largest int. The sum stops at
  // the limit and does not wrap round to a negative balance.
  EXPECT_EQ(world->store().getInt("TotalCoins"), 2147483647);
  EXPECT_EQ(textOf("VornMoneyEarned"), "2147483647");
}

}  // namespace
