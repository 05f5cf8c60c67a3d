// Fixed-decimal texts as the displays show them: the digits printf's "%.*f" gives (exact halves of
// the binary value to even, values just below a half down), no sign on a value that rounds to zero.
#include "core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

struct Fixed {
  double value;
  int decimals;
  const char* text;
};

TEST(FormatFixed, GivesPrintfsDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  const Fixed cases[] = {
      {2.567, 2, "2.57"},
      {0.125, 2, "0.12"},  // an exact half: to the even digit
      {0.375, 2, "0.38"},
      {2.675, 2, "2.67"},  // the double lies just below 2.675
      {1.005, 2, "1.00"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-1.25, 1, "-1.2"},
      {0.0, 3, "0.000"},
      {-0.0, 2, "0.00"},     // no sign on zero
      {-0.004, 2, "0.00"},   // nor on what rounds to it
      {-0.005, 2, "-0.01"},  // the double lies just above 0.005
      {123456.789, 0, "123457"},
      {1e22, 1, "10000000000000000000000.0"},
      {5e-324, 3, "0.000"},
      {12.3456, -2, "12"},  // fewer than no decimals is none
      {inf, 1, "inf"},
      {-inf, 1, "-inf"},
  };
  for (const Fixed& c : cases)
    EXPECT_EQ(lr::FormatFixed(c.value, c.decimals), c.text) << c.value << " at " << c.decimals;
  EXPECT_EQ(lr::FormatFixed(std::nan(""), 2), "nan");
  // Longer than the 63 characters that fit: their first 63, as before.
  const std::string huge = lr::FormatFixed(1e300, 2);
  EXPECT_EQ(huge.size(), 63u);
  EXPECT_EQ(huge.substr(0, 5), "10000");
}

TEST(FormatFixed, AgreesWithPrintfOnTheFiguresARunShows) {
  // Speeds, distances and scores as the driving model makes them: floats widened to doubles and
  // sums of them, at the decimals the displays use.
  std::mt19937 rng(2027);
  std::uniform_real_distribution<float> figure(-50.0f, 5000.0f);
  for (int i = 0; i < 20000; ++i) {
    const double value = i % 2 ? static_cast<double>(figure(rng)) : static_cast<double>(figure(rng)) / 1000.0;
    for (int decimals : {0, 1, 2, 3}) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
      std::string expected = buf;
      if (expected.rfind("-0", 0) == 0 && expected.find_first_of("123456789") == std::string::npos)
        expected.erase(0, 1);
      ASSERT_EQ(lr::FormatFixed(value, decimals), expected) << value << " at " << decimals;
    }
  }
}

}  // namespace
