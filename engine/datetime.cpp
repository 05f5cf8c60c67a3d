/*
 * Converts calendar dates to a running count of seconds so that two of them can be subtracted, and
 * reads and writes them as fixed-width text. No time zone enters the calculation. Parsing first
 * checks the shape of the text and then the ranges, so impossible dates yield no value.
 */
#include "platform/datetime.h"

#include <cmath>
#include <cstdio>

namespace lr {

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  // The month indexes the table directly and must be 1 to 12.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
long long daysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first: year -1 falls in era -1,
  // not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Gives the day of the year with 1 March as 0; for 1 April it is (153 + 2) / 5 = 31.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and the offset makes 1970-01-01 come out as 0.
  return era * 146097 + doe - 719468;
}

long long secondsOf(const DateTime& t) {
  return daysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// Reads exactly `digits` decimal digits at `pos`.
bool readNumber(std::string_view text, std::size_t& pos, int digits, int& out) {
  // On failure neither pos nor out is changed.
  if (pos + static_cast<std::size_t>(digits) > text.size()) return false;
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = text[pos + static_cast<std::size_t>(i)];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += static_cast<std::size_t>(digits);
  out = v;
  return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

double DateTime::hoursUntil(const DateTime& later) const {
  // Counts whole hours only: 90 minutes give 1, and the result is negative when later lies two
  // hours earlier.
  return std::trunc(static_cast<double>(secondsOf(later) - secondsOf(*this)) / 3600.0);
}

std::string DateTime::toText() const {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buffer;
}

std::optional<DateTime> Clock::parse(std::string_view text) {
  DateTime t;
  std::size_t pos = 0;
  if (!readNumber(text, pos, 4, t.year) || !expect(text, pos, '-') || !readNumber(text, pos, 2, t.month) ||
      !expect(text, pos, '-') || !readNumber(text, pos, 2, t.day))
    return std::nullopt;
  // A date alone is accepted and keeps the default time fields, but once a separator follows, the
  // full time is required and nothing may come after it.
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    ++pos;
    if (!readNumber(text, pos, 2, t.hour) || !expect(text, pos, ':') || !readNumber(text, pos, 2, t.minute) ||
        !expect(text, pos, ':') || !readNumber(text, pos, 2, t.second) || pos != text.size())
      return std::nullopt;
  }
  // The month is tested before daysInMonth uses it as an index.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month)) return std::nullopt;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

}  // namespace lr
