/*
 * Turns the text of a script, one JSON object per line, into a list of ScriptLine values, and
 * throws ScriptError with the file and line at the first mistake it finds. loadScript reads the
 * file and hands its text to parseScript, which splits it into lines and skips blank ones and
 * comments. Each remaining line goes first to readDriveLine, a quick reader for two common shapes,
 * and on nullopt to parseLine, which does the full checks and words the messages. The two readers
 * must agree on every line the quick one accepts, so a change to the rules for time, tilt or key
 * belongs in both. Rules that span lines, such as a touch having to begin before it moves, are
 * checked in parseScript.
 */
#include "app/script.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "engine/bounded_json.h"

namespace lr {

namespace {

using nlohmann::json;

// A line may hold one of these at most. Each also has to be in kKnownFields and have a branch in
// parseLine, or lines using it are refused or come out without an action.
constexpr const char* kActionFields[] = {"key", "tilt", "touch", "pointer", "tap", "button", "quit"};
// Every field parseLine lets through its first check; a field missing here is refused as unknown
// before any other rule looks at it.
constexpr const char* kKnownFields[] = {"t",     "after", "wait", "type", "name",    "key", "down",   "tilt",
                                        "touch", "phase", "x",    "y",    "pointer", "tap", "button", "quit"};

// Checks the fields of one line and puts the file and line number in front of each message. It
// holds references only, so the file name and the JSON object must outlive it.
struct LineParser {
  const std::string& file;
  int lineNumber;
  const json& object;

  // The checks below rely on this not returning: they go on to use the value with no else branch.
  [[noreturn]] void fail(const std::string& message) const {
    throw ScriptError(file + ":" + std::to_string(lineNumber) + ": " + message);
  }

  // The reference points into the line's JSON object and is good for as long as that object is.
  const json& require(const char* field, const char* what) const {
    auto it = object.find(field);
    if (it == object.end()) fail(std::string("missing field \"") + field + "\" (" + what + ")");
    return *it;
  }

  double number(const char* field, const json& value) const {
    if (!value.is_number())
      fail(std::string("\"") + field + "\" must be a number, got " + jsonExcerpt(value));
    const double v = value.get<double>();
    if (!std::isfinite(v)) fail(std::string("\"") + field + "\" must be a finite number");
    return v;
  }

  // The field must be present, as at() throws the JSON library's own exception otherwise;
  // parseLine calls this only after contains(). Zero is allowed.
  double seconds(const char* field) const {
    const double v = number(field, object.at(field));
    if (v < 0)
      fail(std::string("\"") + field + "\" must not be negative, got " + jsonExcerpt(object.at(field)));
    return v;
  }

  std::string text(const char* field, const json& value) const {
    if (!value.is_string()) fail(std::string("\"") + field + "\" must be a text, got " + jsonExcerpt(value));
    return value.get<std::string>();
  }

  bool flag(const char* field, const char* what) const {
    const json& v = require(field, what);
    if (!v.is_boolean()) fail(std::string("\"") + field + "\" must be true or false, got " + jsonExcerpt(v));
    return v.get<bool>();
  }

