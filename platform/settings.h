// The persistent settings store that holds the player profile: integer and text keys, read with a
// default and written at once. Keys are arbitrary text ("XColors/X_Red"); they never become paths.
#pragma once

#include <string>
#include <string_view>

namespace lr {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int getInt(std::string_view key, int fallback = 0) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  // The stored text, or the fallback when the key is absent (or holds an integer).
  virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  // Deletes every key of the profile.
  virtual void deleteAll() = 0;
};

}  // namespace lr
