/*
 * Pins the text forms in which a run leaves the program: one CSV row per trace sample and one JSON
 * object at the end. The trace tests format rows directly, with no state between calls. The
 * summary tests feed a recorder in game order, observed figures first and then store writes,
 * because whether a coin write counts as the payment depends on what came before it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/summary.h"
#include "app/trace.h"

namespace lr {
namespace {

TEST(TraceTest, HeaderKeepsTheContractColumnsFirst) {
  const std::string header = TraceWriter::kHeader;
  EXPECT_EQ(header.rfind("t,scene,actualSpeed,isDoubleSpeed,RPM,currentGear,x,y,z,finalScore,distTraveled,"
                         "totalOvertakes,overtakesCounter,hasCrashed",
                         0),
            0u);
}

// The last argument is a step count that sets both the first and last column: 62 steps of 0.02 s
// give 1.240000, and 62 closes the row.
TEST(TraceTest, RowHasOneFieldPerColumnInShortestExactForm) {
  RunFigures f;
  f.actualSpeed = 12.37f;
  f.isDoubleSpeed = 0.5f;
  f.RPM = 3000;
  f.currentGear = 2;
  f.position = {271.5f, 0.25f, 1000.1f};
  f.finalScore = 1234.6f;
  f.distTraveled = 2.567;
  f.totalOvertakes = 3;
  f.overtakesCounter = 2;
  f.hasCrashed = true;
  const std::string row = TraceWriter::formatRow("highway", f, 62);
  EXPECT_EQ(row, "1.240000,highway,12.37,0.5,3000,2,271.5,0.25,1000.1,1234.6,2.567,3,2,1,62");
  const std::string header = TraceWriter::kHeader;
  EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ','));
  // A scene name with a comma must be quoted, or each later field would move one column to the
  // right.
  EXPECT_EQ(TraceWriter::formatRow("a,b", RunFigures{}, 0).substr(0, 15), "0.000000,\"a,b\",");
}

TEST(SummaryTest, FiguresAreThoseOfTheMomentTheResultsScreenPaid) {
  SummaryRecorder r;
  RunFigures f;
  f.distanceTravelled = 0.5;
  r.observe(f);
  r.storeWritten(kTotalCoinsKey, f);  // a purchase before any crash
  EXPECT_FALSE(r.hasPaidRun());

  f.hasCrashed = true;
  f.distanceTravelled = 2.567;
  f.checkpointsCount = 1;
  f.totalCash = 595;
  r.storeWritten("highwayHighScore", f);  // another key
  EXPECT_FALSE(r.hasPaidRun());
  r.storeWritten(kTotalCoinsKey, f);  // the payment
  ASSERT_TRUE(r.hasPaidRun());

  RunFigures later = f;  // the buttons slide in and clear the checkpoint tally
  later.checkpointsCount = 0;
  r.observe(later);
  // The snapshot must survive this write, since only the first coin write after a crash is the
  // payment.
  r.storeWritten(kTotalCoinsKey, later);  // spending in the garage, car still marked crashed
  EXPECT_EQ(r.figures(later).checkpointsCount, 1);
  EXPECT_EQ(r.figures(later).totalCash, 595);

  RunFigures next;  // a new run starts, crashes and pays
  // Observing figures without a crash lets the recorder accept another payment.
  r.observe(next);
  next.hasCrashed = true;
  next.totalCash = 40;
  r.storeWritten(kTotalCoinsKey, next);
  EXPECT_EQ(r.figures(RunFigures{}).totalCash, 40);
}

TEST(SummaryTest, FallsBackToTheCurrentFigures) {
  SummaryRecorder r;
  RunFigures now;
  now.finalScore = 7;
  EXPECT_FLOAT_EQ(r.figures(now).finalScore, 7);
}

TEST(SummaryTest, JsonHoldsEveryFieldWithFloatsAsShown) {
  RunFigures f;
  f.totalHighSpeed = 12.37f;
  f.finalScore = 1234.6f;
  f.distanceTravelled = 2.567;
  f.totalCash = 595;
  const auto j = nlohmann::json::parse(summaryJson("highway", 12.5, f, 5595));
  for (const char* key : {"scene", "gameTime", "distanceTravelled", "finalScore", "totalHighSpeed",
                          "totalOvertakes", "checkpointsCount", "checkpointsCash", "distanceCash",
                          "highSpeedCash", "overtakesCash", "totalCash", "totalCoins"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j.size(), 13u);
  EXPECT_EQ(j["scene"], "highway");
  // Widening 12.37f to double gives about 12.3699999, so exact equality holds only if the shortest
  // decimal was written.
  EXPECT_EQ(j["totalHighSpeed"].get<double>(), 12.37);
  EXPECT_EQ(j["finalScore"].get<double>(), 1234.6);
  EXPECT_EQ(j["totalCoins"], 5595);
}

}  // namespace
}  // namespace lr
