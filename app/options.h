// The command line of lanerush. Every flag of the automation table in the design is here, with
// the windowed front end's --capture and the garage's --developer. Parsing checks every value
// (numbers, the scene, the ad settings) before anything runs, so a typo never starts a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lr {

// A screenshot the windowed front end takes at a moment of the run (--capture FILE@SECONDS).
struct CaptureRequest {
  std::filesystem::path file;
  double seconds = 0;     // on the game clock (World::time()), or on the real clock when `realTime`
  bool realTime = false;  // FILE@4r: unscaled seconds, which run on while the game is paused
};

// The screen's safe-area insets in pixels (--safe-area TOP,RIGHT,BOTTOM,LEFT).
struct SafeAreaInsets {
  int top = 0, right = 0, bottom = 0, left = 0;
};

struct Options {
  bool headless = false;
  int fps = 60;                        // frames per second of a headless run, 1..1000
  std::optional<double> seconds;       // stop once this much unscaled time has run
  std::optional<std::int64_t> frames;  // stop after this many frames
  std::string scene;                   // empty: the first scene of the build list
  std::filesystem::path profile;       // empty: the user's profile
  std::optional<std::uint64_t> seed;   // empty: a fresh seed, reported on stderr
  std::filesystem::path script;        // input script (JSON lines)
  bool autopilot = false;
  // --advise touch: the built-in driver only advises which pedal and steer zone to hold; empty: off.
  std::string advise;
  std::filesystem::path trace;   // CSV, one row per physics step
  std::filesystem::path events;  // JSON lines, one per event
  std::filesystem::path record;  // write the last run's replay here at exit
  std::filesystem::path replay;  // play this replay back
  std::string ads;               // local ad provider settings, already checked
  bool summary = false;
  std::vector<CaptureRequest> captures;
  bool developer = false;     // the garage's developer keys
  int width = 0, height = 0;  // --size WxH; 0: the back end's own (720x1280 headless)
  SafeAreaInsets safeArea;    // --safe-area; zero on the desktop unless given
  // The 3D scene's resolution: high, medium, low or auto; empty when not given, and then the
  // player's graphics setting decides (auto when there is none).
  std::string quality;
  // --clock stepped (the browser page only): each frame runs when the page's test asks for it
  // (Module.lanerushStep) and lasts 1/60 s.
  bool steppedClock = false;
  std::filesystem::path contentDir;  // the content folder in use (--content or the built-in one)
  bool help = false;
  bool version = false;  // --version: print the version and exit
};

// Reads the arguments after the program name. `defaultContentDir` is used when --content is not
// given. On a bad flag or value returns nullopt with `error` naming the flag and the value.
// --help stops reading and returns options with `help` set.
std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    const std::filesystem::path& defaultContentDir, std::string& error);

// One line per flag.
std::string usageText();

// True for a scene name that may be looked up as content/scenes/NAME.json: letters, digits,
// '_' and '-' only, so that a name never reaches outside the scenes folder.
bool isPlainSceneName(const std::string& name);

}  // namespace lr
