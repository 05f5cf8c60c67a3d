/*
 * Plays a rewarded video if one is ready and, on success, changes the stored balance before
 * refreshing the UI wallet, which re-reads the store.
 */
#include "rewards/get_awarded_cash.h"

#include "platform/ads.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "profile/vorn_total_coins.h"
#include "profile/wallet_base.h"

namespace lr {

Ref<GetAwardedCash> GetAwardedCash::instance;

void GetAwardedCash::onCreate() { instance = this; }

void GetAwardedCash::GetRewarde() {
  AdsService& ads = services().ads();
  if (!ads.isRewardedVideoReady()) return;
  Services* s = &services();
  // Captures only the services pointer, so the payment does not need this component to exist when
  // the result arrives.
  ads.showRewardedVideo([s](bool success) {
    if (!success) return;
    wallet::changeStoredBalance(s->store(), kReward);
    s->log().info("adsf");
    // The balance on screen follows at once, not at the wallet's next re-read.
    VornTotalCoins::refresh();
  });
}

void GetAwardedCash::reflect(Reflect<GetAwardedCash>& r) {
  r.method("GetRewarde", &GetAwardedCash::GetRewarde);
}

}  // namespace lr
