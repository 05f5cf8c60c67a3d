// Readable names for the cases of parameterised suites, the same in every build, so that a
// failure says which case broke and `ctest -R` or `--gtest_filter` reach that one case.
//
//   INSTANTIATE_TEST_SUITE_P(Table, BadOptionsTest, ::testing::Values(...), lrtest::byWhat);
//   ..., [](const auto& info) { return lrtest::caseName("Gear", info.param.gear); });
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace lrtest {

// A GoogleTest-safe name from free text: letters and digits are kept and every other character
// starts a new capitalised word ("clear road: keeps" -> "ClearRoadKeeps"); a minus sign that starts
// a number reads "Minus" and a point between digits reads "p" (-0.725 -> "Minus0p725"); other
// separators between digits become '_' ("2026-12-23" -> "2026_12_23").
inline std::string nameFromText(std::string_view text) {
  std::string out;
  bool upper = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool digitNext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (std::isalnum(c)) {
      out += upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      upper = false;
    } else if (c == '-' && digitNext &&
               (out.empty() || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      out += "Minus";
      upper = false;
    } else if (c == '.' && digitNext && !out.empty() &&
               std::isdigit(static_cast<unsigned char>(out.back()))) {
      out += 'p';
      upper = false;
    } else {
      // Digits on both sides of a separator stay apart: "2026-12-23" -> "2026_12_23".
      if (digitNext && !out.empty() && std::isdigit(static_cast<unsigned char>(out.back()))) out += '_';
      upper = true;
    }
  }
  return out.empty() ? "Empty" : out;
}

inline void addNamePart(std::string& out, const std::string& text) {
  if (!out.empty()) out += '_';
  out += nameFromText(text);
}
inline void addNamePart(std::string& out, const char* text) {
  addNamePart(out, std::string(text ? text : "None"));
}
inline void addNamePart(std::string& out, std::string_view text) { addNamePart(out, std::string(text)); }
inline void addNamePart(std::string& out, bool yes) { addNamePart(out, std::string(yes ? "Yes" : "No")); }
template <class Number, class = std::enable_if_t<std::is_arithmetic_v<Number>>>
void addNamePart(std::string& out, Number n) {
  std::ostringstream s;
  s << n;
  addNamePart(out, s.str());
}

// The parts (texts, numbers) each made a name and joined by '_': caseName("Gear", 2, 0.5f) is
// "Gear_2_0p5". A null text part reads "None".
template <class... Parts>
std::string caseName(const Parts&... parts) {
  std::string out;
  (addNamePart(out, parts), ...);
  return out;
}

// The name generator of suites whose parameter describes itself in a `what` text.
inline constexpr auto byWhat = [](const auto& info) { return nameFromText(info.param.what); };

}  // namespace lrtest
