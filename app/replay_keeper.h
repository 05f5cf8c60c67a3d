// The replays of one program run: records every road level's run as it is driven, keeps the last
// run and the best run of each level (on a shelf: files in the data folder, or the browser's local
// storage), and plays a replay back through the world's frame hooks.
//
// Recording starts when a road level loads (once the old scene is gone and before the new one is
// built) and takes every frame from then on. The run belongs to its level until the car has been
// wrecked for kAfterCrashSeconds of recorded time or another scene loads; what follows (the menus
// after a run) stays in the recording that --record writes, so such a replay ends where the
// program did.
//
// Playing back restores the run's random state, clock, carried-over input and car, gives the run a
// scratch profile holding the recorded figures (so it pays into nothing and writes nothing; in
// the game no ad is ready either, so a replayed crash shows none), and
// feeds each recorded frame's length and input before the frame reads them. In the game the
// playback ends when its frames are done or the player presses Escape or the pointer; the
// session's own state (car, random state, profile) is put back and the main menu loads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/replay.h"
#include "engine/settings_file.h"
#include "platform/replays.h"

namespace lr {

class World;

// Where the best run of each level is kept.
class ReplayShelf {
 public:
  virtual ~ReplayShelf() = default;
  // The stored replay text of the level, or nullopt.
  virtual std::optional<std::string> load(const std::string& level) const = 0;
  virtual bool save(const std::string& level, const std::string& text, std::string& error) = 0;
};

// Files "<folder>/replays/<level>.lrreplay" (level is a road level's scene name, never outside input).
class FileReplayShelf final : public ReplayShelf {
 public:
  explicit FileReplayShelf(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::optional<std::string> load(const std::string& level) const override;
  bool save(const std::string& level, const std::string& text, std::string& error) override;
  std::filesystem::path fileOf(const std::string& level) const;

 private:
  std::filesystem::path folder_;
};

// The browser's local storage, key "lanerush.replay.<level>" (a stand-in that keeps nothing
// outside the browser build).
std::unique_ptr<ReplayShelf> makeBrowserReplayShelf();

// A shelf in memory (tests; runs whose best runs are not kept).
class MemoryReplayShelf final : public ReplayShelf {
 public:
  std::optional<std::string> load(const std::string& level) const override;
  bool save(const std::string& level, const std::string& text, std::string& error) override;
  std::map<std::string, std::string> texts;
};

inline constexpr double kAfterCrashSeconds = 2.5;
inline constexpr int kMaxUndrawnFrames = 60;  // recorded frames played before one drawn frame

class ReplayKeeper final : public Replays {
 public:
  // Hooks itself into the world's scene-build and frame-start hooks and becomes its Replays.
  // `shelf` may be null: no best runs are kept.
  ReplayKeeper(World& world, std::unique_ptr<ReplayShelf> shelf);
  ~ReplayKeeper() override;
  ReplayKeeper(const ReplayKeeper&) = delete;
  ReplayKeeper& operator=(const ReplayKeeper&) = delete;

  // --replay: plays `replay` from the world's first scene on, clock included; the world's own
  // profile is expected to hold the recorded figures (see profileOf). Call before startScene.
  void beginFilePlayback(Replay replay);
  // True once a playback has fed every recorded frame.
  bool playbackDone() const { return playing_ && cursor_ >= playback_.frames.size(); }
  // Whether a recorded frame is due before the next drawn frame, `played` of them having been
  // played so since the last drawn one. Each frame plays one recorded frame; where frames are
  // drawn further apart than the run was recorded (a slow page, a busy window), the playback
  // falls behind real time, and the frames it is behind by are played first without their
  // pictures (GameSession::beforeFrame runs them), at most kMaxUndrawnFrames of them and about
  // the engine's catch-up of a frame (kMaxStepsPerFrame physics steps) per drawn frame; beyond
  // that the replay slows down. Every recorded frame is played all the same, so the run stays the
  // same run.
  bool undrawnFrameDue(int played) const;

  // The recording of the level run under way or last driven (everything since its level loaded).
  std::optional<Replay> recording() const;
  // The last run as REPLAY plays it (cut kAfterCrashSeconds after the crash).
  std::optional<Replay> lastRun() const;

  // Replays
  bool hasLastRun() const override;
  void playLastRun() override;
  bool hasBestRun(std::string_view level) const override;
  void playBestRun(std::string_view level) override;
  bool isPlaying() const override { return playing_; }

  // Session end: a run still open is offered as the level's best.
  void finish();
  // Between frames: the replay camera (a slow orbit round the player car) and the badge.
  void updatePresentation(Vec3 carPosition);

  // A profile holding a replay's recorded figures.
  static std::unique_ptr<MemorySettingsStore> profileOf(const Replay& replay);

 private:
  void sceneBuilding(const std::string& name);
  std::int64_t frameStarting(std::int64_t micros);
  void startRecording(const std::string& scene);
  void noteRunProgress();
  void offerBest();
  void beginPlayback();
  void endPlayback();
  void requestPlayback(Replay replay);

  World& world_;
  std::unique_ptr<ReplayShelf> shelf_;
  mutable std::map<std::string, bool, std::less<>> bestKnown_;
  std::function<void(World&, const std::string&)> chainedSceneBuild_;

  std::optional<ReplayRecording> recording_;
  ReplayRecording::Cut runEnd_;  // where the part of the recording that belongs to its run ends
  bool runOpen_ = false;         // frames still belong to the run
  bool sawDriving_ = false;      // the car has been seen not wrecked in this run
  std::int64_t microsAfterCrash_ = -1;
  bool bestOffered_ = false;

  std::optional<Replay> pending_;  // a playback that starts with the next scene build
  bool fromFile_ = false;
  Replay playback_;
  bool playing_ = false;
  bool returning_ = false;  // the playback has ended; the main menu is loading
  std::size_t cursor_ = 0;
  // Real time by which the playback is behind (the frame lengths the loop gave, less the recorded
  // ones fed), in microseconds: from 0 up to the engine's catch-up of one frame.
  std::int64_t behindMicros_ = 0;
  RawInput liveRaw_;  // the player's own input, kept aside while a replay plays
  std::unique_ptr<MemorySettingsStore> scratch_;
  int savedCar_ = 0;
  Random::State savedRandom_{};
  std::uint64_t savedInterruptions_ = 0;
};

}  // namespace lr
