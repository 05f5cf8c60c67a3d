// The persistent settings store that holds the player profile: integer and text keys, read with a
// default and written at once. Keys are arbitrary text ("XColors/X_Red"); they never become paths.
//
// A player action that writes several keys (a purchase: ownership and coins) wraps them in a
// batch, so they reach the disk together as one replace of the profile: a crash leaves the state
// before the action or after it, never half of it. Reads inside a batch see its writes at once.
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

  // Starts a batch named after the player action ("carPurchase", "runPayment"). Batches nest; the
  // writes land when the outermost one ends. Use StoreBatch rather than calling these directly.
  virtual void beginBatch(std::string_view action) = 0;
  virtual void endBatch() = 0;
  // True while the last attempt to save the profile failed (a full disk, a read-only folder):
  // the game keeps running on what it holds and tells the player that progress is not saved.
  virtual bool isSaveFailing() const { return false; }
};

// The writes of one player action, landing together when it goes out of scope.
class StoreBatch {
 public:
  StoreBatch(SettingsStore& store, std::string_view action) : store_(store) { store_.beginBatch(action); }
  ~StoreBatch() { store_.endBatch(); }
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

 private:
  SettingsStore& store_;
};

}  // namespace lr