  // Both coordinates are required, so a lone "x" fails with a message about the missing "y".
  Vec2 point(const char* what) const {
    const double x = number("x", require("x", what));
    const double y = number("y", require("y", what));
    return {static_cast<float>(x), static_cast<float>(y)};
  }
};

// Names match exactly, in lower case. On an unknown name phase is left as it was and the caller
// reports the mistake.
bool parsePhase(const std::string& name, TouchPhase& phase) {
  static const std::map<std::string, TouchPhase> kPhases = {{"began", TouchPhase::Began},
                                                            {"moved", TouchPhase::Moved},
                                                            {"stationary", TouchPhase::Stationary},
                                                            {"ended", TouchPhase::Ended},
                                                            {"canceled", TouchPhase::Canceled}};
  auto it = kPhases.find(name);
  if (it == kPhases.end()) return false;
  phase = it->second;
  return true;
}

// Taking "\r" off the end lets files with Windows line endings parse like the others. For "  ab\r"
// first is 2 and last is 3, so two characters are kept.
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// Reads one trimmed line in full. The order of the checks decides which message a line with
// several mistakes gets: JSON form, unknown fields, action count, time, then the wait or the
// action itself, and last the fields that belong elsewhere.
ScriptLine parseLine(const std::string& file, int lineNumber, const std::string& text) {
  json object;
  try {
    object = parseBoundedJson(text);
  } catch (const JsonInputError& e) {
    // A script line is one line: its column is what places the mistake.
    const std::string column = e.column() > 0 ? "column " + std::to_string(e.column()) + ": " : "";
    throw ScriptError(file + ":" + std::to_string(lineNumber) + ": malformed JSON: " + column + e.detail());
  }
  const LineParser p{file, lineNumber, object};
  // Has to come before the loop below, since the iterator's key() throws for anything but an
  // object.
  if (!object.is_object()) p.fail("expected a JSON object, got " + jsonExcerpt(object));

  // A misspelt field stops the script here instead of being silently ignored.
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* f : kKnownFields) known = known || it.key() == f;
    if (!known) p.fail("unknown field \"" + textExcerpt(it.key()) + "\"");
  }

  ScriptLine line;
  line.lineNumber = lineNumber;

  std::vector<std::string> actions;
  for (const char* f : kActionFields)
    if (object.contains(f)) actions.emplace_back(f);
  if (actions.size() > 1)
    p.fail("one action per line, got \"" + actions[0] + "\" and \"" + actions[1] + "\"");

  // With neither field, when and seconds keep the defaults ScriptLine gives them.
  const bool hasT = object.contains("t");
  const bool hasAfter = object.contains("after");
  if (hasT && hasAfter) p.fail("a line has \"t\" or \"after\", not both");
  if (hasT) {
    line.when = ScriptLine::When::At;
    line.seconds = p.seconds("t");
  } else if (hasAfter) {
    line.when = ScriptLine::When::After;
    line.seconds = p.seconds("after");
  }

  // A wait is complete in itself: it returns from this block and does not reach the action code
  // below, so it has to refuse stray fields on its own.
  if (object.contains("wait")) {
    if (hasT || hasAfter) p.fail("a \"wait\" line takes no \"t\" or \"after\"");
    if (!actions.empty()) p.fail("a \"wait\" line carries no action (got \"" + actions[0] + "\")");
    line.when = ScriptLine::When::Wait;
    for (auto it = object.begin(); it != object.end(); ++it)
      if (it.key() != "wait" && it.key() != "name" && it.key() != "type")
        p.fail("\"" + textExcerpt(it.key()) + "\" does not belong to a \"wait\" line");
    const std::string kind = p.text("wait", object["wait"]);
    if (kind == "scene") {
      line.waitFor = ScriptLine::WaitFor::Scene;
      if (object.contains("type")) p.fail("\"type\" does not belong to a scene wait");
      line.waitName = p.text("name", p.require("name", "the scene to wait for"));
      if (line.waitName.empty()) p.fail("\"name\" of a scene wait must not be empty");
    } else if (kind == "event") {
      line.waitFor = ScriptLine::WaitFor::Event;
      line.waitType = p.text("type", p.require("type", "the event type to wait for"));
      if (line.waitType.empty()) p.fail("\"type\" of an event wait must not be empty");
      // The name is optional for an event wait; without it waitName stays empty.
      if (object.contains("name")) line.waitName = p.text("name", object["name"]);
    } else {
      p.fail("unknown wait \"" + textExcerpt(kind) + "\" (expected \"scene\" or \"event\")");
    }
    return line;
  }

  if (actions.empty())
    p.fail("no action (expected one of key, tilt, touch, pointer, tap, button, quit, or a wait)");
  const std::string& action = actions[0];

