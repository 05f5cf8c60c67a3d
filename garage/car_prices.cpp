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
  // A hand-edited profile may hold any int: every step is checked, a price past the int range
  // holds at its top (no player can pay it), and none is below 0 (a negative price would pay
  // the player for an upgrade).
  constexpr std::int64_t kTop = std::numeric_limits<int>::max();
  const std::int64_t s = statValue;
  std::int64_t q = 0;
  if (!speed && s <= 20) {
    q = s;
  } else {
    std::int64_t square = 0;
    if (__builtin_mul_overflow(s, s, &square)) return static_cast<int>(kTop);
    q = square / 25;
  }
  std::int64_t scaled = 0;
  if (__builtin_mul_overflow(q, std::int64_t{60}, &scaled)) return static_cast<int>(kTop);
  const std::int64_t price = 500 * (scaled / 500);
  if (price < 0) return 0;
  if (price > kTop) return static_cast<int>(kTop);
  return static_cast<int>(price);
}

}  // namespace lr::prices
