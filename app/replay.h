// Replays: a road level's run as the game saw it, so that it can be played again frame by frame.
//
// A run is recorded from the moment its level loads: the random generator's state, the clock,
// the input carried over from the frame before, the car, the profile figures the run reads, and
// then for every frame its length in microseconds and the input as that frame read it (keys,
// pointer, touches, tilt, virtual buttons). Input is read once per frame, so the same press at
// the same wall-clock time lands on different physics steps at 30 and 60 frames a second; a
// replay therefore feeds back the recorded frame lengths and inputs, never clock times, and is
// the same run on any machine at any frame rate.
//
// The file is text (see "Replay files" in the README): a JSON header line, then one line per
// frame holding the frame length and only what changed since the frame before, with runs of
// unchanged frames of equal length folded into one line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"
#include "engine/input_state.h"
#include "engine/world.h"

namespace lr {

class SettingsStore;

inline constexpr std::string_view kReplayFormat = "lanerush-replay";
inline constexpr int kReplayVersion = 1;

// What one frame fed the game: its length and its input before the frame read it.
struct ReplayFrame {
  std::int64_t micros = 0;
  RawInput raw;
  std::map<std::string, bool, std::less<>> buttons;
  // The program's interruption as the frame saw it (the window left, the page hidden).
  bool interrupted = false;
  std::uint64_t interruptions = 0;
};

struct Replay {
  std::string scene;  // the road level
  int car = 0;        // the chosen car's index
  Random::State random{};
  ClockState clock;
  InputCarryOver input;
  bool interrupted = false;  // the interruption state before the first frame
  std::uint64_t interruptions = 0;
  std::map<std::string, int, std::less<>> ints;  // profile figures the run reads
  std::map<std::string, std::string, std::less<>> texts;
  std::vector<ReplayFrame> frames;
  // The run's score and distance (km) as its results showed them; 0 while it had not ended.
  float finalScore = 0;
  double distance = 0;
  bool ended = false;  // the run reached its results (the car crashed)
};

// A replay file that cannot be read: the message names the source, the line and the fault.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string writeReplay(const Replay& replay);

// The words of a frame line: what changed since the frame before (the first frame compares with
// the input the replay starts from).
class ReplayFrameWords {
 public:
  explicit ReplayFrameWords(const Replay& start);
  // " +Up b-Brake ..." or "" when nothing changed.
  std::string of(const ReplayFrame& frame) const;
  // `frame` becomes the frame before the next.
  void take(const ReplayFrame& frame);

 private:
  RawInput raw_;
  std::map<std::string, bool, std::less<>> buttons_;
  bool interrupted_ = false;
  std::uint64_t interruptions_ = 0;
};

// A replay recorded as it is driven, held as its frame lines: an unchanged frame is a few bytes,
// where a ReplayFrame is a few hundred, so that a long run's recording stays small. Reading it
// back gives the frames exactly as they were added.
class ReplayRecording {
 public:
  // A place in the recording, to read it back up to.
  struct Cut {
    std::size_t frames = 0;
    std::size_t bytes = 0;
  };

  // `start`: everything but the frames (any it holds are dropped).
  explicit ReplayRecording(Replay start);
  void add(const ReplayFrame& frame);
  Cut end() const { return {frames_, lines_.size()}; }
  std::size_t frames() const { return frames_; }
  // The replay of the frames before `upTo` (ReplayError only if the recording was corrupted).
  Replay replay(Cut upTo) const;
  Replay replay() const { return replay(end()); }

 private:
  Replay start_;
  ReplayFrameWords words_;
  std::string lines_;
  std::size_t frames_ = 0;
};
// `source` names the text in errors (a file name).
Replay parseReplay(std::string_view text, const std::string& source);
Replay loadReplayFile(const std::filesystem::path& file);
// Writes atomically (a temporary file beside it, then a rename); false with `error` set.
bool saveReplayFile(const std::filesystem::path& file, const Replay& replay, std::string& error);

// The profile keys a run of car `car` on `scene` reads, as (key, is text) pairs: the car's stats
// and paint, the cash doubler, the tilt hint's count, the level's high score, the coin balance and
// the driving settings.
std::vector<std::pair<std::string, bool>> replayProfileKeys(int car, std::string_view scene);

// True for the road levels (the build list's scenes after the main menu).
bool isRoadLevel(std::string_view scene);

}  // namespace lr
