// Input scripts (--script FILE): a timeline of input and actions, one JSON object per line,
// carried out in order.
//
//   {"t": 0.5, "key": "UpArrow", "down": true}     at 0.5 s of unscaled time since the start
//   {"after": 1, "tilt": 0.3}                      1 s after the line before was carried out
//   {"wait": "scene", "name": "MainMenu"}          holds later lines until that scene has loaded
//   {"wait": "event", "type": "sound", "name": "PlaySlider"}   ... until that event has happened
//
// A line without "t" or "after" runs as soon as the line before it has run. Actions: key (with
// down), tilt (x acceleration in g, held), touch (finger id, phase, x, y), pointer ("down" or
// "up", x, y), tap (an object name), button ("Race" or "Brake", with down), quit. Pixels have their
// origin at the bottom left. Blank lines and lines starting with '#' or '//' are skipped.
//
// Every mistake is reported with the file and line before the game starts (ScriptError).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/math.h"
#include "platform/input.h"

namespace lr {

// A script that cannot be read or parsed: "FILE:LINE: message".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace script {

struct KeyAction {
  Key key;
  bool down;
};
struct TiltAction {
  float x;  // g
};
struct TouchAction {
  int fingerId;
  TouchPhase phase;
  Vec2 position;  // pixels, origin bottom left
};
struct PointerAction {
  bool down;
  bool hasPosition;
  Vec2 position;
};
struct TapAction {
  std::string name;
};
struct ButtonAction {
  std::string name;  // "Race" or "Brake"
  bool down;
};
struct QuitAction {};

using Action = std::variant<std::monostate, KeyAction, TiltAction, TouchAction, PointerAction, TapAction,
                            ButtonAction, QuitAction>;

}  // namespace script

struct ScriptLine {
  int lineNumber = 0;  // 1-based, in the file
  enum class When { Next, At, After, Wait } when = When::Next;
  double seconds = 0;  // At: unscaled seconds since the start; After: seconds after the line before
  enum class WaitFor { Scene, Event } waitFor = WaitFor::Scene;
  std::string waitType;   // event type (WaitFor::Event)
  std::string waitName;   // scene name, or event name (empty: any event of that type)
  script::Action action;  // std::monostate on wait lines
};

struct Script {
  std::string file;  // as named in messages
  std::vector<ScriptLine> lines;
};

// Parses script text; `file` names it in messages. Throws ScriptError.
Script parseScript(std::string_view text, const std::string& file);
// Reads and parses a script file. Throws ScriptError (also when the file cannot be read).
Script loadScript(const std::filesystem::path& path);

}  // namespace lr
