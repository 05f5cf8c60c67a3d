/*
 * Turns a recorded run into text and back, and keeps that text in files. The writing side compares
 * every frame with the one before it through ReplayFrameWords and emits the differences; the
 * reading side, parseReplay, carries one running input state down the lines and applies the same
 * words to it, so changes() and applyWord() must be kept in step. ReplayRecording holds its frames
 * as such lines and gets them back by running them through parseReplay. Faults found in the text
 * end as a ReplayError, while saving reports through a bool and an error text.
 */
#include "app/replay.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/world.h"
#include "platform/player_settings.h"

namespace lr {

namespace {

using Buttons = std::map<std::string, bool, std::less<>>;
using nlohmann::json;

// The longest frame a replay accepts: a frame of the windowed loop is capped far below this.
constexpr std::int64_t kMaxFrameMicros = 10'000'000;
// Bounds the count after the star of a folded line, so that adding it to the number of frames read
// so far stays far from overflow.
constexpr std::int64_t kMaxRepeat = 100'000'000;

// The shortest text that reads back as the same float.
std::string formatFloat(float v) {
  // to_chars without a precision picks the shortest round-trip form whatever the locale, and 32
  // characters are more than a float needs in that form.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Two NaNs count as the same here, because plain == would report a NaN axis as changed on every
// frame and no frame would fold. 0 and -0 are equal too.
bool sameFloat(float a, float b) { return a == b || (a != a && b != b); }

// A space separates the words of a frame line and a newline ends it, so neither may appear in a
// button name. Those, other control characters, the percent sign itself and bytes from 0x7f up
// become a percent sign and two hex digits: "Turn Left" is written "Turn%20Left".
std::string escapeName(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || c == '%' || u >= 0x7f) {
      // Room for the percent sign, two digits and the terminating zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses escapeName. False for a cut-off or non-hex escape and for an empty name; `out` may then
// hold part of the name, so it must not be used.
bool unescapeName(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must exist: in "a%4" the sign is at 1 and 1 + 2 reaches the size 3, so the name
    // is refused.
    if (i + 2 >= text.size()) return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // from_chars stops at the first character that is not a hex digit, so "%4G" ends one character
    // early and is caught by the comparison of `end`.
    if (ec != std::errc() || end != text.data() + i + 3) return false;
    out += static_cast<char>(value);
    i += 2;
  }
  return !out.empty();
}

// Fields are joined by commas and touches by semicolons, as id, phase, x, y, dx, dy; parseTouches
// expects exactly this order. The phase is stored as its enumerator's number, so reordering
// TouchPhase would change the meaning of files already written. No touches give an empty text.
std::string touchesText(const std::vector<Touch>& touches) {
  std::string out;
  for (std::size_t i = 0; i < touches.size(); ++i) {
    const Touch& t = touches[i];
    if (i) out += ';';
    out += std::to_string(t.fingerId) + ',' + std::to_string(static_cast<int>(t.phase)) + ',' +
           formatFloat(t.position.x) + ',' + formatFloat(t.position.y) + ',' +
           formatFloat(t.deltaPosition.x) + ',' + formatFloat(t.deltaPosition.y);
  }
  return out;
}

// Compares position by position, so the same touches in another order count as a change and the
// whole list is written again.
bool sameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].fingerId != b[i].fingerId || a[i].phase != b[i].phase ||
        !sameFloat(a[i].position.x, b[i].position.x) || !sameFloat(a[i].position.y, b[i].position.y) ||
        !sameFloat(a[i].deltaPosition.x, b[i].deltaPosition.x) ||
        !sameFloat(a[i].deltaPosition.y, b[i].deltaPosition.y))
      return false;
  return true;
}

// Accepts the text only if all of it is one number within float's range: "1.5x" and "1e99" both
// fail. The copy is needed because strtof wants a terminating zero, which a string_view does not
// promise.
bool parseFloat(std::string_view text, float& out) {
  if (text.empty() || text.size() > 40) return false;
  const std::string s(text);
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so a value left by an
  // earlier call would refuse a good number.
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno == 0;
}