  if (action == "key") {
    const std::string name = p.text("key", object["key"]);
    Key key{};
    if (!keyFromName(name, key)) p.fail("unknown key \"" + textExcerpt(name) + "\"");
    line.action = script::KeyAction{key, p.flag("down", "true to press the key, false to release it")};
  } else if (action == "tilt") {
    line.action = script::TiltAction{static_cast<float>(p.number("tilt", object["tilt"]))};
  } else if (action == "touch") {
    const json& id = object["touch"];
    // The integer test comes first because get() throws on a value that is not a number. 1.0 is
    // refused, being a real number to the parser, and a whole number too large for long long turns
    // negative in the conversion and is refused as well.
    if (!id.is_number_integer() || id.get<long long>() < 0 || id.get<long long>() > 1000)
      p.fail("\"touch\" must be a finger number from 0 to 1000, got " + jsonExcerpt(id));
    const std::string phaseName =
        p.text("phase", p.require("phase", "began, moved, stationary, ended or canceled"));
    TouchPhase phase{};
    if (!parsePhase(phaseName, phase))
      p.fail("unknown touch phase \"" + textExcerpt(phaseName) +
             "\" (expected began, moved, stationary, ended or canceled)");
    line.action =
        script::TouchAction{static_cast<int>(id.get<long long>()), phase, p.point("the touch position")};
  } else if (action == "pointer") {
    const std::string state = p.text("pointer", object["pointer"]);
    if (state != "down" && state != "up")
      p.fail("\"pointer\" must be \"down\" or \"up\", got \"" + textExcerpt(state) + "\"");
    script::PointerAction a{state == "down", false, {}};
    // A press needs a position, while a release may leave it out: {"pointer": "up"} gives
    // hasPosition false. Once either coordinate is given, point() demands both.
    if (a.down || object.contains("x") || object.contains("y")) {
      a.position = p.point("the pointer position");
      a.hasPosition = true;
    }
    line.action = a;
  } else if (action == "tap") {
    const std::string name = p.text("tap", object["tap"]);
    if (name.empty()) p.fail("\"tap\" needs an object name");
    line.action = script::TapAction{name};
  } else if (action == "button") {
    const std::string name = p.text("button", object["button"]);
    if (name != "Race" && name != "Brake")
      p.fail("unknown button \"" + textExcerpt(name) + "\" (expected \"Race\" or \"Brake\")");
    line.action = script::ButtonAction{name, p.flag("down", "true to press the button, false to release it")};
  } else if (action == "quit") {
    // Only true is accepted, so {"quit": false} is an error and not a line that does nothing.
    const json& v = object["quit"];
    if (!v.is_boolean() || !v.get<bool>()) p.fail("\"quit\" must be true, got " + jsonExcerpt(v));
    line.action = script::QuitAction{};
  }

  // Fields that belong to other actions are mistakes, not decoration.
  auto refuse = [&](const char* field) {
    if (object.contains(field))
      p.fail("\"" + std::string(field) + "\" does not belong to a \"" + action + "\" line");
  };
  // These run after the action has been read, so mistakes in the action's own fields are reported
  // first. {"tap": "Play", "down": true} gets this far and fails on "down".
  if (action != "key" && action != "button") refuse("down");
  if (action != "touch") refuse("phase");
  if (action != "touch" && action != "pointer") {
    refuse("x");
    refuse("y");
  }
  // Only waits use "type" and "name", and they have returned by now.
  refuse("type");
  refuse("name");
  return line;
}

