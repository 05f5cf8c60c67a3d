// Shows the video offer when a video is ready and the notice otherwise, each time it is shown.
// It never hides either.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class VidAdStats : public Component {
 public:
  ObjectRef AdsPanel;           // shown when a video is ready
  ObjectRef NotificationPanel;  // shown otherwise

  void onEnable() override;
  static void reflect(Reflect<VidAdStats>& r);
};

}  // namespace lr