// The whole text must be the number: from_chars reads 12 from "12x" but stops early, which gives
// false. It skips no spaces and takes no leading plus. After a failure `out` may already have been
// written.
template <class T>
bool parseInteger(std::string_view text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Gives one part more than there are separators, empty parts included: "a,,b" yields "a", "" and
// "b", and an empty text yields one empty part. The result therefore has a first element to read.
// The parts are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool parseTouches(std::string_view text, std::vector<Touch>& out) {
  out.clear();
  // Needed before the split, which would return one empty item for an empty text and fail the
  // field count. The word "t:" with nothing after it is how a frame says that all touches have
  // gone.
  if (text.empty()) return true;
  for (std::string_view item : split(text, ';')) {
    const auto f = split(item, ',');
    if (f.size() != 6) return false;
    Touch t;
    int phase = 0;
    // The phase is read as an int and checked against the enum's range before the cast, which
    // relies on Canceled having the highest number.
    if (!parseInteger(f[0], t.fingerId) || !parseInteger(f[1], phase) || phase < 0 ||
        phase > static_cast<int>(TouchPhase::Canceled) || !parseFloat(f[2], t.position.x) ||
        !parseFloat(f[3], t.position.y) || !parseFloat(f[4], t.deltaPosition.x) ||
        !parseFloat(f[5], t.deltaPosition.y))
      return false;
    t.phase = static_cast<TouchPhase>(phase);
    out.push_back(t);
  }
  return true;
}

// "T,R,B,L": the safe-area insets in pixels, each from 0.
bool parseInsets(std::string_view text, RawInput& raw) {
  // Reads in the order top, right, bottom, left, the one changes() and rawJson() write; "0,48,0,0"
  // sets a right inset of 48. Insets ahead of a faulty one are already stored, so a caller has to
  // give up on false.
  const auto f = split(text, ',');
  if (f.size() != 4) return false;
  int* const insets[4] = {&raw.insetTop, &raw.insetRight, &raw.insetBottom, &raw.insetLeft};
  for (std::size_t i = 0; i < 4; ++i)
    if (!parseInteger(f[i], *insets[i]) || *insets[i] < 0) return false;
  return true;
}

// The changes from `before` to `now`, as the frame line's words.
std::string changes(const RawInput& before, const Buttons& buttonsBefore, const RawInput& now,
                    const Buttons& buttons) {
  // Words carry the new value and not a difference, and each starts with a space, so the result
  // can be appended straight to the frame length. Going from Up held to Up released with the
  // pointer's x at 12.5 gives a minus word with Up's key name, then " mx:12.5".
  std::string out;
  auto word = [&out](const std::string& w) {
    out += ' ';
    out += w;
  };
  for (std::size_t i = 0; i < now.keys.size(); ++i)
    if (now.keys[i] != before.keys[i])
      word((now.keys[i] ? "+" : "-") + std::string(keyName(static_cast<Key>(i))));
  for (int b = 0; b < 3; ++b)
    if (now.mouseButtons[b] != before.mouseButtons[b])
      word("m" + std::to_string(b) + ":" + (now.mouseButtons[b] ? "1" : "0"));
  if (!sameFloat(now.mousePosition.x, before.mousePosition.x)) word("mx:" + formatFloat(now.mousePosition.x));
  if (!sameFloat(now.mousePosition.y, before.mousePosition.y)) word("my:" + formatFloat(now.mousePosition.y));
  if (!sameFloat(now.acceleration.x, before.acceleration.x)) word("ax:" + formatFloat(now.acceleration.x));
  if (!sameFloat(now.acceleration.y, before.acceleration.y)) word("ay:" + formatFloat(now.acceleration.y));
  if (!sameFloat(now.acceleration.z, before.acceleration.z)) word("az:" + formatFloat(now.acceleration.z));
  // Touches are written as a whole list, since fingers come and go and a change to one could not
  // be told apart by its place alone.
  if (!sameTouches(now.touches, before.touches)) word("t:" + touchesText(now.touches));
  if (now.phoneOrTablet != before.phoneOrTablet)
    word(std::string("phone:") + (now.phoneOrTablet ? "1" : "0"));
  if (now.motionSensor != before.motionSensor) word(std::string("sensor:") + (now.motionSensor ? "1" : "0"));
  // One moved inset writes all four, because the "safe" word is read as a set.
  if (now.insetTop != before.insetTop || now.insetRight != before.insetRight ||
      now.insetBottom != before.insetBottom || now.insetLeft != before.insetLeft)
    word("safe:" + std::to_string(now.insetTop) + ',' + std::to_string(now.insetRight) + ',' +
         std::to_string(now.insetBottom) + ',' + std::to_string(now.insetLeft));
  if (now.screenWidth != before.screenWidth) word("w:" + std::to_string(now.screenWidth));
  if (now.screenHeight != before.screenHeight) word("h:" + std::to_string(now.screenHeight));
  // A name that is new to the map is written even when it is up, since a button present but up and
  // a button absent are different states in a frame.
  for (const auto& [name, down] : buttons) {
    auto it = buttonsBefore.find(name);
    if (it == buttonsBefore.end() || it->second != down) word((down ? "b+" : "b-") + escapeName(name));
  }
  // Names that have left the map get a word of their own; "b-" would bring them back as buttons
  // that are up.
  for (const auto& [name, down] : buttonsBefore)
    if (!buttons.contains(name)) word("b~" + escapeName(name));
  return out;
}

