/*
 * Passes reflection on to the wallet base, which names the members.
 */
#include "profile/total_coins.h"

#include "platform/reflect.h"

namespace lr {

void TotalCoins::reflect(Reflect<TotalCoins>& r) { reflectWallet(r); }

}  // namespace lr
