// What both presentations of the results screen share: the payment of a run's cash into the
// coin balance, the level high score, the texts of the figures, and the clearing of the run
// statistics once the buttons appear. The presentations differ only in where they write.
#pragma once

#include <string>

namespace lr {

class SettingsStore;

namespace results {

// Adds the run's cash to "TotalCoins" (saturating at the int range) and returns the balance as
// stored.
int payRunCash(SettingsStore& store, int totalCash);
// The profile key of a level's high score: "highwayHighScore", "CityHighScore", ...
std::string highScoreKey(const std::string& sceneName);
// Stores the score, truncated, as the level's high score when it beats the stored one (0 when
// missing). Returns true for a new record.
bool recordHighScore(SettingsStore& store, const std::string& sceneName, float finalScore);

std::string scoreFigure(float finalScore);     // rounded half to even: "1235"
std::string distanceFigure(double km);         // "2.57Km"
std::string highSpeedFigure(float seconds);    // "12.37's"
std::string overtakesFigure(float overtakes);  // "3"
std::string cashFigure(float countedValue);    // rounded half to even

// The run statistics the next run must not inherit: the checkpoint tallies, the three cash parts,
// the distance and the player car's distance origin and position.
void clearRunStatistics();

}  // namespace results
}  // namespace lr
