// A settings store that tells the app about every write and passes every call on to the profile.
// The summary uses it to catch the moment the results screen pays a run's cash into the wallet.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/settings.h"

namespace lr {

class ObservedStore final : public SettingsStore {
 public:
  using WriteListener = std::function<void(std::string_view key)>;
  ObservedStore(std::unique_ptr<SettingsStore> inner, WriteListener onWrite)
      : inner_(std::move(inner)), onWrite_(std::move(onWrite)) {}

  int getInt(std::string_view key, int fallback = 0) const override { return inner_->getInt(key, fallback); }
  void setInt(std::string_view key, int value) override {
    inner_->setInt(key, value);
    written(key);
  }
  std::string getString(std::string_view key, std::string_view fallback = {}) const override {
    return inner_->getString(key, fallback);
  }
  void setString(std::string_view key, std::string_view value) override {
    inner_->setString(key, value);
    written(key);
  }
  bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
  void deleteKey(std::string_view key) override {
    inner_->deleteKey(key);
    written(key);
  }
  void deleteAll() override { inner_->deleteAll(); }
  void beginBatch(std::string_view action) override { inner_->beginBatch(action); }
  void endBatch() override { inner_->endBatch(); }
  bool isSaveFailing() const override { return inner_->isSaveFailing(); }
  SettingsStore& inner() { return *inner_; }

 private:
  void written(std::string_view key) {
    if (onWrite_) onWrite_(key);
  }
  std::unique_ptr<SettingsStore> inner_;
  WriteListener onWrite_;
};

}  // namespace lr
