#include "engine/bounded_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

namespace lr {

using nlohmann::json;

namespace {

std::string positioned(std::size_t line, std::size_t column, const std::string& message) {
  if (line == 0) return message;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

// Line and column (1-based, in bytes) of the byte at `offset`.
std::pair<std::size_t, std::size_t> positionOf(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return {line, offset - lineStart + 1};
}

// The bytes that can change the scan below; every other byte is passed over in a tight loop.
constexpr std::array<bool, 256> kScanStops = [] {
  std::array<bool, 256> stops{};
  for (const char c : {'\0', '"', '\\', '[', ']', '{', '}', '/', '*', '\n'})
    stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

[[noreturn]] void failAt(std::string_view text, std::size_t offset, const std::string& message) {
  const auto [line, column] = positionOf(text, offset);
  throw JsonInputError(line, column, message);
}

// Refuses nesting deeper than the limit, and NUL bytes, before the parser sees the text. Only
// brackets outside strings (and comments) count; where the text is not valid JSON the parser stops
// at or before the place where this scan could lose track, so what it builds is still bounded.
// A scene is hundreds of kilobytes, so the bytes that cannot matter are skipped without a look at
// the state, and the line and column are counted only for a message.
void checkNesting(std::string_view text, bool allowComments) {
  enum class State { Value, String, LineComment, BlockComment } state = State::Value;
  int depth = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    while (i < n && !kScanStops[static_cast<unsigned char>(text[i])]) ++i;
    if (i == n) break;
    const char c = text[i];
    if (c == '\0') failAt(text, i, "a NUL byte, which JSON text never holds");
    switch (state) {
      case State::Value:
        if (c == '"') {
          state = State::String;
        } else if (c == '[' || c == '{') {
          if (++depth > kMaxJsonDepth)
            failAt(text, i,
                   "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) +
                       " levels (the limit)");
        } else if (c == ']' || c == '}') {
          if (depth > 0) --depth;
        } else if (allowComments && c == '/' && i + 1 < n) {
          if (text[i + 1] == '/') state = State::LineComment;
          if (text[i + 1] == '*') {
            state = State::BlockComment;
            ++i;  // "/*/" does not close the comment
          }
        }
        break;
      case State::String:
        if (c == '"') state = State::Value;
        if (c == '\\' && i + 1 < n) {
          // The escaped byte, whatever it is, stays in the string; a NUL there is still refused.
          ++i;
          if (text[i] == '\0') failAt(text, i, "a NUL byte, which JSON text never holds");
        }
        break;
      case State::LineComment:
        if (c == '\n') state = State::Value;
        break;
      case State::BlockComment:
        if (c == '*' && i + 1 < n && text[i + 1] == '/') {
          state = State::Value;
          ++i;
        }
        break;
    }
  }
}

// nlohmann's message without its "[json.exception...] parse error at line L, column C: " prefix
// (the position is given our way) and without a long token it quotes.
std::string parserMessage(const json::exception& e) {
  std::string what = e.what();
  if (what.rfind("[json.exception.", 0) == 0)
    if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
  if (what.rfind("parse error", 0) == 0)
    if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
  // The token it quotes ("last read: '...'", "parsing '...'") can be the whole input.
  const auto open = what.find('\''), close = what.rfind('\'');
  if (open != std::string::npos && close > open)
    what = what.substr(0, open + 1) +
           textExcerpt(std::string_view(what).substr(open + 1, close - open - 1), 40) + what.substr(close);
  return textExcerpt(what, 160);
}

void excerptInto(const json& value, std::string& out, std::size_t maxChars, int depth) {
  const auto dumped = [](const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); };
  switch (value.type()) {
    case json::value_t::object:
    case json::value_t::array: {
      const bool isObject = value.is_object();
      out += isObject ? '{' : '[';
      if (depth >= kMaxJsonDepth && !value.empty()) {
        out += "...";
      } else {
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
          if (out.size() >= maxChars) {
            out += first ? "..." : ", ...";
            break;
          }
          if (!first) out += ", ";
          first = false;
          if (isObject) {
            out += dumped(json(textExcerpt(it.key(), maxChars)));
            out += ": ";
          }
          excerptInto(*it, out, maxChars, depth + 1);
        }
      }
      out += isObject ? '}' : ']';
      break;
    }
    case json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      const std::size_t room = maxChars > out.size() + 2 ? maxChars - out.size() - 2 : 8;
      if (text.size() <= room) {
        out += dumped(value);
      } else {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        std::string shown = dumped(json(text.substr(0, cut)));
        shown.insert(shown.size() - 1, "...");
        out += shown;
      }
      break;
    }
    case json::value_t::number_float:
      out += shortNumber(value.get<double>());
      break;
    default:
      out += dumped(value);
      break;
  }
}