// The two kinds of line a recorded drive is made of, {"t": 1.25, "tilt": -0.3} and {"t": 2, "key":
// "UpArrow", "down": true} ("after" instead of "t" too), read straight from the text: a long drive
// holds thousands of them, and a JSON document for each costs more than the rest of the run's
// start. Only a line that the full reader takes, and takes to the same values, is read here; every
// other line (a whole number, an escape, a repeated field, a value out of range, any mistake) is
// left to parseLine and its messages.
std::optional<ScriptLine> readDriveLine(std::string_view text, int lineNumber) {
  // The views point into the text being read, so nothing here may be kept once the function
  // returns.
  struct Member {
    std::string_view key;
    enum class Kind { Number, True, False, Text } kind = Kind::Number;
    double number = 0;
    std::string_view text;
  };
  // Three is the most a drive line needs: the time, "key" and "down". A fourth member sends the
  // line to parseLine.
  Member members[3];
  int count = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  const auto space = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  const auto digit = [&] { return i < n && text[i] >= '0' && text[i] <= '9'; };
  // A text of printable ASCII without escapes.
  const auto plainText = [&](std::string_view& out) {
    // On success i stands just past the closing quote. After a failure its position no longer
    // matters, because the caller gives up on the line.
    if (i >= n || text[i] != '"') return false;
    const std::size_t begin = ++i;
    for (; i < n && text[i] != '"'; ++i)
      if (text[i] == '\\' || static_cast<unsigned char>(text[i]) < 0x20 ||
          static_cast<unsigned char>(text[i]) >= 0x80)
        return false;
    if (i >= n) return false;
    out = text.substr(begin, i - begin);
    ++i;
    return true;
  };
  // A JSON number with a fraction or an exponent, read as the parser reads it. A whole number the
  // parser keeps as an integer, so it is left to it.
  const auto realNumber = [&](double& out) {
    const std::size_t begin = i;
    // Follows JSON's number grammar: after a leading 0 no further digit is taken, so "01.5" stops
    // at the 1 with real still false and is turned down. "-0.3" passes through sign, zero, point
    // and digit.
    if (i < n && text[i] == '-') ++i;
    if (i < n && text[i] == '0') {
      ++i;
    } else if (i < n && text[i] >= '1' && text[i] <= '9') {
      while (digit()) ++i;
    } else {
      return false;
    }
    bool real = false;
    if (i < n && text[i] == '.') {
      ++i;
      if (!digit()) return false;
      while (digit()) ++i;
      real = true;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
      if (!digit()) return false;
      while (digit()) ++i;
      real = true;
    }
    // For "2" real is false, so a line with "t": 2 takes the slower way through parseLine.
    return real && readJsonReal(text.substr(begin, i - begin), out);
  };

  if (i >= n || text[i] != '{') return std::nullopt;
  ++i;
  // One member per pass. An empty object or a comma before the closing brace fails at plainText,
  // as no key follows.
  for (;;) {
    if (count == 3) return std::nullopt;
    Member& m = members[count++];
    space();
    if (!plainText(m.key)) return std::nullopt;
    space();
    if (i >= n || text[i] != ':') return std::nullopt;
    ++i;
    space();
    // i is at most n here, so substr cannot throw and merely gives a shorter view near the end.
    // Something like "truex" matches, then fails below for want of a comma or brace.
    if (text.substr(i, 4) == "true") {
      m.kind = Member::Kind::True;
      i += 4;
    } else if (text.substr(i, 5) == "false") {
      m.kind = Member::Kind::False;
      i += 5;
    } else if (i < n && text[i] == '"') {
      m.kind = Member::Kind::Text;
      if (!plainText(m.text)) return std::nullopt;
    } else if (!realNumber(m.number)) {
      return std::nullopt;
    }
    space();
    if (i < n && text[i] == ',') {
      ++i;
      continue;
    }
    if (i < n && text[i] == '}') {
      ++i;
      break;
    }
    return std::nullopt;
  }
  space();
  // Anything after the closing brace is a mistake for parseLine to report.
  if (i != n) return std::nullopt;

  // Gives nullptr both for a missing key and for a repeated one; either way the checks below end
  // in nullopt.
  const auto find = [&](std::string_view key) -> const Member* {
    const Member* found = nullptr;
    for (int k = 0; k < count; ++k)
      if (members[k].key == key) {
        if (found) return nullptr;  // twice: the full reader decides
        found = &members[k];
      }
    return found;
  };
  ScriptLine line;
  line.lineNumber = lineNumber;
  const Member* t = find("t");
  const Member* after = find("after");
  // Exactly one of the two must be there. Both is an error that parseLine words, and neither is a
  // line whose timing it fills in.
  if ((t != nullptr) == (after != nullptr)) return std::nullopt;
  const Member* when = t ? t : after;
  if (when->kind != Member::Kind::Number || when->number < 0) return std::nullopt;
  line.when = t ? ScriptLine::When::At : ScriptLine::When::After;
  line.seconds = when->number;
  // The count of 2 proves that time and tilt are the only members. With a third one the line drops
  // to the key check, finds no complete key action and is left to parseLine.
  if (const Member* tilt = find("tilt"); tilt && count == 2) {
    if (tilt->kind != Member::Kind::Number) return std::nullopt;
    line.action = script::TiltAction{static_cast<float>(tilt->number)};
    return line;
  }
  const Member* key = find("key");
  const Member* down = find("down");
  if (!key || !down || count != 3 || key->kind != Member::Kind::Text) return std::nullopt;
  if (down->kind != Member::Kind::True && down->kind != Member::Kind::False) return std::nullopt;
  Key k{};
  // An unknown key name is not reported here; parseLine meets it again and throws with the name in
  // the message.
  if (!keyFromName(key->text, k)) return std::nullopt;
  line.action = script::KeyAction{k, down->kind == Member::Kind::True};
  return line;
}

}  // namespace

