// One program run: the world built from the command line, the automation tools wired to it
// (script, autopilot, trace, event file, summary) and the headless frame loop.
//
// Each frame, in this order: the session's beforeFrame() (stop conditions, then the script's due
// lines, then the autopilot, all writing the raw input), then World::advanceFrame, which reads the
// input and runs the frame (see engine/world.h). The windowed front end calls beforeFrame()
// itself before every frame it runs. The first frame only sets the input's starting state: the
// script and the autopilot act from the second frame on, so that their presses are seen. After
// the frame, afterFrame() lets the adviser (--advise) look at its outcome.
//
// Exit codes: 0 normal end, 1 the game stopped on an error (content that cannot be loaded, a
// trace that could not be written), 2 bad command line or script, 3 a script action failed while
// running.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/options.h"

namespace lr {

class World;

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitScriptRuntime = 3;

// Setting up failed; `exitCode` is what the program returns.
class SessionError : public std::runtime_error {
 public:
  SessionError(int exitCode, const std::string& message) : std::runtime_error(message), exitCode(exitCode) {}
  int exitCode;
};

class GameSession {
 public:
  // Reads the script, opens the output files, creates the world and starts the first scene.
  // Throws SessionError before any frame has run.
  explicit GameSession(const Options& options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  World& world();
  // Work due before the frame reads its input. Requests the world's quit when a stop condition
  // holds or a script action fails.
  void beforeFrame();
  // Work due right after a frame: --advise looks at what the frame left (its advice then holds
  // for the next frame). The windowed front end calls it after every frame it runs.
  void afterFrame();
  // Runs fixed frames of 1/fps s (whole microseconds, summing exactly to the frame count / fps)
  // until a stop condition or a quit.
  void runHeadless();
  // Tells the session how the windowed front end ended (its return value).
  void windowEnded(int code);
  // Closes the files, prints the summary to `out` and the log counts to stderr; returns the exit code.
  int finish(std::ostream& out);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

#ifdef LANERUSH_BAKED_DIR
// The folder of the build's baked sounds and textures, installed or in the build (app/content_location.h).
std::filesystem::path bakedDir();
#endif

// True when a window can be opened (an X11 or Wayland display is named in the environment).
bool displayAvailable();

}  // namespace lr