// Reads the plain JSON that content files and most profiles are made of (texts of printable
// ASCII without escapes, numbers, literals, comments where allowed) straight into a document, the
// same document the parser builds: a whole number that is not negative is unsigned, a negative one
// signed, any other number a double read by the parser's strtod, and of two members
// with one name the later stands. Anything else, every mistake included, is left to the parser, so
// its messages and its handling of escapes and UTF-8 are the only ones: false then, and `out` is
// to be thrown away.
class PlainJsonReader {
 public:
  PlainJsonReader(std::string_view text, bool allowComments) : text_(text), comments_(allowComments) {}

  bool read(json& out) {
    if (!space() || !value(out) || !space()) return false;
    return at_ == text_.size();
  }

 private:
  bool more() const { return at_ < text_.size(); }
  char peek() const { return text_[at_]; }
  // Steps over `c` when it comes next.
  bool take(char c) {
    if (!more() || peek() != c) return false;
    ++at_;
    return true;
  }

  // Whitespace, and comments where they are allowed.
  bool space() {
    while (more()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else if (c == '/' && comments_ && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
        at_ += 2;
        while (more() && peek() != '\n' && peek() != '\r') ++at_;
      } else if (c == '/' && comments_ && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
        const auto close = text_.find("*/", at_ + 2);
        if (close == std::string_view::npos) return false;
        at_ = close + 2;
      } else {
        return true;
      }
    }
    return true;
  }

  bool plainText(std::string& out) {
    const std::size_t begin = ++at_;  // past the opening quote
    while (more() && peek() != '"') {
      const auto c = static_cast<unsigned char>(peek());
      if (c < 0x20 || c >= 0x7F || c == '\\') return false;
      ++at_;
    }
    if (!more()) return false;
    out.assign(text_.substr(begin, at_ - begin));
    ++at_;
    return true;
  }

  bool digits() {
    if (!more() || peek() < '0' || peek() > '9') return false;
    while (more() && peek() >= '0' && peek() <= '9') ++at_;
    return true;
  }

