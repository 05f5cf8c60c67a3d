// Watching runs again. The app keeps the last run of a road level and the best run of each level;
// the results screen's REPLAY button and the level selection ask for them here. A replay plays
// the run back in the game with its own camera and a "REPLAY" badge, pays nothing into the
// profile and writes nothing to it. The engine's default answers that no run can be watched.
#pragma once

#include <string_view>

namespace lr {

class Replays {
 public:
  virtual ~Replays() = default;
  // True when the last run of this program (since its level loaded) can be played back.
  virtual bool hasLastRun() const { return false; }
  // Plays the last run back from the next frame on.
  virtual void playLastRun() {}
  // True when a best run of the level (a scene name: "highway", "City", ...) is kept.
  virtual bool hasBestRun(std::string_view /*level*/) const { return false; }
  virtual void playBestRun(std::string_view /*level*/) {}
  // True while a replay is playing.
  virtual bool isPlaying() const { return false; }
};

}  // namespace lr
