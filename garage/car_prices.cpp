/*
 * Prices for the garage, computed from the arguments and a fixed table alone, with no stored
 * state; an unknown car or stat gives an empty result instead of a price.
 */
#include "garage/car_prices.h"

#include <array>
#include <cstdint>
#include <limits>

namespace lr::prices {

namespace {
// Indexed by car number. Entry 0 only keeps the numbering aligned, as carPrice refuses index 0.
constexpr std::array<int, 14> kCarPrices = {0,     10000,  15000,  22500,  33500,  45000,  60000,
                                            75000, 100000, 125000, 135000, 150000, 185000, 225000};
}

std::optional<int> carPrice(int carIndex) {
  if (carIndex < 1 || carIndex >= static_cast<int>(kCarPrices.size())) return std::nullopt;
  return kCarPrices[static_cast<std::size_t>(carIndex)];
}

std::string carPriceText(int carIndex) {
  const auto price = carPrice(carIndex);
  if (!price) return {};
  // Thousands grouped with a plain space: 22500 -> "22 500$".
  const std::string digits = std::to_string(*price);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3 + 1);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever a multiple of three digits remains: "100000" gets one at i = 3, and
    // i > 0 prevents a leading one.
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(' ');
    text.push_back(digits[i]);
  }
  text.push_back('$');
  return text;
}

std::optional<int> upgradePrice(std::string_view statName, int statValue) {
  const bool speed = statName == "Speed";
  if (!speed && statName != "Handling" && statName != "Brakes") return std::nullopt;
  const std::int64_t s = statValue;
  // Speed 30 gives q = 36, then 2160, rounded down to 2000; Handling 15 keeps q = 15, then 900,
  // rounded down to 500.
  const std::int64_t q = (!speed && s <= 20) ? s : s * s / 25;
  std::int64_t price = 500 * ((q * 60) / 500);
  if (price > std::numeric_limits<int>::max()) price = std::numeric_limits<int>::max();
  if (price < std::numeric_limits<int>::min()) price = std::numeric_limits<int>::min();
  return static_cast<int>(price);
}

}  // namespace lr::prices