  bool number(json& out) {
    const std::size_t begin = at_;
    const bool negative = peek() == '-';
    if (negative) ++at_;
    if (more() && peek() == '0')
      ++at_;
    else if (!digits())
      return false;
    bool real = false;
    if (more() && peek() == '.') {
      ++at_;
      if (!digits()) return false;
      real = true;
    }
    if (more() && (peek() == 'e' || peek() == 'E')) {
      ++at_;
      if (more() && (peek() == '+' || peek() == '-')) ++at_;
      if (!digits()) return false;
      real = true;
    }
    const char* first = text_.data() + begin;
    const char* last = text_.data() + at_;
    if (real) {
      double d = 0;
      if (!readJsonReal(std::string_view(first, static_cast<std::size_t>(last - first)), d)) return false;
      out = d;
    } else if (negative) {
      std::int64_t i = 0;
      const auto [end, error] = std::from_chars(first, last, i);
      if (error != std::errc() || end != last) return false;
      out = i;
    } else {
      std::uint64_t u = 0;
      const auto [end, error] = std::from_chars(first, last, u);
      if (error != std::errc() || end != last) return false;
      out = u;
    }
    return true;
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value(json& out) {
    if (!more()) return false;
    switch (peek()) {
      case '{': {
        ++at_;
        out = json::object();
        auto& members = *out.get_ptr<json::object_t*>();
        if (!space()) return false;
        if (take('}')) return true;
        std::string key;
        for (;;) {
          if (!more() || peek() != '"' || !plainText(key) || !space() || !take(':')) return false;
          json& slot = members[key];
          slot = json();  // a repeated name: the later value replaces the earlier
          if (!space() || !value(slot) || !space()) return false;
          if (take('}')) return true;
          if (!take(',') || !space()) return false;
        }
      }
      case '[': {
        ++at_;
        out = json::array();
        auto& elements = *out.get_ptr<json::array_t*>();
        if (!space()) return false;
        if (take(']')) return true;
        for (;;) {
          if (!value(elements.emplace_back()) || !space()) return false;
          if (take(']')) return true;
          if (!take(',') || !space()) return false;
        }
      }
      case '"': {
        std::string t;
        if (!plainText(t)) return false;
        out = std::move(t);
        return true;
      }
      case 't':
        out = true;
        return literal("true");
      case 'f':
        out = false;
        return literal("false");
      case 'n':
        out = nullptr;
        return literal("null");
      default:
        return (peek() == '-' || (peek() >= '0' && peek() <= '9')) && number(out);
    }
  }

  std::string_view text_;
  bool comments_;
  std::size_t at_ = 0;
};

}  // namespace

JsonInputError::JsonInputError(std::size_t line, std::size_t column, const std::string& message)
    : std::runtime_error(positioned(line, column, message)), detail_(message), line_(line), column_(column) {}

json parseBoundedJson(std::string_view text, bool allowComments) {
  checkNesting(text, allowComments);
  // Content files are read to a document without the parser; what the plain reader leaves, the
  // parser reads, with its messages.
  if (json plain; PlainJsonReader(text, allowComments).read(plain)) return plain;
  try {
    return json::parse(text.begin(), text.end(), nullptr, true, allowComments);
  } catch (const json::parse_error& e) {
    // e.byte counts the bytes read, the one that stopped the parser included.
    const auto [line, column] = positionOf(text, e.byte > 0 ? e.byte - 1 : 0);
    throw JsonInputError(line, column, parserMessage(e));
  } catch (const json::exception& e) {  // a number too large for a double, for one
    throw JsonInputError(0, 0, parserMessage(e));
  }
}

bool readJsonReal(std::string_view token, double& out) {
  double d = 0;
#if defined(__cpp_lib_to_chars)
  // from_chars rounds to the nearest double exactly as strtod does (both are correctly rounded),
  // without the locale and at a fraction of the cost.
  const char* last = token.data() + token.size();
  const auto [end, error] = std::from_chars(token.data(), last, d);
  if (error != std::errc() || end != last) return false;
#else
  // A library without from_chars for doubles (the browser's): strtod itself, which wants the
  // digits ended; a number of a JSON text is short, so a longer one is not read.
  char digits[64];
  if (token.empty() || token.size() >= sizeof digits) return false;
  token.copy(digits, token.size());
  digits[token.size()] = '\0';
  char* end = nullptr;
  d = std::strtod(digits, &end);
  if (end != digits + token.size()) return false;
#endif
  if (!std::isfinite(d)) return false;
  out = d;
  return true;
}

bool isNestedDeeper(const json& value, int limit) {
  std::vector<std::pair<const json*, int>> open{{&value, 0}};
  while (!open.empty()) {
    const auto [v, depth] = open.back();
    open.pop_back();
    if (!v->is_structured()) continue;
    if (depth + 1 > limit) return true;
    for (const json& child : *v)
      if (child.is_structured()) open.emplace_back(&child, depth + 1);
  }
  return false;
}

std::string jsonExcerpt(const json& value, std::size_t maxChars) {
  std::string out;
  excerptInto(value, out, maxChars, 0);
  return out;
}

std::string textExcerpt(std::string_view text, std::size_t maxChars) {
  if (text.size() <= maxChars) return std::string(text);
  std::size_t cut = maxChars;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace lr
