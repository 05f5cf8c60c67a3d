// The player profile in the browser: the same JSON as the desktop profile file
//   {"ints": {"TotalCoins": 2000, ...}, "texts": {"Car0Color": "Classic_Orange", ...}}
// kept under one local-storage key of the page's origin and rewritten on every change, so it
// survives reloads and restarts of the browser. Built only for the browser (Emscripten).
//
// A stored value that is not a valid profile is copied aside under "<key>.corrupt-<ms since 1970>"
// before the game starts with an empty profile; it is never overwritten. When the browser refuses
// local storage (storage disabled, quota full) the profile lives on in memory for this visit and
// the problem is reported once.
#pragma once

#ifdef __EMSCRIPTEN__

#include <string>

#include "engine/settings_file.h"

namespace lr {

class Log;

class LocalStorageSettingsStore final : public MemorySettingsStore {
 public:
  static constexpr const char* kDefaultKey = "lanerush.profile";

  explicit LocalStorageSettingsStore(std::string storageKey = kDefaultKey);

  const std::string& storageKey() const { return storageKey_; }
  // Where an unreadable profile was copied, or empty.
  const std::string& quarantined() const { return quarantined_; }
  // What went wrong while opening (unreadable profile, no local storage), or empty.
  const std::string& openProblem() const { return openProblem_; }
  // Later problems (a write refused) go to this log; before it is set they go to the console.
  void setLog(Log* log) { log_ = log; }

  bool isSaveFailing() const override { return !persist_ || failing_; }

  // The text stored for this profile: the desktop profile format.
  std::string serialize() const;

 protected:
  void changed() override;

 private:
  void report(const std::string& problem);

  std::string storageKey_;
  std::string quarantined_;
  std::string openProblem_;
  Log* log_ = nullptr;
  bool persist_ = true;  // false: the stored value must not be touched during this visit
  bool writeFailureReported_ = false;
  bool failing_ = false;
};

}  // namespace lr

#endif  // __EMSCRIPTEN__
