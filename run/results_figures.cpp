/*
 * Keeps the coin balance and level records in the settings store, turns run figures into text, and
 * zeroes run statistics held as statics of two controllers. Whatever shows those statics has to
 * read them before clearRunStatistics() runs.
 */
#include "run/results_figures.h"

#include "core/format.h"
#include "platform/settings.h"
#include "playercar/car_controller.h"
#include "run/game_play_controller.h"

namespace lr::results {

namespace {
constexpr const char* kCoinsKey = "TotalCoins";
}

int payRunCash(SettingsStore& store, int totalCash) {
  // Every call pays again, so a run must come through here once. A balance at the int maximum
  // stays there instead of wrapping negative.
  store.setInt(kCoinsKey, SaturatingAdd(store.getInt(kCoinsKey, 0), totalCash));
  return store.getInt(kCoinsKey, 0);
}

std::string highScoreKey(const std::string& sceneName) { return sceneName + "HighScore"; }

bool recordHighScore(SettingsStore& store, const std::string& sceneName, float finalScore) {
  const std::string key = highScoreKey(sceneName);
  // The negated comparison also turns away a NaN score, for which every comparison is false.
  if (!(finalScore > static_cast<float>(store.getInt(key, 0)))) return false;
  store.setInt(key, TruncToInt(finalScore));
  return true;
}

std::string scoreFigure(float finalScore) { return FormatInt(RoundToInt(finalScore)); }
std::string distanceFigure(double km) { return FormatFixed(km, 2) + "Km"; }
std::string highSpeedFigure(float seconds) { return FormatFixed(seconds, 2) + "'s"; }
std::string overtakesFigure(float overtakes) { return FormatNumber(overtakes); }
std::string cashFigure(float countedValue) { return FormatInt(RoundToInt(countedValue)); }

// finalScore, totalCash and distanceTravelled are not reset here.
void clearRunStatistics() {
  GamePlayController::checkpointOffset = 0;
  GamePlayController::checkpointsCash = 0;
  GamePlayController::checkpointsCount = 0;
  GamePlayController::distTraveled = 0;
  GamePlayController::distanceCash = 0;
  GamePlayController::highSpeedCash = 0;
  GamePlayController::overtakesCash = 0;
  CarController::distanceToZeroOnZ = 0;
  CarController::thisPosition = Vec3{0, 0, 0};
}

}  // namespace lr::results
