// Carries out an input script during a run. Once per frame, before the frame reads its input,
// beforeFrame() applies every line that is due: it writes the raw input record (keys, tilt,
// touches, the primary pointer) and the virtual buttons, as a device would.
//
// Timing: "t" lines are due at that unscaled time since the start, "after" lines that long after
// the line before was carried out, other lines at once; a wait line holds every later line until
// a matching scene load or event reported after the line before it was carried out. Two changes
// of the same input in one frame would hide the first from the game, so the second waits for the
// next frame. Touches the script made are aged like a device's: "began" and "moved" read as
// "stationary" on later frames, "ended" and "canceled" are reported for one frame and then
// removed; the first touch also drives the primary pointer.
#pragma once

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/script.h"
#include "engine/input_state.h"

namespace lr {

class World;

// A script action that fails while the game runs: "FILE:LINE: message" (exit code 3).
class ScriptRuntimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a script acts on; the World adapter below, or a test double.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual double unscaledTime() const = 0;  // seconds since the start
  virtual RawInput& rawInput() = 0;
  virtual void setButton(std::string_view name, bool down) = 0;
  enum class TapResult { Found, NoObject, NotOnScreen };
  // The screen point (pixels, origin bottom left) of the first active object with this name.
  virtual TapResult tapPoint(const std::string& name, Vec2& point) = 0;
  virtual void quit() = 0;
};

class ScriptRunner {
 public:
  ScriptRunner(Script script, ScriptTarget& target);

  // Applies the lines that are due. Throws ScriptRuntimeError when an action cannot be done.
  void beforeFrame();
  // Reports of what happened (wired to the world's scene-load hook and event listeners).
  void sceneLoaded(std::string_view name);
  void eventRecorded(std::string_view type, std::string_view name);

  // Every line has been carried out.
  bool finished() const { return next_ >= script_.lines.size() && !releasePointer_; }
  // "FILE:LINE: waiting for ..." for the line that holds the script, or empty.
  std::string pendingDescription() const;

 private:
  const ScriptLine* head() const { return next_ < script_.lines.size() ? &script_.lines[next_] : nullptr; }
  bool isDue(const ScriptLine& line, double now) const;
  // False when the line changes an input that already changed in this frame.
  bool apply(const ScriptLine& line);
  void ageTouches();
  void drivePointerFromTouches();
  std::string where(const ScriptLine& line) const;

  Script script_;
  ScriptTarget& target_;
  std::size_t next_ = 0;
  double lastDone_ = 0;                  // unscaled time the previous line was carried out
  std::optional<double> waitSatisfied_;  // the head wait's condition held at this time
  std::set<std::string> changedThisFrame_;
  std::set<int> scriptTouches_;  // finger ids the script owns
  bool drivesPointerByTouch_ = false;
  bool releasePointer_ = false;  // a tap's release is due this frame
  bool quit_ = false;
};

// Acts on a World: its raw input, virtual input, objects and quit request.
class WorldScriptTarget final : public ScriptTarget {
 public:
  explicit WorldScriptTarget(World& world) : world_(world) {}
  double unscaledTime() const override;
  RawInput& rawInput() override;
  void setButton(std::string_view name, bool down) override;
  TapResult tapPoint(const std::string& name, Vec2& point) override;
  void quit() override;

 private:
  World& world_;
};

}  // namespace lr
