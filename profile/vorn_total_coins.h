// The wallet shown in a UI text (see profile/wallet_base.h). The garage, its purchases and the
// garage's rewarded-video offer go through this class's staticInstance.
#pragma once

#include "platform/ui.h"
#include "profile/wallet_base.h"

namespace lr {

template <class T>
class Reflect;

class VornTotalCoins : public WalletBase<VornTotalCoins, UIText> {
 public:
  static void reflect(Reflect<VornTotalCoins>& r);
};

}  // namespace lr
