// The small services of a World: the log, the event record, the store wrapper that records writes,
// the desktop application services and the system clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/datetime.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace lr {

class World;

// Writes the event record as JSON lines: {"t":1.25,"type":"sound","name":"playCoinHit",...}.
class EventLog final : public EventRecorder {
 public:
  explicit EventLog(World& world) : world_(world) {}
  // Starts writing to a file; returns false (and leaves recording off) when it cannot be opened.
  bool open(const std::filesystem::path& path);
  void record(std::string_view type, std::string_view name,
              std::initializer_list<EventField> extra = {}) override;
  // Every event also goes to these listeners (the script runner waits on events).
  std::vector<std::function<void(std::string_view type, std::string_view name)>> listeners;
  void flush();
  // Why the file could not be opened or written ("No space left on device"); empty while all is well.
  const std::string& failure() const { return failure_; }

 private:
  void checkStream();
  World& world_;
  std::ofstream out_;
  std::string failure_;
};

class EngineLog final : public Log {
 public:
  EngineLog(EventRecorder& events, bool echo) : events_(events), echo_(echo) {}
  void info(std::string_view text) override { write("info", text); }
  void warning(std::string_view text) override { write("warning", text); }
  void error(std::string_view text) override { write("error", text); }
  int warningCount() const { return warnings_; }
  int errorCount() const { return errors_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void write(const char* level, std::string_view text);
  EventRecorder& events_;
  bool echo_;
  int warnings_ = 0;
  int errors_ = 0;
  std::vector<std::string> lines_;  // "level: text", the last 2000
};

// Passes every call to the profile store and records each write as a "store" event, in the order
// the game makes them, and the landing of a batch that wrote something as one "storeBatch" event
// (named after the action, with the number of writes as "keys").
class RecordingStore final : public SettingsStore {
 public:
  RecordingStore(std::unique_ptr<SettingsStore> inner, EventRecorder& events)
      : inner_(std::move(inner)), events_(events) {}
  int getInt(std::string_view key, int fallback = 0) const override { return inner_->getInt(key, fallback); }
  void setInt(std::string_view key, int value) override;
  std::string getString(std::string_view key, std::string_view fallback = {}) const override {
    return inner_->getString(key, fallback);
  }
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  void beginBatch(std::string_view action) override;
  void endBatch() override;
  bool isSaveFailing() const override { return inner_->isSaveFailing(); }
  SettingsStore& inner() { return *inner_; }
  // Counts the writes, deletions and batch ends so far: what was read from the store is still
  // what it holds while the count stays.
  std::uint64_t changes() const { return changes_; }

 private:
  void written();
  std::unique_ptr<SettingsStore> inner_;
  EventRecorder& events_;
  std::uint64_t changes_ = 0;
  int batchDepth_ = 0;
  int batchWrites_ = 0;
  std::string batchAction_;
};

// Application services on a desktop (and headless): quit, links (an "open" event, and in a window
// run xdg-open without a shell), screenshots through the front end's capture hook.
class DesktopApp final : public AppServices {
 public:
  DesktopApp(World& world, std::filesystem::path dataFolder, std::map<std::string, std::string> settings)
      : world_(world), dataFolder_(std::move(dataFolder)), settings_(std::move(settings)) {}
  void quit() override;
  bool openUrl(std::string_view url) override;
  void setKeepScreenAwake(bool awake) override { keepAwake_ = awake; }
  void setResolution(int width, int height, bool fullScreen) override;
  void captureScreenshot(std::string_view fileName) override;
  std::string dataFolder() const override { return dataFolder_.string(); }
  std::string setting(std::string_view name) const override;
  bool isInterrupted() const override { return interrupted_; }
  std::uint64_t interruptionCount() const override { return interruptions_; }

  // Set by the front end whenever the player's view of the game changes.
  // A replay sets both as its recorded frame had them.
  void restoreInterruption(bool interrupted, std::uint64_t count) {
    interrupted_ = interrupted;
    interruptions_ = count;
  }
  void setInterrupted(bool interrupted) {
    if (interrupted && !interrupted_) ++interruptions_;
    interrupted_ = interrupted;
  }
  bool keepScreenAwake() const { return keepAwake_; }
  // Set by the front end: saves the current picture to a path. Headless: the request is logged.
  std::function<bool(const std::filesystem::path&)> captureHook;
  // Set by the front end: applies a resolution request.
  std::function<void(int, int, bool)> resolutionHook;
  // Replaced in tests so that no browser starts; receives the checked address.
  std::function<bool(const std::string&)> launchBrowser;
  // Only the window build opens links in a browser (set when the window opens). Otherwise, as in
  // every headless run, a link is only recorded as an "open" event with its address.
  bool opensPrograms = false;
  // True when an address may be opened: http or https, no control characters or spaces.
  static bool isSafeUrl(std::string_view url);

 private:
  World& world_;
  std::filesystem::path dataFolder_;
  std::map<std::string, std::string> settings_;
  bool keepAwake_ = false;
  bool interrupted_ = false;
  std::uint64_t interruptions_ = 0;
};

class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

}  // namespace lr
