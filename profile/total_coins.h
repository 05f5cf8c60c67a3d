// The wallet shown in a 3D text label (see profile/wallet_base.h). The free-cash panel's reward
// goes through this class's staticInstance.
#pragma once

#include "platform/ui.h"
#include "profile/wallet_base.h"

namespace lr {

template <class T>
class Reflect;

class TotalCoins : public WalletBase<TotalCoins, TextMesh> {
 public:
  static void reflect(Reflect<TotalCoins>& r);
};

}  // namespace lr