Script parseScript(std::string_view text, const std::string& file) {
  Script script;
  script.file = file;
  std::set<int> touchesDown;  // lines run strictly in order, so the touch sequence is checked here
  int lineNumber = 0;
  std::size_t start = 0;
  // The <= gives a text ending in a newline one more, empty pass, which is skipped as blank. For
  // "a\nb" (size 3) start goes 0, 2, 4 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNumber;
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    // Checked on the raw line before comments are skipped, so a NUL is refused even inside a
    // comment. The column counts from 1 in the untrimmed line.
    if (const auto nul = raw.find('\0'); nul != std::string_view::npos)
      throw ScriptError(file + ":" + std::to_string(lineNumber) + ": column " + std::to_string(nul + 1) +
                        ": a NUL byte (a script is text)");
    const std::string line = trimmed(raw);
    // Skipped lines have already been counted, so the numbers in messages match the file.
    if (line.empty() || line[0] == '#' || line.rfind("//", 0) == 0) continue;
    std::optional<ScriptLine> drive = readDriveLine(line, lineNumber);
    ScriptLine parsed = drive ? std::move(*drive) : parseLine(file, lineNumber, line);
    if (auto* touch = std::get_if<script::TouchAction>(&parsed.action)) {
      const bool down = touchesDown.count(touch->fingerId) > 0;
      const std::string where =
          file + ":" + std::to_string(lineNumber) + ": touch " + std::to_string(touch->fingerId);
      // Each finger has its own sequence: "began" puts it down, "moved" and "stationary" need it
      // down, and "ended" or "canceled" lifts it so that it may begin again. A finger still down
      // at the end of the script is accepted.
      if (touch->phase == TouchPhase::Began) {
        if (down) throw ScriptError(where + " began while it is still down");
        touchesDown.insert(touch->fingerId);
      } else if (!down) {
        throw ScriptError(where + " is not down (it needs a \"began\" line first)");
      } else if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
        touchesDown.erase(touch->fingerId);
      }
    }
    // The move comes last because touch points into parsed.
    script.lines.push_back(std::move(parsed));
  }
  return script;
}

Script loadScript(const std::filesystem::path& path) {
  // A folder opens as a stream that reads nothing: it would run as an empty script.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) throw ScriptError(path.string() + ": cannot be read (" + ec.message() + ")");
  if (!std::filesystem::is_regular_file(status)) throw ScriptError(path.string() + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path.string() + ": cannot be read (" + std::strerror(errno) + ")");
  std::ostringstream text;
  // An empty file sets the fail bit of text, not of in, and text.str() is then empty, so it parses
  // as a script with no lines.
  text << in.rdbuf();
  if (in.bad()) throw ScriptError(path.string() + ": cannot be read");
  return parseScript(text.str(), path.string());
}

}  // namespace lr
