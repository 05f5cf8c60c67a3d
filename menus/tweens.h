// A sliding panel: each time its object is shown it jumps aside (along its own axes) and slides
// back into place; hidden mid-slide, it is put back in place for the next time.
#pragma once

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

enum class Tweenbuttons {
  inGameEndScroller = 0,
  slideToLeftSide = 1,
  slideToRightSide = 2,
  bringToTop = 3,
  bringToDown = 4,
  slideToLeftSideFast = 5,
  slideToRightSideFast = 6,
};

class tweens : public Component {
 public:
  Tweenbuttons buttonTween = Tweenbuttons::inGameEndScroller;

  void onEnable() override;
  void onDisable() override;

  Vec3 restingPosition() const { return startPos; }
  static void reflect(Reflect<tweens>& r);

 private:
  Vec3 startPos;  // the local position at the last showing
};

}  // namespace lr
