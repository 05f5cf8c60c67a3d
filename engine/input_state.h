// The raw input record that every back end fills (the window, the browser, scripts, the
// autopilot) and the Input and VirtualInput the game reads. Edges ("went down this frame") are
// derived once per frame in beginFrame() by comparing with the previous frame.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/virtual_input.h"

namespace lr {

struct RawInput {
  std::array<bool, static_cast<size_t>(Key::Count)> keys{};
  bool mouseButtons[3] = {false, false, false};
  Vec2 mousePosition{};
  std::vector<Touch> touches;  // phases as the back end saw them this frame
  Vec3 acceleration{};
  bool phoneOrTablet = false;
  int screenWidth = 720;
  int screenHeight = 1280;
  // False on a phone or tablet whose motion sensor has not answered (none, or permission refused);
  // the steering then falls back to the on-screen steer zones.
  bool motionSensor = true;
  // Safe-area insets in pixels from each edge (see Input::safeArea).
  int insetTop = 0, insetRight = 0, insetBottom = 0, insetLeft = 0;
};

// How the tilt the game reads is made from the raw record (the player's steering settings).
// The defaults leave the device's tilt exactly as it is.
struct SteeringSetup {
  bool touch = false;     // steer with the on-screen zones instead of the device's tilt
  float sensitivity = 1;  // factor on the tilt away from neutral
  float neutral = 0;      // g: the tilt that steers straight
};

// The on-screen steer zones of touch steering: the left and right halves of the screen above the
// pedals (on a phone the lower half of the screen is the brake, left, and the accelerator, right)
// and below the top bar. -1 for the left zone, +1 for the right, 0 elsewhere.
int steerZoneAt(Vec2 point, int screenWidth, int screenHeight);
inline constexpr float kSteerZoneBottom = 0.5f;  // of the screen height: the pedals lie below
inline constexpr float kSteerZoneTop = 0.86f;    // the figures and buttons lie above
// A held zone moves the tilt towards this many g, at this rate (as the steering keys do).
inline constexpr float kTouchSteerG = 0.5f;
inline constexpr float kTouchSteerRateGPerSecond = 3.0f;

// What the input holds between two frames: the last frame's record and button states, which the
// next frame's edges are derived from. A replay restores it where its run started.
struct InputCarryOver {
  RawInput current;
  std::map<std::string, bool, std::less<>> buttons;
  std::map<std::string, bool, std::less<>> buttonsFrameStart;
  bool firstFrame = true;
  float touchTilt = 0;  // g, where the steer zones had eased the tilt
};

// The safe area of a screen: the screen less its insets, kept inside the screen and never
// narrower or lower than one pixel, whatever the insets say.
Rect safeAreaOf(const RawInput& input);

class InputState : public Input, public VirtualInput {
 public:
  InputCarryOver carryOver() const {
    return {current_, buttons_, buttonsFrameStart_, firstFrame_, touchTilt_};
  }
  void restoreCarryOver(const InputCarryOver& c) {
    current_ = c.current;
    buttons_ = c.buttons;
    buttonsFrameStart_ = c.buttonsFrameStart;
    firstFrame_ = c.firstFrame;
    touchTilt_ = c.touchTilt;
  }
  // The virtual buttons as set now (by on-screen buttons, scripts, the autopilot).
  const std::map<std::string, bool, std::less<>>& buttons() const { return buttons_; }
  // Replaces the virtual buttons' states before a frame (a replay feeding its recorded frame).
  void setButtons(const std::map<std::string, bool, std::less<>>& buttons) { buttons_ = buttons; }

  // The record back ends write into; read at the start of each frame.
  RawInput& raw() { return raw_; }
  // Takes the raw record as this frame's input and derives the edges; the tilt is made by the
  // steering setup (a frame of `dtSeconds` moves a touch-steered tilt).
  void beginFrame(float dtSeconds = 0);
  void setSteering(const SteeringSetup& setup) { steering_ = setup; }
  const SteeringSetup& steering() const { return steering_; }
  // Ends the part of the frame in which input is read; virtual buttons set after it show next frame.
  void endInputPhase() { inputPhase_ = false; }

  bool getKey(Key key) const override;
  bool getKeyDown(Key key) const override;
  bool getKeyUp(Key key) const override;
  bool getMouseButton(int button) const override;
  bool getMouseButtonDown(int button) const override;
  bool getMouseButtonUp(int button) const override;
  Vec2 mousePosition() const override { return current_.mousePosition; }
  float getAxis(Axis axis) const override;
  int touchCount() const override { return static_cast<int>(current_.touches.size()); }
  Touch getTouch(int index) const override;
  Vec3 acceleration() const override { return current_.acceleration; }
  bool isPhoneOrTablet() const override { return current_.phoneOrTablet; }
  int screenWidth() const override { return current_.screenWidth; }
  int screenHeight() const override { return current_.screenHeight; }
  Rect safeArea() const override { return safeAreaOf(current_); }

  bool getButton(std::string_view name) const override;
  bool getButtonDown(std::string_view name) const override;
  bool getButtonUp(std::string_view name) const override;
  void setButton(std::string_view name, bool down) override;

  // Mouse movement since the previous frame, in pixels.
  Vec2 mouseDelta() const { return current_.mousePosition - previous_.mousePosition; }

 private:
  RawInput raw_;
  RawInput current_;
  RawInput previous_;
  bool firstFrame_ = true;
  bool inputPhase_ = false;
  SteeringSetup steering_;
  float touchTilt_ = 0;  // g, the tilt the steer zones have eased to
  std::map<std::string, bool, std::less<>> buttons_;
  std::map<std::string, bool, std::less<>> buttonsPrevious_;
  std::map<std::string, bool, std::less<>> buttonsFrameStart_;
};

}  // namespace lr
