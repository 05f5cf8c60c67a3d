// The local date and time, and the parsing of a date-and-time text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lr {

struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  // Whole hours from this moment to `later` (negative when `later` is earlier).
  double hoursUntil(const DateTime& later) const;
  std::string toText() const;  // "2026-12-23 14:05:00"
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
  // Reads "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DDTHH:MM:SS", or a date alone); nullopt otherwise.
  static std::optional<DateTime> parse(std::string_view text);
};

}  // namespace lr
