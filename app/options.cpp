/*
 * Turns the command-line arguments into an Options value, or into one error message about the
 * first problem found. A single table of flags drives both the lookup during parsing and the help
 * text. parseOptions walks the arguments once, finds each flag in the table, settles its value and
 * hands numbers, sizes and insets to small parsers that accept a text only when it fits as a
 * whole. Checks that involve several flags or the content folder wait until the loop is over, so
 * the order of the flags does not matter to them.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "engine/local_ads.h"
#include "engine/world.h"

namespace lr {

namespace {

// `value` does two jobs: being non-null makes parseOptions demand a value, and its text is the
// placeholder shown in the help and in the "needs a value" message.
struct FlagSpec {
  const char* name;
  const char* value;  // nullptr: the flag takes no value
  const char* help;
};

// A row is only half of a flag: parseOptions needs a branch with the same spelling. Without the
// branch the flag would be accepted and its value consumed, yet nothing would be stored. The help
// prints the rows in this order.
constexpr FlagSpec kFlags[] = {
    {"--headless", nullptr, "no window and no sound device; frames advance at a fixed frame time"},
    {"--fps", "N", "frame rate of a headless run, 1 to 1000 (default 60)"},
    {"--seconds", "S", "stop after S seconds of unscaled time (they run on while the game is paused)"},
    {"--frames", "N", "stop after N frames"},
    {"--scene", "NAME", "start in the scene NAME instead of the first scene of the build"},
    {"--profile", "PATH",
     "use the settings file PATH, a regular file or none yet (default: the user's data folder)"},
    {"--seed", "N", "seed of every random draw (default: a fresh seed, printed on stderr)"},
    {"--script", "FILE", "carry out the input timeline FILE (JSON lines)"},
    {"--autopilot", nullptr,
     "a built-in driver: holds the accelerator, steers round traffic, brakes when boxed in"},
    {"--advise", "touch",
     "the built-in driver drives nothing and advises which pedal and steer zone a phone without a motion "
     "sensor should hold (an advice event each time that changes; the browser page's state view shows "
     "it)"},
    {"--trace", "FILE", "write one CSV row per physics step with the driving state to FILE"},
    {"--events", "FILE",
     "write one JSON line per event (scene, sound, ad, message, store, storeBatch, log, button, open) to "
     "FILE"},
    {"--record", "FILE",
     "write the replay of the run driven last (from its level's start to the end) to FILE"},
    {"--replay", "FILE", "play the replay FILE back (its scene, seed and input; the profile is not touched)"},
    {"--ads", "SPEC", "readiness and results of the local ad provider, e.g. fill=none or video=skipped"},
    {"--summary", nullptr, "print one JSON object with the last run's figures on stdout at exit"},
    {"--capture", "FILE@S",
     "windowed: save a screenshot to FILE at game time S, or at S seconds of real time with FILE@Sr (also "
     "while paused; repeatable)"},
    {"--size", "WxH",
     "the screen size in pixels, windowed or headless (e.g. 390x844; default 540x960 windowed, 720x1280 "
     "headless)"},
    {"--safe-area", "T,R,B,L",
     "the screen's safe-area insets in pixels: top, right, bottom, left (default 0,0,0,0)"},
    {"--developer", nullptr, "developer mode: enables the garage's developer keys"},
    {"--quality", "Q",
     "windowed: the 3D scene's resolution, high, medium, low or auto (default: auto holds 60 fps)"},
    {"--clock", "stepped",
     "the browser page only: each frame runs when the page's test asks for it (Module.lanerushStep) and "
     "lasts 1/60 s"},
    {"--content", "DIR",
     "read scenes and resources from DIR (default: $LANERUSH_CONTENT, else the installed content)"},
    {"--help", nullptr, "print this text"},
    {"--version", nullptr, "print the version and exit"},
};

// Matches the exact spelling only, so a shortened flag such as --head counts as unknown. The
// returned pointer refers to the static table and stays valid.
const FlagSpec* findFlag(std::string_view name) {
  for (const FlagSpec& f : kFlags)
    if (name == f.name) return &f;
  return nullptr;
}

// from_chars skips no leading spaces and reports overflow, and the end check refuses leftovers, so
// " 5", "5x" and, for a 32-bit int, "99999999999" all fail. An unsigned T also refuses a minus
// sign. On failure `out` may already have changed ("5x" leaves 5 in it), so callers must test the
// result before using it.
template <class T>
bool parseWhole(const std::string& text, T& out) {
  if (text.empty() || text[0] == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

// Decimals and exponents pass, so 2.5 and 1e3 are both accepted. from_chars also understands
// "inf", which would pass the >= 0 test, hence the separate check for a finite number.
bool parseSeconds(const std::string& text, double& out) {
  if (text.empty() || text[0] == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(out) && out >= 0;
}

constexpr int kMinScreenPixels = 16;
constexpr int kMaxScreenPixels = 16384;

// Splits at the first 'x': 390x844 gives "390" and "844", while in 1x2x3 the rest "2x3" fails as a
// number. Both sides must lie within the pixel limits, ends included. The outputs are written only
// once everything has passed, so a refused size leaves them as they were.
bool parseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!parseWhole(text.substr(0, x), w) || !parseWhole(text.substr(x + 1), h)) return false;
  if (w < kMinScreenPixels || h < kMinScreenPixels || w > kMaxScreenPixels || h > kMaxScreenPixels)
    return false;
  width = w;
  height = h;
  return true;
}

bool parseInsets(const std::string& text, SafeAreaInsets& out) {
  int v[4] = {0, 0, 0, 0};
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const auto comma = text.find(',', start);
    const bool last = i == 3;
    // The first three numbers must be followed by a comma and the fourth must not, so both 1,2,3
    // and 1,2,3,4,5 are refused here.
    if (last != (comma == std::string::npos)) return false;
    const std::string part = text.substr(start, last ? std::string::npos : comma - start);
    if (!parseWhole(part, v[i]) || v[i] < 0 || v[i] > kMaxScreenPixels) return false;
    // After the last part `comma` is npos and this wraps round to 0, which is harmless because the
    // loop ends there.
    start = comma + 1;
  }
  // Relies on SafeAreaInsets declaring its members in the flag's order: top, right, bottom, left.
  // Reordering the struct would silently swap the insets.
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string buildListText() {
  std::string out;
  for (const std::string& name : defaultBuildList()) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

// Compares character ranges directly, so the locale plays no part and bytes outside ASCII are
// refused, as are dots and slashes. parseOptions depends on this check before it builds a file
// path from the name.
bool isPlainSceneName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string usageText() {
  std::ostringstream out;
  out << "usage: lanerush [flags]\n\n";
  for (const FlagSpec& f : kFlags) {
    std::string left = std::string(f.name) + (f.value ? std::string(" ") + f.value : "");
    out << "  " << left;
    // Pads the flag and its placeholder to 20 columns, and one more space follows: "--fps N" is 7
    // characters and gets 13 here. A longer text would not be cut, it would only push its help to
    // the right.
    for (std::size_t i = left.size(); i < 20; ++i) out << ' ';
    out << ' ' << f.help << '\n';
  }
  out << "\nexit codes: 0 normal end, 1 the game stopped on an error, 2 bad command line or script,\n"
         "3 a script action failed while running\n";
  return out.str();
}

std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    const std::filesystem::path& defaultContentDir, std::string& error) {
  Options options;
  // Remembers which flags were given, for the duplicate check and for the combination checks after
  // the loop. Looking up a missing flag with [] adds it as false, which reads as "not given".
  std::map<std::string, bool, std::less<>> seen;
  bool contentGiven = false;

  // Stores the message and yields an empty result, so that each check can report and leave in a
  // single return statement.
  auto fail = [&](const std::string& message) -> std::optional<Options> {
    error = message;
    return std::nullopt;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only the first '=' separates flag and value, so --ads=fill=none becomes --ads with the value
    // "fill=none". Text that does not start with "--" is left whole and then fails the lookup.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const FlagSpec* flag = findFlag(arg);
    if (!flag) return fail("unknown flag " + inQuotes(args[i]) + " (lanerush --help lists the flags)");
    // --capture may be repeated because each one adds to a list; a second copy of another flag
    // would overwrite the first value, so it is refused.
    if (flag->name != std::string_view("--capture") && seen[arg])
      return fail(arg + " is given more than once");
    seen[arg] = true;

    std::string value;
    if (flag->value) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Takes the next argument as it stands and moves `i` past it, so the loop does not read it
        // as a flag. This holds even when it begins with "--".
        value = args[++i];
      } else {
        return fail(arg + " needs a value " + flag->value);
      }
    } else if (inlineValue) {
      return fail(arg + " takes no value (got " + inQuotes(*inlineValue) + ")");
    }

    if (arg == "--help") {
      options.help = true;
      // Returns at once, so later arguments are not checked and contentDir is still empty. The
      // caller has to look at `help` and `version` before using anything else.
      return options;
    } else if (arg == "--version") {
      options.version = true;
      return options;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fps") {
      if (!parseWhole(value, options.fps) || options.fps < 1 || options.fps > 1000)
        return fail("--fps " + inQuotes(value) + ": expected a whole number from 1 to 1000");
    } else if (arg == "--seconds") {
      double s = 0;
      if (!parseSeconds(value, s))
        return fail("--seconds " + inQuotes(value) + ": expected a number of seconds, 0 or more");
      options.seconds = s;
    } else if (arg == "--frames") {
      std::int64_t n = 0;
      if (!parseWhole(value, n) || n < 0)
        return fail("--frames " + inQuotes(value) + ": expected a whole number, 0 or more");
      options.frames = n;
    } else if (arg == "--scene") {
      if (!isPlainSceneName(value))
        return fail("--scene " + inQuotes(value) + ": a scene name has only letters, digits, '_' and '-'");
      options.scene = value;
    } else if (arg == "--profile") {
      if (value.empty()) return fail("--profile needs a file path");
      options.profile = value;
    } else if (arg == "--seed") {
      // The unsigned 64-bit type sets the range: a negative seed, or one above
      // 18446744073709551615, fails to parse.
      std::uint64_t n = 0;
      if (!parseWhole(value, n))
        return fail("--seed " + inQuotes(value) + ": expected a whole number, 0 or more");
      options.seed = n;
    } else if (arg == "--script") {
      if (value.empty()) return fail("--script needs a file path");
      options.script = value;
    } else if (arg == "--autopilot") {
      options.autopilot = true;
    } else if (arg == "--advise") {
      if (value != "touch")
        return fail("--advise " + inQuotes(value) +
                    ": expected touch (the pedals and steer zones of a phone without a motion sensor)");
      options.advise = value;
    } else if (arg == "--trace") {
      if (value.empty()) return fail("--trace needs a file path");
      options.trace = value;
    } else if (arg == "--events") {
      if (value.empty()) return fail("--events needs a file path");
      options.events = value;
    } else if (arg == "--record") {
      if (value.empty()) return fail("--record needs a file path");
      options.record = value;
    } else if (arg == "--replay") {
      if (value.empty()) return fail("--replay needs a file path");
      options.replay = value;
    } else if (arg == "--ads") {
      std::string why;
      // Parsed here only to find mistakes early; the options keep the original text, not the
      // parsed settings.
      if (!parseAdConfig(value, why)) return fail("--ads " + inQuotes(value) + ": " + why);
      options.ads = value;
    } else if (arg == "--summary") {
      options.summary = true;
    } else if (arg == "--capture") {
      const auto at = value.rfind('@');
      std::string when = at == std::string::npos ? std::string() : value.substr(at + 1);
      const bool realTime = !when.empty() && when.back() == 'r';
      if (realTime) when.pop_back();
      double s = 0;
      if (at == std::string::npos || at == 0 || !parseSeconds(when, s))
        return fail("--capture " + inQuotes(value) +
                    ": expected FILE@SECONDS (game time) or FILE@SECONDSr (real time), e.g. shot.png@2.5");
      options.captures.push_back({value.substr(0, at), s, realTime});
    } else if (arg == "--size") {
      if (!parseSize(value, options.width, options.height))
        return fail("--size " + inQuotes(value) + ": expected WIDTHxHEIGHT in pixels, each from " +
                    std::to_string(kMinScreenPixels) + " to " + std::to_string(kMaxScreenPixels) +
                    ", e.g. 390x844");
    } else if (arg == "--safe-area") {
      if (!parseInsets(value, options.safeArea))
        return fail("--safe-area " + inQuotes(value) +
                    ": expected TOP,RIGHT,BOTTOM,LEFT in whole pixels, 0 or more, e.g. 59,0,34,0");
    } else if (arg == "--developer") {
      options.developer = true;
    } else if (arg == "--quality") {
      if (value != "high" && value != "medium" && value != "low" && value != "auto")
        return fail("--quality " + inQuotes(value) + ": expected high, medium, low or auto");
      options.quality = value;
    } else if (arg == "--clock") {
      // The value is checked before the platform, so a misspelt value gets its own message on the
      // desktop too, where even the right one is refused.
      if (value != "stepped")
        return fail("--clock " + inQuotes(value) +
                    ": expected stepped (frames run by the browser page's test)");
#ifdef __EMSCRIPTEN__  // browser build: the page's test steps the frames
      options.steppedClock = true;
#else
      return fail(
          "--clock stepped: only the browser page's tests step the frames (Module.lanerushStep); a desktop "
          "run of fixed frames is --headless --fps N");
#endif
    } else if (arg == "--content") {
      if (value.empty()) return fail("--content needs a folder");
      std::error_code ec;
      // The overload with an error code does not throw when the path cannot be examined; such a
      // path is reported as missing.
      if (!std::filesystem::is_directory(value, ec))
        return fail("--content " + inQuotes(value) + ": no such folder");
      options.contentDir = value;
      contentGiven = true;
    }
  }

  // Must come before the scene check below, which looks for its file inside contentDir.
  if (!contentGiven) options.contentDir = defaultContentDir;

  if (seen["--advise"] && seen["--autopilot"])
    return fail(
        "--advise cannot be combined with --autopilot (the one drives, the other leaves the driving to the "
        "player)");
  // A replay brings its own scene, random state and input.
  if (!options.replay.empty())
    for (const char* other : {"--scene", "--seed", "--script", "--autopilot", "--advise", "--record"})
      if (seen[other])
        return fail(std::string("--replay cannot be combined with ") + other + " (the replay holds the run)");

  // Without --size the width is 0 and the screen is not known yet, so the insets go unchecked
  // here. With 390x844 and 59,0,34,0 the sums are 0 across and 93 down, which fits. Using >= keeps
  // at least one pixel in each direction.
  if (options.width > 0) {
    const SafeAreaInsets& a = options.safeArea;
    if (a.left + a.right >= options.width || a.top + a.bottom >= options.height)
      return fail("--safe-area " + std::to_string(a.top) + "," + std::to_string(a.right) + "," +
                  std::to_string(a.bottom) + "," + std::to_string(a.left) + ": leaves no safe area on a " +
                  std::to_string(options.width) + "x" + std::to_string(options.height) + " screen");
  }

  // The file on disk decides, not the build list: a scene outside the list is accepted when its
  // file exists. The list only selects the message, telling a known scene whose file is missing
  // from a name that is probably a typo.
  if (!options.scene.empty()) {
    std::error_code ec;
    const auto file = options.contentDir / "scenes" / (options.scene + ".json");
    if (!std::filesystem::is_regular_file(file, ec)) {
      const auto& list = defaultBuildList();
      const bool inBuild = std::find(list.begin(), list.end(), options.scene) != list.end();
      if (inBuild)
        return fail("--scene " + inQuotes(options.scene) + ": the scene file " + file.string() +
                    " is missing");
      return fail("--scene " + inQuotes(options.scene) + ": unknown scene (no " + file.string() +
                  "); the build's scenes are " + buildListText());
    }
  }
  return options;
}

}  // namespace lr
