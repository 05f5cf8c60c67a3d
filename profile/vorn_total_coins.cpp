/*
 * Exposes the UI wallet's members through the base's shared reflectWallet.
 */
#include "profile/vorn_total_coins.h"

#include "platform/reflect.h"

namespace lr {

void VornTotalCoins::reflect(Reflect<VornTotalCoins>& r) { reflectWallet(r); }

}  // namespace lr
