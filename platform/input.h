// What the player does: keys, the mouse (the primary pointer), touches, the tilt of the device and
// what kind of device it is. Back ends (the window, the browser, input scripts and the autopilot)
// fill one raw record per frame; "went down this frame" is derived once from it by the engine.
//
// Pixels have their origin at the bottom left of the screen, x to the right and y up.
#pragma once

#include <string_view>

#include "core/math.h"

namespace lr {

enum class Key {
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  RightControl,
  Space,
  Escape,
  G,
  P,
  Q,
  A,
  D,
  F11,
  Count
};

// The key of a name used in scripts ("UpArrow", "Space", ...); false when unknown.
bool keyFromName(std::string_view name, Key& key);
std::string_view keyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels, origin bottom left
  Vec2 deltaPosition;  // pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class Axis { MouseX, MouseY };

class Input {
 public:
  virtual ~Input() = default;
  virtual bool getKey(Key key) const = 0;      // held
  virtual bool getKeyDown(Key key) const = 0;  // went down this frame
  virtual bool getKeyUp(Key key) const = 0;    // released this frame

  // Mouse button 0 is the primary pointer; a touch drives it too.
  virtual bool getMouseButton(int button) const = 0;
  virtual bool getMouseButtonDown(int button) const = 0;
  virtual bool getMouseButtonUp(int button) const = 0;
  virtual Vec2 mousePosition() const = 0;
  // Pointer movement this frame, in the engine's axis units (pixels / 10 per frame).
  virtual float getAxis(Axis axis) const = 0;

  virtual int touchCount() const = 0;
  virtual Touch getTouch(int index) const = 0;

  // The device's acceleration including gravity, in g. x is the tilt that steers: about +1 when
  // the device is held on its right edge. 0 on a device with no accelerometer.
  virtual Vec3 acceleration() const = 0;
  virtual bool isPhoneOrTablet() const = 0;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
  // The part of the screen that nothing covers (no notch, status bar, rounded corner or home
  // bar), in pixels with the origin at the bottom left. Screen UI lays itself out inside it. The
  // browser reports the page's env(safe-area-inset-*); a desktop reports the whole screen unless
  // --safe-area (or a test) sets insets.
  virtual Rect safeArea() const = 0;
};

}  // namespace lr
