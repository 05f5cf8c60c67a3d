#include "app/summary.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/trace.h"

namespace lr {

namespace {
// A float as the decimal it reads as (12.37f is written 12.37, not 12.369999885559082).
double asShown(float value) { return std::strtod(shortestNumber(value).c_str(), nullptr); }
}  // namespace

void SummaryRecorder::observe(const RunFigures& now) {
  // The results screen pays inside the crash handling, possibly before the car has marked
  // itself crashed, so the end of the run is either flag.
  if (!now.hasCrashed && !now.runEnded) armed_ = true;
}

void SummaryRecorder::storeWritten(std::string_view key, const RunFigures& now) {
  if (key != kTotalCoinsKey || !(now.hasCrashed || now.runEnded) || !armed_) return;
  paid_ = now;
  armed_ = false;
}

std::string summaryJson(const std::string& scene, double gameSeconds, const RunFigures& f, int totalCoins) {
  nlohmann::ordered_json j;
  j["scene"] = scene;
  j["gameTime"] = gameSeconds;
  j["distanceTravelled"] = f.distanceTravelled;
  j["finalScore"] = asShown(f.finalScore);
  j["totalHighSpeed"] = asShown(f.totalHighSpeed);
  j["totalOvertakes"] = asShown(f.totalOvertakes);
  j["checkpointsCount"] = f.checkpointsCount;
  j["checkpointsCash"] = f.checkpointsCash;
  j["distanceCash"] = f.distanceCash;
  j["highSpeedCash"] = f.highSpeedCash;
  j["overtakesCash"] = f.overtakesCash;
  j["totalCash"] = f.totalCash;
  j["totalCoins"] = totalCoins;
  return j.dump();
}

}  // namespace lr
