// Names of the player profile's keys and of the resources named after a car. Every key the game
// stores is built here, so the spelling (the capital C of "Car" + N + "Color", the small c of
// every other per-car key) is written once.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lr::profile {

inline constexpr std::string_view kTotalCoins = "TotalCoins";
inline constexpr std::string_view kSelectedCarIndex = "selectedCarIndex";
inline constexpr std::string_view kInitialCarsSetupComplete = "InitialCarsSetupComplete";
inline constexpr std::string_view kCashDoubler = "CashDoubler";
inline constexpr std::string_view kCanShowRatePopup = "CanShowRatePopup";
inline constexpr std::string_view kRatePopupDateTime = "RatePopupDateTime";

// The road levels whose high score the first run sets to 0.
inline constexpr std::array<std::string_view, 4> kHighScoreKeys = {"CityHighScore", "Desert2HighScore",
                                                                   "Desert3HighScore", "highwayHighScore"};

// Cars whose stats and purchase flag the first run stores (the shipped line-up).
inline constexpr int kLineUpSize = 6;
// Cars the garage's price and ownership tables cover (car indices 0..13).
inline constexpr int kConfigurableCars = 14;

// The paint every car owns from the first run, and the free and first-owned wheel sets.
inline constexpr std::string_view kFirstPaint = "Orange";
inline constexpr int kFirstOwnedWheelSet = 2;
inline constexpr int kWheelSetCount = 6;

// The range of a stored speed, handling or brakes stat (a percentage) that the garage can reach:
// the best first-run stat (85) plus three upgrades of 5. A hand-edited profile may hold anything,
// so every driving formula takes the stat through drivingStat first (the handling term of the
// steering clamp, 250 - 0.4 * handling, would reach zero at 625).
inline constexpr int kStatMin = 0;
inline constexpr int kStatMax = 100;
constexpr int drivingStat(int stored) {
  return stored < kStatMin ? kStatMin : stored > kStatMax ? kStatMax : stored;
}

// "car" + N + suffix: "car3Speed", "car0UpgradedBrakes", "car2Wheels".
std::string carKey(int carIndex, std::string_view suffix);
// "iscar" + N + "Purchased".
std::string purchasedKey(int carIndex);
// "Car" + N + "Color" (capital C).
std::string colorKey(int carIndex);
// car + "_" + colour: the stored paint value ("Classic_Red").
std::string paintValue(std::string_view car, std::string_view colour);
// car + "Colors/" + car + "_" + colour: ownership of a paint ("ClassicColors/Classic_Red").
std::string paintOwnedKey(std::string_view car, std::string_view colour);
// car + "_WS_" + k: a wheel set's name and the key of its ownership ("Classic_WS_3").
std::string wheelSetName(std::string_view car, int k);
// "CarColors/" + car + "Colors/" + paint value: the paint's material resource.
std::string paintMaterialPath(std::string_view car, std::string_view paint);
// "CarWheelsMenu/" + car + "/" + wheel set name: the showroom model of a wheel set.
std::string menuWheelsPath(std::string_view car, std::string_view wheelSet);

// The colour of a stored paint value of this car ("Classic_Red" -> "Red"); empty when the value
// is not car + "_" + one of the nine colours.
std::string_view colourOfPaint(std::string_view car, std::string_view paint);

}  // namespace lr::profile
