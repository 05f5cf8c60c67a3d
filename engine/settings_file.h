// Settings stores. The desktop profile is one human-readable JSON file:
//   {"ints": {"TotalCoins": 2000, ...}, "texts": {"Car0Color": "Classic_Orange", ...}}
// replaced atomically on every write (write a temporary file beside it, flush it to disk, rename
// over the old one, flush the folder), so a crash or power cut leaves the old or the new profile,
// never a broken one. The writes of a batch (one player action) land as one such replace.
//
// Reading is tolerant value by value: a value of the wrong kind, outside the int range, or under
// an unknown section is dropped alone with a warning naming the key, the value and the file, and
// the original file is copied aside once before the first write. Only a file that is not JSON at
// all is renamed aside whole ("<name>.corrupt-<time>"), with the parser's message.
//
// The path must name a regular file (or nothing yet): a folder, a FIFO, a device or a socket is
// refused and left untouched. A symlinked profile is written through to its target.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/settings.h"

namespace lr {

class Log;

class MemorySettingsStore : public SettingsStore {
 public:
  using IntMap = std::map<std::string, int, std::less<>>;
  using TextMap = std::map<std::string, std::string, std::less<>>;

  int getInt(std::string_view key, int fallback = 0) const override;
  void setInt(std::string_view key, int value) override;
  std::string getString(std::string_view key, std::string_view fallback = {}) const override;
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  void beginBatch(std::string_view action) override;
  void endBatch() override;

  const IntMap& ints() const { return ints_; }
  const TextMap& texts() const { return texts_; }
  bool isInBatch() const { return batchDepth_ > 0; }

 protected:
  // Called once per change outside a batch, and once when a batch that changed something ends.
  virtual void changed() {}
  IntMap ints_;
  TextMap texts_;

 private:
  void noteChange();
  int batchDepth_ = 0;
  bool batchChanged_ = false;
};

class FileSettingsStore final : public MemorySettingsStore {
 public:
  // Opens (or starts) the profile at `path`. Problems are reported to `log` when given (see
  // setLog for a log that exists only later).
  FileSettingsStore(std::filesystem::path path, Log* log = nullptr);
  // The path as given, and the file that is read and replaced (the link's target for a symlink).
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& target() const { return target_; }
  // Why the path cannot hold a profile (a folder, a FIFO, a device...), or empty. A refused
  // path is neither read nor written, and nothing beside it is touched.
  const std::string& refusal() const { return refusal_; }
  // Where an unreadable file was moved, or empty.
  const std::filesystem::path& quarantined() const { return quarantined_; }
  // Where the original file was copied before the first write that drops values, or empty.
  const std::filesystem::path& keptOriginal() const { return keptOriginal_; }
  // What opening found wrong, one line per dropped value or unreadable file, for the game's log
  // (the store is opened before the log exists; a log given to the constructor hears them at once).
  const std::vector<std::string>& openWarnings() const { return openWarnings_; }
  // Later problems (failed saves) go to this log; before it is set they go to stderr.
  void setLog(Log* log) { log_ = log; }
  // Whole replaces of the file so far.
  int writeCount() const { return writeCount_; }
  bool isSaveFailing() const override { return !writable_ || failing_; }

  // The default profile path: $XDG_DATA_HOME/lanerush/profile.json or ~/.local/share/lanerush/...
  static std::filesystem::path defaultPath();
  // Reads a profile text into the maps. False, with `error` holding the parser's message (line
  // and column), only when the text is not a JSON object. Values that cannot be kept are left
  // out, each described in `dropped` when it is given ("\"ints\".\"TotalCoins\" is \"5000x\", ...").
  static bool parse(const std::string& text, IntMap& ints, TextMap& texts, std::string& error,
                    std::vector<std::string>* dropped = nullptr);

 protected:
  void changed() override;

 private:
  bool keepOriginalAside();
  void saveFailed(const std::string& kind, const std::string& detail);
  // A problem found while opening: kept for openWarnings() and told to the log when there is one.
  void opened(const std::string& text, bool isError);
  void report(const std::string& text, bool isError);

  std::filesystem::path path_;
  std::filesystem::path target_;
  std::filesystem::path quarantined_;
  std::filesystem::path keptOriginal_;
  std::string refusal_;
  std::vector<std::string> openWarnings_;
  std::string original_;  // the bytes read, while they still need a copy aside
  bool originalNeedsCopy_ = false;
  Log* log_;
  bool writable_ = true;
  bool failing_ = false;
  std::set<std::string> reportedFailures_;  // kinds told since the last successful save
  int writeCount_ = 0;
};

}  // namespace lr
