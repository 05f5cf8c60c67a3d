// Floating-point std::to_chars / std::from_chars for the C++ library of Debian's Emscripten 3.1.6
// (libc++ 13), which has them for whole numbers only. scripts/build-web includes this header in
// every file of the browser build; newer libraries (and the desktop build) never see it.
//
// to_chars gives the shortest text that reads back to the same value (as std::to_chars does;
// between the fixed and the exponent form it may pick the other one). from_chars reads the plain
// decimal form std::from_chars accepts: no leading blanks, no '+', no hexadecimal.
#pragma once

#if defined(__EMSCRIPTEN__) && defined(__cplusplus) && __has_include(<charconv>)
#include <charconv>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace lr::charconv_compat {

template <class T>
std::to_chars_result shortest(char* first, char* last, T value, int maxDigits) {
  char buffer[64];
  int length = 0;
  if (std::isnan(value)) {
    length = std::snprintf(buffer, sizeof buffer, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    length = std::snprintf(buffer, sizeof buffer, "%s", value < 0 ? "-inf" : "inf");
  } else {
    for (int digits = 1; digits <= maxDigits; ++digits) {
      length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
      if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
    }
  }
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buffer, static_cast<size_t>(length));
  return {first + length, std::errc{}};
}

template <class T>
std::from_chars_result read(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // std::from_chars: digits or a point must come first ("inf" and "nan" are read too).
  const bool number = p != last && ((*p >= '0' && *p <= '9') || *p == '.');
  const bool word = p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
  const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if ((!number && !word) || hex) return {first, std::errc::invalid_argument};
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = static_cast<T>(read);
  return {stop, std::errc{}};
}

}  // namespace lr::charconv_compat

namespace std {
inline to_chars_result to_chars(char* first, char* last, double value) {
  return lr::charconv_compat::shortest(first, last, value, 17);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return lr::charconv_compat::shortest(first, last, value, 9);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return lr::charconv_compat::read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return lr::charconv_compat::read(first, last, value);
}
}  // namespace std

#endif  // old libc++
#endif  // __EMSCRIPTEN__