// Applies one word of a frame line; false when the word is not understood.
bool applyWord(std::string_view w, RawInput& raw, Buttons& buttons) {
  // The first character decides: a sign means a key, "b" with a sign or tilde a virtual button,
  // and what remains must be a field with a colon. False can leave `raw` partly changed, which
  // parseReplay answers by abandoning the whole replay.
  if (w.size() >= 2 && (w[0] == '+' || w[0] == '-')) {
    Key key;
    if (!keyFromName(w.substr(1), key)) return false;
    raw.keys[static_cast<std::size_t>(key)] = w[0] == '+';
    return true;
  }
  // Three characters at least, so that something follows the "b" and its mark.
  if (w.size() >= 3 && w[0] == 'b' && (w[1] == '+' || w[1] == '-' || w[1] == '~')) {
    std::string name;
    if (!unescapeName(w.substr(2), name)) return false;
    if (w[1] == '~')
      buttons.erase(name);
    else
      buttons[name] = w[1] == '+';
    return true;
  }
  const std::size_t colon = w.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view field = w.substr(0, colon);
  const std::string_view value = w.substr(colon + 1);
  // The digit is limited to 0 to 2 here because it becomes the index into mouseButtons two lines
  // further on.
  if (field.size() == 2 && field[0] == 'm' && field[1] >= '0' && field[1] <= '2') {
    if (value != "0" && value != "1") return false;
    raw.mouseButtons[field[1] - '0'] = value == "1";
    return true;
  }
  if (field == "mx") return parseFloat(value, raw.mousePosition.x);
  if (field == "my") return parseFloat(value, raw.mousePosition.y);
  if (field == "ax") return parseFloat(value, raw.acceleration.x);
  if (field == "ay") return parseFloat(value, raw.acceleration.y);
  if (field == "az") return parseFloat(value, raw.acceleration.z);
  if (field == "t") return parseTouches(value, raw.touches);
  if (field == "phone") {
    if (value != "0" && value != "1") return false;
    raw.phoneOrTablet = value == "1";
    return true;
  }
  if (field == "sensor") {
    if (value != "0" && value != "1") return false;
    raw.motionSensor = value == "1";
    return true;
  }
  if (field == "safe") return parseInsets(value, raw);
  // A size of zero or less is refused, so no frame line can give the game an empty screen.
  if (field == "w") return parseInteger(value, raw.screenWidth) && raw.screenWidth > 0;
  if (field == "h") return parseInteger(value, raw.screenHeight) && raw.screenHeight > 0;
  return false;
}

