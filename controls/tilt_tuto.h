// The tilt-to-steer hint of the first three runs of a profile. When it goes away (3 s after the
// level starts, or at once from the fourth run on) it sends "OnGameStart" to "GameController".
#pragma once

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class TiltTuto : public Component {
 public:
  ObjectRef description;  // the hint picture or text
  Vec3 originalScale{};   // the hint's scale noted when enabled

  void onEnable() override;
  void onStart() override;
  void onDisable() override;

  static void reflect(Reflect<TiltTuto>& r);
};

}  // namespace lr
