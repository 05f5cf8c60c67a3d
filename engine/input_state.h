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
  // Safe-area insets in pixels from each edge (see Input::safeArea).
  int insetTop = 0, insetRight = 0, insetBottom = 0, insetLeft = 0;
};

// The safe area of a screen: the screen less its insets, kept inside the screen and never
// narrower or lower than one pixel, whatever the insets say.
Rect safeAreaOf(const RawInput& input);

class InputState : public Input, public VirtualInput {
 public:
  // The record back ends write into; read at the start of each frame.
  RawInput& raw() { return raw_; }
  // Takes the raw record as this frame's input and derives the edges.
  void beginFrame();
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
  std::map<std::string, bool, std::less<>> buttons_;
  std::map<std::string, bool, std::less<>> buttonsPrevious_;
  std::map<std::string, bool, std::less<>> buttonsFrameStart_;
};

}  // namespace lr