// The full input state for the header, from which the first frame's changes count. Held keys are
// listed by name, so the header does not depend on the numbering of Key, and the touches use the
// text form of the frame lines.
json rawJson(const RawInput& raw) {
  json keys = json::array();
  for (std::size_t i = 0; i < raw.keys.size(); ++i)
    if (raw.keys[i]) keys.push_back(keyName(static_cast<Key>(i)));
  return {{"keys", keys},
          {"mouse", {raw.mousePosition.x, raw.mousePosition.y}},
          {"mouseButtons", {raw.mouseButtons[0], raw.mouseButtons[1], raw.mouseButtons[2]}},
          {"touches", touchesText(raw.touches)},
          {"acceleration", {raw.acceleration.x, raw.acceleration.y, raw.acceleration.z}},
          {"phone", raw.phoneOrTablet},
          {"sensor", raw.motionSensor},
          {"screen", {raw.screenWidth, raw.screenHeight}},
          {"safe", {raw.insetTop, raw.insetRight, raw.insetBottom, raw.insetLeft}}};
}

// Missing fields and wrong types throw from the json library, bad values as runtime_error;
// parseReplay turns both into a ReplayError that names the line.
RawInput rawFromJson(const json& j) {
  RawInput raw;
  for (const auto& k : j.at("keys")) {
    Key key;
    if (!keyFromName(k.get<std::string>(), key))
      throw std::runtime_error("unknown key \"" + k.get<std::string>() + "\"");
    raw.keys[static_cast<std::size_t>(key)] = true;
  }
  raw.mousePosition = {j.at("mouse").at(0).get<float>(), j.at("mouse").at(1).get<float>()};
  for (int b = 0; b < 3; ++b) raw.mouseButtons[b] = j.at("mouseButtons").at(b).get<bool>();
  if (!parseTouches(j.at("touches").get<std::string>(), raw.touches)) throw std::runtime_error("bad touches");
  const json& a = j.at("acceleration");
  raw.acceleration = {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()};
  raw.phoneOrTablet = j.at("phone").get<bool>();
  // "sensor" and "safe" may be absent from a header: the sensor then counts as present and the
  // insets keep RawInput's defaults.
  raw.motionSensor = j.value("sensor", true);
  raw.screenWidth = j.at("screen").at(0).get<int>();
  raw.screenHeight = j.at("screen").at(1).get<int>();
  if (const auto safe = j.find("safe"); safe != j.end()) {
    raw.insetTop = safe->at(0).get<int>();
    raw.insetRight = safe->at(1).get<int>();
    raw.insetBottom = safe->at(2).get<int>();
    raw.insetLeft = safe->at(3).get<int>();
    if (raw.insetTop < 0 || raw.insetRight < 0 || raw.insetBottom < 0 || raw.insetLeft < 0)
      throw std::runtime_error("a negative safe-area inset");
  }
  return raw;
}

