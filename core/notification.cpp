#include "core/notification.h"

#include <algorithm>

namespace lr {

void Notification::subscribe(const void* owner, Callback callback) {
  entries_.push_back({owner, std::move(callback)});
}

void Notification::unsubscribe(const void* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.removed = true;
  if (raiseDepth_ == 0) compact();
}

void Notification::raise() {
  ++raiseDepth_;
  // Only the subscribers present when the raise began are called; the vector may grow meanwhile,
  // so entries are reached by index, never by iterator.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (entries_[i].removed) continue;
    Callback cb = entries_[i].callback;  // a copy: the entry may be removed while it runs
    cb();
  }
  --raiseDepth_;
  if (raiseDepth_ == 0) compact();
}

std::size_t Notification::subscriberCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void Notification::clear() {
  for (auto& e : entries_) e.removed = true;
  if (raiseDepth_ == 0) compact();
}

void Notification::compact() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                 entries_.end());
}

}  // namespace lr
