#include "core/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace lr {

double RoundHalfEven(double value) { return std::nearbyint(value); }  // default rounding mode: to even

static int saturate(double v) {
  // NaN passes neither comparison below, and casting it to int would be undefined, so it becomes
  // 0.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

int RoundToInt(double value) { return saturate(RoundHalfEven(value)); }
int TruncToInt(double value) { return saturate(std::trunc(value)); }

// The text printf's "%.*f" gives, as much of it as 63 characters hold.
static std::string fixedText(double value, int decimals) {
  char buf[64];
#if defined(__cpp_lib_to_chars)
  // to_chars writes what printf writes in the "C" locale, digit for digit (both are exact), at a
  // fraction of the cost: the in-run display formats its figures every physics step. printf
  // stays for what does not fit and for infinities and NaNs, whose spelling it owns.
  if (std::isfinite(value)) {
    const auto [end, error] =
        std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::fixed, decimals);
    if (error == std::errc()) return std::string(buf, end);
  }
#endif
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  std::string s = fixedText(value, decimals);
  if (s == "-0" || s.rfind("-0.", 0) == 0) {
    // "-0.00" reads oddly on a display; a value that rounds to zero shows without a sign.
    bool allZero = true;
    for (char c : s)
      if (c >= '1' && c <= '9') allZero = false;
    if (allZero) s.erase(0, 1);
  }
  return s;
}

std::string FormatInt(std::int64_t value) { return std::to_string(value); }

std::string FormatNumber(double value) {
  // Below 1e15 the cast to long long is exact; larger, fractional and non-finite values go through
  // the seven significant digits below.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", value);
  return buf;
}

int SaturatingAdd(int a, int b) {
  long long r = static_cast<long long>(a) + b;
  return saturate(static_cast<double>(r));
}

int SaturatingMul(int a, int b) {
  // Widening first keeps the product from overflowing before it is clamped.
  long long r = static_cast<long long>(a) * b;
  return saturate(static_cast<double>(r));
}

}  // namespace lr