// Pads to 16 digits, because parseReplay refuses a random word of any other length: 255 becomes
// 00000000000000ff.
std::string hex64(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

// The first two entries of the build list are skipped, as road levels begin at index 2. The match
// is exact, so a level's place in that list matters to recording, to the shelves and to parsing.
bool isRoadLevel(std::string_view scene) {
  const auto& list = defaultBuildList();
  for (std::size_t i = 2; i < list.size(); ++i)
    if (list[i] == scene) return true;
  return false;
}

// The flag tells startRecording whether to read a key as text or as an int, so it must match how
// the game stores it. A playback from inside the game sees a store filled from these keys alone; a
// figure the run starts to read must be added here, or the replay would miss it. The spelling
// differs between "car2Speed" and "Car2Color" and has to stay so.
std::vector<std::pair<std::string, bool>> replayProfileKeys(int car, std::string_view scene) {
  const std::string n = std::to_string(car);
  return {{"car" + n + "Speed", false},
          {"car" + n + "Handling", false},
          {"car" + n + "Brakes", false},
          {"Car" + n + "Color", true},
          {"CashDoubler", false},
          {"tiltPlayTimes", false},
          {std::string(scene) + "HighScore", false},
          {"TotalCoins", false},
          {std::string(settings::kSteering), true},
          {std::string(settings::kTiltSensitivity), false},
          {std::string(settings::kTiltNeutral), false}};
}

namespace {

// The header line of a replay of `frames` frames.
std::string headerLine(const Replay& r, std::size_t frames) {
  // The frame count comes as an argument because a ReplayRecording keeps its frames outside the
  // Replay and may be written only up to a cut.
  const json header = {
      {"format", kReplayFormat},
      {"version", kReplayVersion},
      {"scene", r.scene},
      {"car", r.car},
      {"random", {hex64(r.random[0]), hex64(r.random[1]), hex64(r.random[2]), hex64(r.random[3])}},
      {"clock",
       {{"gameMicros", r.clock.gameMicros},
        {"realMicros", r.clock.realMicros},
        {"accumulatorMicros", r.clock.accumulatorMicros},
        {"timeScale", r.clock.timeScale},
        {"frameCount", r.clock.frameCount},
        {"physicsSteps", r.clock.physicsSteps}}},
      {"input",
       {{"current", rawJson(r.input.current)},
        {"buttons", r.input.buttons},
        {"buttonsFrameStart", r.input.buttonsFrameStart},
        {"firstFrame", r.input.firstFrame},
        {"touchTilt", r.input.touchTilt}}},
      {"profile", {{"ints", r.ints}, {"texts", r.texts}}},
      {"interrupted", r.interrupted},
      {"interruptions", r.interruptions},
      {"frames", frames},
      {"ended", r.ended},
      {"finalScore", r.finalScore},
      {"distance", r.distance},
  };
  // dump() without an indent puts everything on one line and escapes newlines inside strings, so
  // the header ends exactly at the newline added here.
  return header.dump() + '\n';
}

}  // namespace

ReplayFrameWords::ReplayFrameWords(const Replay& start)
    : raw_(start.input.current),
      buttons_(start.input.buttons),
      interrupted_(start.interrupted),
      interruptions_(start.interruptions) {}

// Leaves the stored state alone, so writeReplay can test whether the next frame is unchanged
// before it commits to it with take().
std::string ReplayFrameWords::of(const ReplayFrame& f) const {
  std::string w = changes(raw_, buttons_, f.raw, f.buttons);
  if (f.interrupted != interrupted_) w += std::string(" away:") + (f.interrupted ? "1" : "0");
  if (f.interruptions != interruptions_) w += " aways:" + std::to_string(f.interruptions);
  return w;
}

// To be called once per written frame, in order; a skipped call would make later words count from
// the wrong frame.
void ReplayFrameWords::take(const ReplayFrame& f) {
  raw_ = f.raw;
  buttons_ = f.buttons;
  interrupted_ = f.interrupted;
  interruptions_ = f.interruptions;
}

// Frames of 16667 microseconds where the first presses Up and the next two change nothing come out
// as two lines: the first with its length and the key word, the second as "16667*2".
std::string writeReplay(const Replay& r) {
  std::string out = headerLine(r, r.frames.size());
  ReplayFrameWords words(r);
  std::size_t i = 0;
  while (i < r.frames.size()) {
    const ReplayFrame& f = r.frames[i];
    const std::string changed = words.of(f);
    words.take(f);
    ++i;
    std::int64_t repeat = 1;
    // Only an unchanged frame may open a fold, as the reader refuses changes on a repeated line.
    // Within the fold `words` needs no take(), because the frames it covers have the state it
    // already holds.
    if (changed.empty())
      while (i < r.frames.size() && r.frames[i].micros == f.micros && words.of(r.frames[i]).empty()) {
        ++repeat;
        ++i;
      }
    out += std::to_string(f.micros);
    // A single frame goes without a star; the reader accepts counts from 2 up.
    if (repeat > 1) out += '*' + std::to_string(repeat);
    out += changed;
    out += '\n';
  }
  return out;
}

// words_ is built from the member start_, since `start` has been moved from by then; this needs
// start_ to be declared before words_.
ReplayRecording::ReplayRecording(Replay start) : start_(std::move(start)), words_(start_) {
  start_.frames.clear();
}

// Writes one line per frame and folds nothing, so that end() taken after any add() falls on a line
// boundary and its frame count matches the lines before it.
void ReplayRecording::add(const ReplayFrame& frame) {
  lines_ += std::to_string(frame.micros);
  lines_ += words_.of(frame);
  lines_ += '\n';
  words_.take(frame);
  ++frames_;
}

// Puts a header for the cut's frame count in front of the cut's bytes and parses the result. Both
// numbers must come from the same end() call, or the count would disagree with the lines and the
// parser would throw.
Replay ReplayRecording::replay(Cut upTo) const {
  upTo.frames = std::min(upTo.frames, frames_);
  upTo.bytes = std::min(upTo.bytes, lines_.size());
  std::string text = headerLine(start_, upTo.frames);
  text.append(lines_, 0, upTo.bytes);
  return parseReplay(text, "the recording of this " + start_.scene + " run");
}

// Reads the header line, then unrolls the frame lines into full frames. A returned replay has
// exactly as many frames as its header declares; everything else throws.
Replay parseReplay(std::string_view text, const std::string& source) {
  Replay r;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  // Returns the error for the caller to throw, so the compiler sees that control leaves there. It
  // reads lineNo when called and thus names the line being worked on.
  auto fail = [&](const std::string& what) -> ReplayError {
    return ReplayError(source + ":" + std::to_string(lineNo) + ": " + what);
  };
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    // Drops the carriage return of files with Windows line ends, which would otherwise become part
    // of the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Without a final newline this lands one past the size, which the >= test above takes as the
    // end.
    pos = end + 1;
    ++lineNo;
    return true;
  };
  std::string_view line;
  if (!nextLine(line)) {
    lineNo = 1;
    throw fail("empty file: no replay header");
  }
  std::size_t declaredFrames = 0;
  try {
    const json h = json::parse(line);
    // The object test comes first, as value() throws for any other kind of JSON and would hide the
    // plainer message.
    if (!h.is_object() || h.value("format", "") != kReplayFormat)
      throw fail("not a lanerush replay (no \"format\": \"lanerush-replay\")");
    const int version = h.at("version").get<int>();
    if (version != kReplayVersion)
      throw fail("replay version " + std::to_string(version) + " is not supported (this game reads version " +
                 std::to_string(kReplayVersion) + ")");
    r.scene = h.at("scene").get<std::string>();
    if (!isRoadLevel(r.scene)) throw fail("scene \"" + r.scene + "\" is not a road level");
    r.car = h.at("car").get<int>();
    const json& rnd = h.at("random");
    if (!rnd.is_array() || rnd.size() != 4) throw fail("\"random\" must hold four words");
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string word = rnd[k].get<std::string>();
      const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), r.random[k], 16);
      // The length is checked as well as the digits, so a shortened word is refused and not read
      // as a smaller number.
      if (word.size() != 16 || ec != std::errc() || end != word.data() + word.size())
        throw fail("\"random\" word \"" + word + "\" is not 16 hex digits");
    }
    const json& c = h.at("clock");
    r.clock.gameMicros = c.at("gameMicros").get<std::int64_t>();
    r.clock.realMicros = c.at("realMicros").get<std::int64_t>();
    r.clock.accumulatorMicros = c.at("accumulatorMicros").get<std::int64_t>();
    r.clock.timeScale = c.at("timeScale").get<float>();
    r.clock.frameCount = c.at("frameCount").get<std::int64_t>();
    r.clock.physicsSteps = c.at("physicsSteps").get<std::int64_t>();
    // The accumulator is time not yet spent on a physics step, so it must be less than one step.
    // The negated comparison on the time scale also refuses NaN.
    if (r.clock.gameMicros < 0 || r.clock.realMicros < 0 || r.clock.accumulatorMicros < 0 ||
        r.clock.accumulatorMicros >= kFixedStepMicros || !(r.clock.timeScale >= 0))
      throw fail("\"clock\" holds a value out of range");
    const json& in = h.at("input");
    r.input.current = rawFromJson(in.at("current"));
    r.input.buttons = in.at("buttons").get<Buttons>();
    r.input.buttonsFrameStart = in.at("buttonsFrameStart").get<Buttons>();
    r.input.firstFrame = in.at("firstFrame").get<bool>();
    r.input.touchTilt = in.value("touchTilt", 0.0f);
    r.ints = h.at("profile").at("ints").get<std::map<std::string, int, std::less<>>>();
    r.texts = h.at("profile").at("texts").get<std::map<std::string, std::string, std::less<>>>();
    declaredFrames = h.at("frames").get<std::size_t>();
    // Fields read with value() may be missing and take the default given; those read with at() are
    // required.
    r.interrupted = h.value("interrupted", false);
    r.interruptions = h.value("interruptions", std::uint64_t{0});
    r.ended = h.value("ended", false);
    r.finalScore = h.value("finalScore", 0.0f);
    r.distance = h.value("distance", 0.0);
  } catch (const ReplayError&) {
    // Errors made by fail() already have their source and line; without this the handler below
    // would catch them too and wrap them a second time.
    throw;
  } catch (const std::exception& e) {
    throw fail(std::string("bad header: ") + e.what());
  }

  // The running state starts where ReplayFrameWords starts when writing, and is kept from line to
  // line because a line holds only changes.
  RawInput raw = r.input.current;
  Buttons buttons = r.input.buttons;
  bool away = r.interrupted;
  std::uint64_t aways = r.interruptions;
  while (nextLine(line)) {
    if (line.empty()) continue;
    // Two spaces in a row give an empty word, which applyWord refuses, so the spacing of a line
    // has to be exact.
    const auto words = split(line, ' ');
    std::string_view head = words[0];
    std::int64_t repeat = 1;
    if (const std::size_t star = head.find('*'); star != std::string_view::npos) {
      if (!parseInteger(head.substr(star + 1), repeat) || repeat < 2 || repeat > kMaxRepeat)
        throw fail("bad repeat count in \"" + std::string(head) + "\"");
      head = head.substr(0, star);
    }
    std::int64_t micros = 0;
    if (!parseInteger(head, micros) || micros < 0 || micros > kMaxFrameMicros)
      throw fail("frame length \"" + std::string(head) +
                 "\" is not a whole number of microseconds from 0 to " + std::to_string(kMaxFrameMicros));
    if (repeat > 1 && words.size() > 1) throw fail("a repeated frame line carries no changes");
    for (std::size_t k = 1; k < words.size(); ++k) {
      const std::string_view w = words[k];
      // The interruption words are taken here, as they belong to the frame and not to the input
      // that applyWord changes.
      if (w == "away:1" || w == "away:0") {
        away = w == "away:1";
      } else if (w.starts_with("aways:")) {
        if (!parseInteger(w.substr(6), aways))
          throw fail("bad interruption count in \"" + std::string(w) + "\"");
      } else if (!applyWord(w, raw, buttons)) {
        throw fail("unknown input change \"" + std::string(w) + "\"");
      }
    }
    // Tested before any frame is added: with 98 of 100 declared frames read, "16667*3" would make
    // 101 and is refused without growing the list.
    if (r.frames.size() + static_cast<std::size_t>(repeat) > declaredFrames)
      throw fail("more frames than the header's " + std::to_string(declaredFrames));
    for (std::int64_t k = 0; k < repeat; ++k) r.frames.push_back({micros, raw, buttons, away, aways});
  }
  // Too many frames were refused above, so this catches a file that was cut short.
  if (r.frames.size() != declaredFrames)
    throw fail("the file ends after " + std::to_string(r.frames.size()) + " of the header's " +
               std::to_string(declaredFrames) + " frames");
  return r;
}

Replay loadReplayFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ReplayError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parseReplay(text.str(), file.string());
}

// The target is untouched until the rename, so a failed write leaves the earlier replay as it was.
bool saveReplayFile(const std::filesystem::path& file, const Replay& replay, std::string& error) {
  std::error_code ec;
  // A failure here is not reported on its own; opening the temporary file then fails and sets the
  // error.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << writeReplay(replay);
    // Forces buffered text out so that a full disk shows in the stream's state before it is
    // tested. The block then closes the file, since some systems will not rename an open one.
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    // The message is built before the removal, which reuses `ec` and would overwrite the reason.
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace lr
