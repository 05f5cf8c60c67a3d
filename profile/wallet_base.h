// The wallet: the coin balance "TotalCoins" on screen, and the operations through which the
// garage and the reward offers change it. Every change goes to the store first and is then read
// back; `totalCoins` is the copy the display and the garage's affordability tests use.
//
// Two presentations share this code: VornTotalCoins shows the balance in a UI text, TotalCoins in
// a 3D text label. Each class has its own staticInstance (the wallet of that class that started
// last), so two wallets of different classes in one scene are independent.
#pragma once

#include <cstdint>
#include <limits>

#include "core/format.h"
#include "platform/object.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "profile/profile_keys.h"

namespace lr {

namespace wallet {

inline int storedBalance(const SettingsStore& store) { return store.getInt(profile::kTotalCoins, 0); }

// Adds `coins` (negative: takes them) to the stored balance and stores the sum, held at the ends
// of the int range rather than wrapping round.
inline int changeStoredBalance(SettingsStore& store, std::int64_t coins) {
  std::int64_t sum = static_cast<std::int64_t>(storedBalance(store)) + coins;
  if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
  store.setInt(profile::kTotalCoins, static_cast<int>(sum));
  return static_cast<int>(sum);
}

}  // namespace wallet

template <class Self, class Text>
class WalletBase : public Component {
 public:
  static inline Ref<Self> staticInstance;

  int totalCoins = 0;  // the balance as last read from the store
  Ref<Text> coinsTxt;  // where the balance is shown

  void onStart() override {
    staticInstance = static_cast<Self*>(this);
    UpdateCoins();
  }
  void onUpdate() override { show(); }

  void UpdateCoins() {
    totalCoins = wallet::storedBalance(services().store());
    show();
  }
  void AddCoins(int coins) {
    wallet::changeStoredBalance(services().store(), coins);
    UpdateCoins();
  }
  void deductCoins(int coins) {
    wallet::changeStoredBalance(services().store(), -static_cast<std::int64_t>(coins));
    UpdateCoins();
  }
  // Deletes the whole profile (every key, not only the balance).
  void ClearCoins() {
    services().store().deleteAll();
    UpdateCoins();
  }

  // The same operations through staticInstance. The stored balance changes even when no wallet
  // of this class is live; only the display refresh needs one.
  static void addCoins(Services& services, int coins) {
    if (Self* w = staticInstance.get())
      w->AddCoins(coins);
    else
      wallet::changeStoredBalance(services.store(), coins);
  }
  static void takeCoins(Services& services, int coins) {
    if (Self* w = staticInstance.get())
      w->deductCoins(coins);
    else
      wallet::changeStoredBalance(services.store(), -static_cast<std::int64_t>(coins));
  }
  static void refresh() {
    if (Self* w = staticInstance.get()) w->UpdateCoins();
  }
  // What the garage tests a price against. The live wallet re-reads the store first: the results
  // screen, the free-cash reward and the other wallet class change the stored balance behind its
  // back, and a purchase must be judged against the coins the player really has.
  static int balance(Services& services) {
    if (Self* w = staticInstance.get()) {
      w->UpdateCoins();
      return w->totalCoins;
    }
    return wallet::storedBalance(services.store());
  }

 protected:
  template <class R>
  static void reflectWallet(R& r) {
    r.field("totalCoins", static_cast<int Self::*>(&WalletBase::totalCoins))
        .field("coinsTxt", static_cast<Ref<Text> Self::*>(&WalletBase::coinsTxt));
    r.method("UpdateCoins", static_cast<void (Self::*)()>(&WalletBase::UpdateCoins))
        .method("AddCoins", static_cast<void (Self::*)(int)>(&WalletBase::AddCoins))
        .method("deductCoins", static_cast<void (Self::*)(int)>(&WalletBase::deductCoins))
        .method("ClearCoins", static_cast<void (Self::*)()>(&WalletBase::ClearCoins));
  }

 private:
  void show() {
    if (Text* t = coinsTxt.get()) t->text = FormatInt(totalCoins);
  }
};

}  // namespace lr
