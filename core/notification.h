// A list of subscriber callbacks that is raised with no sender and no arguments, as the player
// car's run-ending notification is. Subscribers are called synchronously, in subscription order.
//
// A subscriber may unsubscribe itself or others, or subscribe new callbacks, while the list is
// being raised: removed subscribers that have not run yet are skipped, new ones run from the next
// raise on. Each subscription is identified by its owner pointer, so a component subscribes with
// `this` and unsubscribes with `this`.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace lr {

class Notification {
 public:
  using Callback = std::function<void()>;

  // Adds a subscriber. The same owner may subscribe more than once; each entry is called.
  void subscribe(const void* owner, Callback callback);
  // Removes every subscription of this owner. Unknown owners are ignored.
  void unsubscribe(const void* owner);
  // Calls every subscriber in subscription order.
  void raise();
  std::size_t subscriberCount() const;
  void clear();

 private:
  struct Entry {
    const void* owner;
    Callback callback;
    bool removed = false;
  };
  std::vector<Entry> entries_;
  int raiseDepth_ = 0;
  void compact();
};

}  // namespace lr
