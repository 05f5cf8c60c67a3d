// JSON from outside the program (the profile, script lines, scenes and templates) is read through
// here. The nesting of arrays and objects is bounded before the parser builds anything, so no
// later dump, copy or walk of a document can run out of stack; and the pieces of a document that
// messages quote are cut short, so a huge value never floods the log.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lr {

// The deepest nesting of arrays and objects any input may hold. Shipped scenes reach 16.
inline constexpr int kMaxJsonDepth = 64;

// A document that cannot be read: what() is "line L, column C: what is wrong" (1-based, in bytes).
class JsonInputError : public std::runtime_error {
 public:
  JsonInputError(std::size_t line, std::size_t column, const std::string& message);
  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  // The message without the position.
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
  std::size_t line_;
  std::size_t column_;
};

// Parses one JSON document. The nesting is checked first, in a single pass outside strings (and
// outside comments when they are allowed), and a document nested deeper than kMaxJsonDepth is
// refused at the bracket that goes too deep. Throws JsonInputError.
nlohmann::json parseBoundedJson(std::string_view text, bool allowComments = false);

// The double of a JSON number with a fraction or an exponent (`token` holds that number and nothing
// else), the one the parser's strtod makes of the same digits. False when it is not finite or
// not read to the end of the token (strtod in a locale whose decimal point is not '.').
bool readJsonReal(std::string_view token, double& out);

// True when `value` nests arrays and objects deeper than `limit` (a scalar is depth 0). Walks
// without recursion, so it is safe on documents made in code.
bool isNestedDeeper(const nlohmann::json& value, int limit = kMaxJsonDepth);

// A value as a message quotes it: one line of JSON, at most about `maxChars` bytes, cut with "..."
// (a cut text or container says so). Never recurses deeper than kMaxJsonDepth.
std::string jsonExcerpt(const nlohmann::json& value, std::size_t maxChars = 60);

// A text as a message quotes it: whole when short, else its start, "..." and its length.
std::string textExcerpt(std::string_view text, std::size_t maxChars = 60);

// A number as a message prints it: at most six significant digits ("2.5", "1e+308", "-0.001").
std::string shortNumber(double value);

}  // namespace lr
