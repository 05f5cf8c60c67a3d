// What the garage sells and for how much.
#include <gtest/gtest.h>

#include <climits>

#include "garage/car_prices.h"

namespace {

using lr::prices::carPrice;
using lr::prices::carPriceText;
using lr::prices::upgradePrice;

// Pins the garage's price rules as fixed tables: upgrade prices depend on a stat's name and
// current value, car prices on the car's number. Expected figures are written out rather than
// computed, so a change of formula or rounding shows up here. Speed differs from the other two
// stats in one row only, at 20, where it costs 500 and they cost 1000.
TEST(Prices, UpgradePriceTable) {
  // Stat value, speed price, handling and brakes price.
  const int table[][3] = {{15, 500, 500},     {20, 500, 1000},    {25, 1500, 1500},   {30, 2000, 2000},
                          {35, 2500, 2500},   {40, 3500, 3500},   {45, 4500, 4500},   {50, 6000, 6000},
                          {55, 7000, 7000},   {60, 8500, 8500},   {65, 10000, 10000}, {70, 11500, 11500},
                          {75, 13500, 13500}, {80, 15000, 15000}, {85, 17000, 17000}, {90, 19000, 19000},
                          {95, 21500, 21500}, {100, 24000, 24000}};
  for (const auto& row : table) {
    EXPECT_EQ(upgradePrice("Speed", row[0]), row[1]) << "speed " << row[0];
    EXPECT_EQ(upgradePrice("Handling", row[0]), row[2]) << "handling " << row[0];
    EXPECT_EQ(upgradePrice("Brakes", row[0]), row[2]) << "brakes " << row[0];
  }
}

TEST(Prices, UpgradePriceOfOddValuesAndNames) {
  EXPECT_EQ(upgradePrice("Speed", 0), 0);
  EXPECT_EQ(upgradePrice("Handling", 21), 1000);  // 21 * 21 / 25 = 17; 17 * 60 = 1020 -> 1000
  EXPECT_EQ(upgradePrice("Speed", 1000000), 2147483647) << "huge stats saturate instead of overflowing";
  // An unknown name gives no value, which callers can tell from the real price of 0 above;
  // matching is case-sensitive.
  EXPECT_FALSE(upgradePrice("speed", 25).has_value());
  EXPECT_FALSE(upgradePrice("", 25).has_value());
}

// The sign matters differently per stat: INT_MIN prices Speed at the top but Brakes at 0, while a
// small negative Speed such as -5 still costs 0.
TEST(Prices, HandEditedStatsNeverMakeANegativeOrWrappedPrice) {
  // Stat name, stored value, price: beyond the int range a price holds at its top, below 0 at 0.
  const struct {
    const char* stat;
    int value;
    int price;
  } table[] = {{"Speed", 2000000000, INT_MAX},
               {"Speed", INT_MAX, INT_MAX},
               {"Speed", INT_MIN, INT_MAX},
               {"Handling", 2000000000, INT_MAX},
               {"Handling", -100, 0},
               {"Brakes", INT_MIN, 0},
               {"Speed", -5, 0},
               {"Brakes", 1000000, INT_MAX}};
  for (const auto& row : table)
    EXPECT_EQ(upgradePrice(row.stat, row.value), row.price) << row.stat << " " << row.value;
}

TEST(Prices, CarPricesAndTheirTexts) {
  const std::pair<int, const char*> table[] = {
      {1, "10 000$"},   {2, "15 000$"},   {3, "22 500$"},  {4, "33 500$"},  {5, "45 000$"},
      {6, "60 000$"},   {7, "75 000$"},   {8, "100 000$"}, {9, "125 000$"}, {10, "135 000$"},
      {11, "150 000$"}, {12, "185 000$"}, {13, "225 000$"}};
  const int prices[] = {10000,  15000,  22500,  33500,  45000,  60000, 75000,
                        100000, 125000, 135000, 150000, 185000, 225000};
  for (const auto& [n, text] : table) {
    EXPECT_EQ(carPriceText(n), text);
    // Car numbers start at 1 and the array at 0, so car 3 reads prices[2], 22500.
    EXPECT_EQ(carPrice(n), prices[n - 1]);
  }
  // Tries both edges of the range 1 to 13; car 0 has no price, and its text is empty rather than
  // "0$".
  for (int unsold : {0, -1, 14, 100}) {
    EXPECT_FALSE(carPrice(unsold).has_value()) << unsold;
    EXPECT_EQ(carPriceText(unsold), "");
  }
}

}  // namespace
