// The showroom's drag detector. It watches the pointer's press, drag and release and keeps two
// flags that every 3D-button handler of the menu scene reads: a release that ends a drag of the
// showroom (5 pixels or more on both axes) is not a tap on a button.
#pragma once

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class MouseDrag : public Component {
 public:
  static bool isDrag;          // a drag is in progress or has just ended
  static bool isMousePressed;  // the primary pointer is held

  float counter = 0;  // seconds since the release that ended a drag
  Vec2 mouseDownPosition;
  Vec2 mouseUpPosition;
  float xMouseMoved = 0;  // pixels between press and release
  float yMouseMoved = 0;

  // A release that moved less than this on either axis (pixels) was no drag.
  static constexpr float kDragPixels = 5;

  void onStart() override;
  void onPointerEvent(const PointerEvent& event) override;
  void StartCounting();

  static void reflect(Reflect<MouseDrag>& r);

 private:
  Vec2 pointerPosition() const;
};

}  // namespace lr
