#include "engine/bounded_json.h"

#include <cstdio>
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

// Refuses nesting deeper than the limit, and NUL bytes, before the parser sees the text. Only
// brackets outside strings (and comments) count; where the text is not valid JSON the parser stops
// at or before the place where this scan could lose track, so what it builds is still bounded.
void checkNesting(std::string_view text, bool allowComments) {
  enum class State { Value, String, Escape, LineComment, BlockComment } state = State::Value;
  int depth = 0;
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') throw JsonInputError(line, i - lineStart + 1, "a NUL byte, which JSON text never holds");
    if (c == '\n') {
      line += 1;
      lineStart = i + 1;
    }
    switch (state) {
      case State::Value:
        if (c == '"') {
          state = State::String;
        } else if (c == '[' || c == '{') {
          if (++depth > kMaxJsonDepth)
            throw JsonInputError(line, i - lineStart + 1,
                                 "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) +
                                     " levels (the limit)");
        } else if (c == ']' || c == '}') {
          if (depth > 0) --depth;
        } else if (allowComments && c == '/' && i + 1 < text.size()) {
          if (text[i + 1] == '/') state = State::LineComment;
          if (text[i + 1] == '*') {
            state = State::BlockComment;
            ++i;  // "/*/" does not close the comment
          }
        }
        break;
      case State::String:
        if (c == '\\') state = State::Escape;
        if (c == '"') state = State::Value;
        break;
      case State::Escape:
        state = State::String;
        break;
      case State::LineComment:
        if (c == '\n') state = State::Value;
        break;
      case State::BlockComment:
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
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

}  // namespace

JsonInputError::JsonInputError(std::size_t line, std::size_t column, const std::string& message)
    : std::runtime_error(positioned(line, column, message)), detail_(message), line_(line), column_(column) {}

json parseBoundedJson(std::string_view text, bool allowComments) {
  checkNesting(text, allowComments);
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
