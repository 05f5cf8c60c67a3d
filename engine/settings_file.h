// Settings stores. The desktop profile is one human-readable JSON file:
//   {"ints": {"TotalCoins": 2000, ...}, "texts": {"Car0Color": "Classic_Orange", ...}}
// replaced atomically on every write (write a temporary file beside it, flush it to disk, rename
// over the old one), so a crash or power cut leaves the old or the new profile, never a broken
// one. A file that cannot be read is renamed aside ("<name>.corrupt-<time>"), named in the log, and
// the game starts with an empty profile; it is never silently overwritten.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/settings.h"

namespace lr {

class Log;

class MemorySettingsStore : public SettingsStore {
 public:
  int getInt(std::string_view key, int fallback = 0) const override;
  void setInt(std::string_view key, int value) override;
  std::string getString(std::string_view key, std::string_view fallback = {}) const override;
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;

  const std::map<std::string, int, std::less<>>& ints() const { return ints_; }
  const std::map<std::string, std::string, std::less<>>& texts() const { return texts_; }

 protected:
  virtual void changed() {}
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> texts_;
};

class FileSettingsStore final : public MemorySettingsStore {
 public:
  // Opens (or starts) the profile at `path`. Problems are reported to `log` when given.
  FileSettingsStore(std::filesystem::path path, Log* log = nullptr);
  const std::filesystem::path& path() const { return path_; }
  // Where an unreadable file was moved, or empty.
  const std::filesystem::path& quarantined() const { return quarantined_; }
  // The default profile path: $XDG_DATA_HOME/lanerush/profile.json or ~/.local/share/lanerush/...
  static std::filesystem::path defaultPath();
  // Reads a profile file into the maps; false with `error` set when it is not a valid profile.
  static bool parse(const std::string& text, std::map<std::string, int, std::less<>>& ints,
                    std::map<std::string, std::string, std::less<>>& texts, std::string& error);

 protected:
  void changed() override;

 private:
  std::filesystem::path path_;
  std::filesystem::path quarantined_;
  Log* log_;
  bool writable_ = true;
};

}  // namespace lr
