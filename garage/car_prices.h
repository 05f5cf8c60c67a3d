// What the garage sells and for how much: car prices with their price texts, the upgrade price of
// a stat, and the price of a paint or wheel set that a car does not own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lr::prices {

// Coins for a paint or a wheel set (2..6) the shown car does not own.
inline constexpr int kPaintPrice = 2000;
inline constexpr int kWheelSetPrice = 2000;
// Upgrades add this much to a stat.
inline constexpr int kUpgradeStep = 5;
// An upgrade counter at this value hides the stat's upgrade control.
inline constexpr int kMaxUpgrades = 3;

// Price of car N (1..13); nullopt for car 0 (never sold) and any other index.
std::optional<int> carPrice(int carIndex);
// The price text of car N ("22 500$": thousands grouped with a plain space); empty when unsold.
std::string carPriceText(int carIndex);

// Upgrade price of a stat ("Speed", "Handling" or "Brakes") at value s: q = s*s/25 (for handling
// and brakes q = s while s <= 20), then q*60 rounded down to a multiple of 500. Whole-number
// arithmetic throughout, checked: a price beyond the int range is INT_MAX and a negative one is 0,
// whatever a hand-edited profile holds. nullopt for another name.
std::optional<int> upgradePrice(std::string_view statName, int statValue);

}  // namespace lr::prices
