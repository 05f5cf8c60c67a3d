/*
 * Turns pointer events into the static drag flags. A drag event sets isDrag; a release clears it
 * at once after a short move, or through the repeating StartCounting after a long one, so that
 * handlers of the same release still see the drag.
 */
#include "garage/mouse_drag.h"

#include <cmath>

#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

bool MouseDrag::isDrag = false;
bool MouseDrag::isMousePressed = false;

// The flag is static and would otherwise carry over from an earlier scene.
void MouseDrag::onStart() { isDrag = false; }

Vec2 MouseDrag::pointerPosition() const {
  const Input& input = services().input();
  if (input.isPhoneOrTablet() && input.touchCount() > 0) return input.getTouch(0).position;
  return input.mousePosition();
}

void MouseDrag::onPointerEvent(const PointerEvent& event) {
  const Input& input = services().input();
  if (input.isPhoneOrTablet() && input.touchCount() > 1) isDrag = false;
  switch (event.type) {
    case PointerEvent::Type::Down:
      mouseDownPosition = pointerPosition();
      isMousePressed = true;
      break;
    case PointerEvent::Type::Drag:
      // A countdown left from the last release would clear isDrag in the middle of this drag.
      cancelInvoke("StartCounting");
      counter = 0;
      isDrag = true;
      break;
    case PointerEvent::Type::Up:
      isMousePressed = false;
      mouseUpPosition = pointerPosition();
      xMouseMoved = std::fabs(mouseUpPosition.x - mouseDownPosition.x);
      yMouseMoved = std::fabs(mouseUpPosition.y - mouseDownPosition.y);
      if (xMouseMoved < kDragPixels || yMouseMoved < kDragPixels) {
        isDrag = false;
      } else {
        cancelInvoke("StartCounting");  // one countdown at a time
        invokeRepeating("StartCounting", 0.02f, 0.02f);
      }
      break;
  }
}

void MouseDrag::StartCounting() {
  counter += services().time().deltaTime();
  // At 60 frames per second one tick adds about 0.017, so the first tick already clears the flag.
  if (counter > 0.01f) isDrag = false;
}

void MouseDrag::reflect(Reflect<MouseDrag>& r) { r.method("StartCounting", &MouseDrag::StartCounting); }

}  // namespace lr
