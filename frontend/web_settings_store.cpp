#ifdef __EMSCRIPTEN__

#include "frontend/web_settings_store.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/log.h"

namespace lr {

namespace {

// clang-format off
// 1 with *value set to a malloc'ed copy of the stored text, 0 when the key is absent, -1 when the
// browser refuses local storage (disabled, or blocked for this origin).
EM_JS(int, lrStorageRead, (const char* key, char** value), {
  try {
    var text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    HEAP32[value >> 2] = copy;
    return 1;
  } catch (e) {
    return -1;
  }
});

// 1 when the value was stored; 0 when the browser refused it (quota, storage disabled).
EM_JS(int, lrStorageWrite, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(double, lrNowMillis, (), { return Date.now(); });
// clang-format on

}  // namespace

LocalStorageSettingsStore::LocalStorageSettingsStore(std::string storageKey)
    : storageKey_(std::move(storageKey)) {
  char* stored = nullptr;
  const int found = lrStorageRead(storageKey_.c_str(), &stored);
  if (found < 0) {
    persist_ = false;
    openProblem_ =
        "the browser keeps no local storage for this page; progress lasts only until the page closes";
    return;
  }
  if (found == 0) return;
  const std::string text(stored);
  std::free(stored);

  std::string error;
  std::vector<std::string> dropped;
  if (FileSettingsStore::parse(text, ints_, texts_, error, &dropped)) {
    if (dropped.empty()) return;
    // The values that could not be kept are dropped one by one; the original text is copied
    // aside first, so that nothing is lost.
    openProblem_ = "the profile in local storage \"" + storageKey_ + "\": ";
    for (std::size_t i = 0; i < dropped.size(); ++i) openProblem_ += (i ? "; " : "") + dropped[i];
    const std::string original =
        storageKey_ + ".original-" + std::to_string(static_cast<long long>(lrNowMillis()));
    if (lrStorageWrite(original.c_str(), text.c_str())) {
      openProblem_ += "; those values are dropped and the original is kept as \"" + original + "\"";
    } else {
      persist_ = false;
      openProblem_ +=
          "; the original could not be copied aside, so it is left untouched and progress lasts "
          "only until the page closes";
    }
    return;
  }
  ints_.clear();
  texts_.clear();
  const std::string aside = storageKey_ + ".corrupt-" + std::to_string(static_cast<long long>(lrNowMillis()));
  if (lrStorageWrite(aside.c_str(), text.c_str())) {
    quarantined_ = aside;
    openProblem_ = "the profile in local storage \"" + storageKey_ + "\" could not be read (" + error +
                   "); it was kept as \"" + aside + "\" and the game starts with an empty profile";
  } else {
    // Nowhere to keep it: leave it where it is and do not overwrite it during this visit.
    persist_ = false;
    openProblem_ = "the profile in local storage \"" + storageKey_ + "\" could not be read (" + error +
                   ") and could not be copied aside; it is left untouched and progress lasts only until "
                   "the page closes";
  }
}

std::string LocalStorageSettingsStore::serialize() const {
  const nlohmann::json document = {{"ints", ints_}, {"texts", texts_}};
  // Texts are stored unchanged; bytes that are not UTF-8 cannot be JSON and become U+FFFD.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LocalStorageSettingsStore::changed() {
  if (!persist_) return;
  if (lrStorageWrite(storageKey_.c_str(), serialize().c_str())) {
    writeFailureReported_ = false;
    failing_ = false;
    return;
  }
  failing_ = true;
  // Every later change tries again (the quota may have been freed); the problem is told once.
  if (writeFailureReported_) return;
  writeFailureReported_ = true;
  report(
      "the browser refused to store the profile in local storage (full or disabled); changes are kept only "
      "until the page closes unless a later write succeeds");
}

void LocalStorageSettingsStore::report(const std::string& problem) {
  if (log_)
    log_->error(problem);
  else
    std::cerr << "lanerush: " << problem << '\n';
}

}  // namespace lr

#endif  // __EMSCRIPTEN__
