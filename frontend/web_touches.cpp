#include "frontend/web_touches.h"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {
constexpr float kStandardGravity = 9.80665f;  // m/s^2 per g
}

int TouchTracker::freeFingerId() const {
  for (int id = 0;; ++id)
    if (std::none_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.fingerId == id; }))
      return id;
}

void TouchTracker::onEvent(std::int64_t pageId, PageTouchEvent event, Vec2 position) {
  // The finger still on the screen with this id; a lifted one waiting to report its end may share
  // the id with a new finger when the browser reuses identifiers.
  auto held = std::find_if(fingers_.begin(), fingers_.end(),
                           [pageId](const Finger& f) { return f.pageId == pageId && !f.lifted; });
  switch (event) {
    case PageTouchEvent::Start:
      if (held != fingers_.end()) {
        held->position = position;
        return;
      }
      {
        Finger finger;
        finger.pageId = pageId;
        finger.fingerId = freeFingerId();
        finger.position = position;
        // As browsers choose their primary pointer: the first finger of a gesture, when no other
        // finger is on the screen.
        const bool alone =
            std::none_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.lifted; });
        if (primary_ < 0 && alone) primary_ = finger.fingerId;
        fingers_.push_back(finger);
      }
      return;
    case PageTouchEvent::Move:
      if (held != fingers_.end()) held->position = position;
      return;
    case PageTouchEvent::End:
    case PageTouchEvent::Cancel:
      // A finger that went down before the page listened is not known; its end is ignored.
      if (held == fingers_.end()) return;
      held->position = position;
      held->lifted = true;
      held->canceled = event == PageTouchEvent::Cancel;
      return;
  }
}

TouchFrame TouchTracker::takeFrame() {
  TouchFrame frame;
  frame.touches.reserve(fingers_.size());
  for (Finger& finger : fingers_) {
    Touch touch;
    touch.fingerId = finger.fingerId;
    touch.position = finger.position;
    if (!finger.reportedOnce) {
      // Also for a finger that has already lifted: its end is reported in the next frame.
      touch.phase = TouchPhase::Began;
      finger.reportedOnce = true;
    } else {
      touch.deltaPosition = finger.position - finger.reported;
      if (finger.lifted) {
        touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        finger.endReported = true;
      } else {
        touch.phase = touch.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
      }
    }
    finger.reported = finger.position;
    frame.touches.push_back(touch);
    if (finger.fingerId == primary_) {
      frame.pointerDown = !finger.endReported;
      frame.pointerPosition = touch.position;
    }
  }
  frame.drivesPointer = !frame.touches.empty();

  for (const Finger& finger : fingers_)
    if (finger.endReported && finger.fingerId == primary_) primary_ = -1;
  std::erase_if(fingers_, [](const Finger& f) { return f.endReported; });
  return frame;
}

Vec3 screenAxes(Vec3 v, int screenAngleDegrees) {
  const int angle = ((screenAngleDegrees % 360) + 360) % 360;
  switch (angle) {
    case 0:
      return v;
    case 90:
      return {-v.y, v.x, v.z};
    case 180:
      return {-v.x, -v.y, v.z};
    case 270:
      return {v.y, -v.x, v.z};
    default:
      break;
  }
  const float a = static_cast<float>(angle) * kDegToRad;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 tiltFromDeviceMotion(Vec3 g, int screenAngleDegrees) {
  // The browser reports the push that holds the device up; the engine reads gravity (down).
  return -screenAxes(g, screenAngleDegrees) / kStandardGravity;
}

void MotionSignDetector::add(Vec3 screenReading) {
  smoothedY_ = started_ ? smoothedY_ + (screenReading.y - smoothedY_) * kSmoothing : screenReading.y;
  started_ = true;
  if (smoothedY_ > kDecideAbove) reportsGravity_ = false;
  if (smoothedY_ < -kDecideAbove) reportsGravity_ = true;
}

}  // namespace lr
