// Touch and device-motion readings of the browser page, turned into what the engine's raw input
// record holds. The page delivers its events between frames, several or none per frame; the
// tracker turns them into one phase per touch per frame, as the game expects:
//   Began      in the first frame that sees the finger (even when it has already lifted: a tap
//              shorter than a frame is seen as Began, then Ended in the next frame),
//   Moved      when it moved since the frame before, Stationary when it did not,
//   Ended      or Canceled once, in the frame after the finger left; then it is gone.
// Finger ids are small numbers (0, 1, ...): the lowest one not held by another finger.
//
// The first finger of a gesture (put down while no other finger is on the screen) is the primary
// pointer (mouse button 0, which the screen UI reads) until it leaves. Positions are framebuffer
// pixels with the origin at the bottom left.
//
// Plain C++ (no browser calls), so the rules are tested on the desktop too.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math.h"
#include "platform/input.h"

namespace lr {

enum class PageTouchEvent { Start, Move, End, Cancel };

struct TouchFrame {
  std::vector<Touch> touches;  // in the order the fingers went down
  bool drivesPointer = false;  // a touch was reported this frame: the fields below hold
  bool pointerDown = false;    // the primary finger is on the screen
  Vec2 pointerPosition{};
};

class TouchTracker {
 public:
  // One changed touch of a page event. `pageId` is the browser's identifier of the finger.
  void onEvent(std::int64_t pageId, PageTouchEvent event, Vec2 position);
  // This frame's touches; advances the phases for the next frame.
  TouchFrame takeFrame();
  // Fingers known now (on the screen, or lifted but not yet reported as ended).
  size_t size() const { return fingers_.size(); }

 private:
  struct Finger {
    std::int64_t pageId = 0;
    int fingerId = 0;
    Vec2 position{};
    Vec2 reported{};  // position in the last frame that reported it
    bool reportedOnce = false;
    bool lifted = false;
    bool canceled = false;
    bool endReported = false;  // this frame reported Ended or Canceled
  };
  int freeFingerId() const;

  std::vector<Finger> fingers_;
  int primary_ = -1;  // finger id of the primary finger, -1 when none
};

// Browsers disagree on the sign of device motion: the standard (and Chrome) reports the push that
// holds the device up (a phone lying flat reads z = +9.81 m/s^2), some (Safari on iOS) report
// gravity itself (z = -9.81). A phone held to play in portrait has the top edge of its screen
// higher than the bottom, so the smoothed reading along the screen's y axis tells them apart:
// clearly positive is the standard's sign, clearly negative the other. Until the phone has been
// held up like that once the standard's sign is assumed; a phone lying flat decides nothing.
class MotionSignDetector {
 public:
  static constexpr float kDecideAbove = 3.5f;  // m/s^2 of the smoothed screen-y reading (~20 degrees)
  static constexpr float kSmoothing = 0.1f;    // weight of each new reading

  // One reading, in the browser's units, along the screen's axes (see screenAxes below).
  void add(Vec3 screenReading);
  // True when the readings are gravity itself and must be negated to the standard's sign.
  bool reportsGravity() const { return reportsGravity_; }

 private:
  float smoothedY_ = 0;
  bool started_ = false;
  bool reportsGravity_ = false;
};

// A device-motion reading turned from the device's axes (x to the right edge, y to the top, z out
// of the screen) to the screen's, for a screen rotated counter-clockwise by `screenAngleDegrees`
// from the device's natural orientation (screen.orientation.angle: 0 portrait, 90 or 270
// landscape). The right edge of the screen points along (cos a, -sin a) of the device's axes.
Vec3 screenAxes(Vec3 deviceReading, int screenAngleDegrees);

// The tilt reading from a device-motion event. `accelerationIncludingGravity` is the event's value
// in m/s^2 along the device's own axes, with the standard's sign (the push that holds the device
// up: a phone lying flat reads z = +9.81).
// `screenAngleDegrees` as for screenAxes.
// Returns the engine's acceleration in g along the screen's axes, where gravity itself is read:
// x is about +1 with the right edge of the screen pointing down, y about -1 upright, z -1 flat.
Vec3 tiltFromDeviceMotion(Vec3 accelerationIncludingGravity, int screenAngleDegrees);

}  // namespace lr
