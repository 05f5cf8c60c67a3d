// A button handler that plays a rewarded video of the ads service and, when it was watched to the
// end, adds 1000 coins to the stored balance; the UI wallet on screen shows it at once.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class GetAwardedCash : public Component {
 public:
  static Ref<GetAwardedCash> instance;  // the component created last
  static constexpr int kReward = 1000;

  void onCreate() override;
  void GetRewarde();
  static void reflect(Reflect<GetAwardedCash>& r);
};

}  // namespace lr
