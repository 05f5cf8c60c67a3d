/*
 * Checks how Clock::parse turns text into an optional DateTime, how hoursUntil measures the gap
 * between two moments, and that toText gives text which parse reads back. The parse cases are
 * table rows run through one parameterised body, where an empty optional stands for text that must
 * be refused.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/case_names.h"

using lr::Clock;
using lr::DateTime;

namespace {

struct ParseCase {
  const char* text;
  std::optional<DateTime> expected;
};

bool same(const DateTime& a, const DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

class DateTimeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeParse, ReadsOnlyWellFormedDates) {
  const ParseCase& c = GetParam();
  const auto got = Clock::parse(c.text);
  // Must stop the test on a mismatch: the next block dereferences c.expected, which is empty when
  // the text should have been refused.
  ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
  if (got) {
    EXPECT_TRUE(same(*got, *c.expected)) << c.text << " read as " << got->toText();
  }
}

// A date alone reads as midnight, but a time, once begun, must be complete: "14:05" without
// seconds is refused, and so are hour 24 and trailing characters.
INSTANTIATE_TEST_SUITE_P(Texts, DateTimeParse,
                         ::testing::Values(ParseCase{"2026-12-23 14:05:09", DateTime{2026, 12, 23, 14, 5, 9}},
                                           ParseCase{"2026-12-23T14:05:09", DateTime{2026, 12, 23, 14, 5, 9}},
                                           ParseCase{"2024-02-29", DateTime{2024, 2, 29, 0, 0, 0}},
                                           ParseCase{"2023-02-29", std::nullopt},  // not a leap year
                                           ParseCase{"2026-13-01", std::nullopt},
                                           ParseCase{"2026-12-23 24:00:00", std::nullopt},
                                           ParseCase{"2026-12-23 14:05", std::nullopt},
                                           ParseCase{"2026-12-23 14:05:09x", std::nullopt},
                                           ParseCase{"26-12-23", std::nullopt}, ParseCase{"", std::nullopt},
                                           ParseCase{"x", std::nullopt}),
                         [](const auto& info) { return lrtest::caseName(info.param.text); });

TEST(DateTime, HoursUntilCountsWholeHoursAcrossMonthsAndLeapDays) {
  const DateTime a{2024, 2, 28, 22, 30, 0};
  EXPECT_EQ(a.hoursUntil(DateTime{2024, 3, 1, 22, 30, 0}), 48.0);  // 29 February lies between
  // The gap is 59 minutes 59 seconds, so the part hour is dropped instead of being rounded up to
  // 1.
  EXPECT_EQ(a.hoursUntil(DateTime{2024, 2, 28, 23, 29, 59}), 0.0);
  // An earlier target gives a negative count.
  EXPECT_EQ(a.hoursUntil(DateTime{2024, 2, 27, 22, 30, 0}), -24.0);
  const DateTime newYearsEve{2025, 12, 31, 23, 0, 0};
  EXPECT_EQ(newYearsEve.hoursUntil(DateTime{2026, 1, 1, 1, 0, 0}), 2.0);
}

TEST(DateTime, TextReadsBackAsTheSameMoment) {
  const DateTime t{2031, 7, 4, 9, 8, 7};
  EXPECT_EQ(t.toText(), "2031-07-04 09:08:07");
  auto back = Clock::parse(t.toText());
  ASSERT_TRUE(back);
  EXPECT_TRUE(same(*back, t));
}

}  // namespace
