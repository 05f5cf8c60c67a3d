#include "engine/input_state.h"

#include <algorithm>

namespace lr {

Rect safeAreaOf(const RawInput& input) {
  const float w = static_cast<float>(std::max(input.screenWidth, 1));
  const float h = static_cast<float>(std::max(input.screenHeight, 1));
  const float left = std::clamp(static_cast<float>(input.insetLeft), 0.0f, w - 1);
  const float right = std::clamp(static_cast<float>(input.insetRight), 0.0f, w - 1 - left);
  const float bottom = std::clamp(static_cast<float>(input.insetBottom), 0.0f, h - 1);
  const float top = std::clamp(static_cast<float>(input.insetTop), 0.0f, h - 1 - bottom);
  return {left, bottom, w - left - right, h - bottom - top};
}

namespace {
constexpr const char* kKeyNames[] = {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "RightControl", "Space",
                                     "Escape",  "G",         "P",         "Q",          "A",            "D",
                                     "F11"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));
}  // namespace

bool keyFromName(std::string_view name, Key& key) {
  for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i)
    if (name == kKeyNames[i]) {
      key = static_cast<Key>(i);
      return true;
    }
  return false;
}

std::string_view keyName(Key key) {
  auto i = static_cast<size_t>(key);
  return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "?";
}

void InputState::beginFrame() {
  if (firstFrame_) {
    // Before the first frame nothing was held: a key already down at start-up went down now.
    previous_ = RawInput{};
    previous_.mousePosition = raw_.mousePosition;
    previous_.screenWidth = raw_.screenWidth;
    previous_.screenHeight = raw_.screenHeight;
  } else {
    previous_ = current_;
  }
  current_ = raw_;
  firstFrame_ = false;
  buttonsPrevious_ = buttonsFrameStart_;
  buttonsFrameStart_ = buttons_;
  inputPhase_ = true;
}

bool InputState::getKey(Key key) const { return current_.keys[static_cast<size_t>(key)]; }
bool InputState::getKeyDown(Key key) const {
  auto i = static_cast<size_t>(key);
  return current_.keys[i] && !previous_.keys[i];
}
bool InputState::getKeyUp(Key key) const {
  auto i = static_cast<size_t>(key);
  return !current_.keys[i] && previous_.keys[i];
}

static bool validButton(int b) { return b >= 0 && b < 3; }
bool InputState::getMouseButton(int b) const { return validButton(b) && current_.mouseButtons[b]; }
bool InputState::getMouseButtonDown(int b) const {
  return validButton(b) && current_.mouseButtons[b] && !previous_.mouseButtons[b];
}
bool InputState::getMouseButtonUp(int b) const {
  return validButton(b) && !current_.mouseButtons[b] && previous_.mouseButtons[b];
}

float InputState::getAxis(Axis axis) const {
  Vec2 d = mouseDelta();
  return (axis == Axis::MouseX ? d.x : d.y) / 10.0f;
}

Touch InputState::getTouch(int index) const {
  if (index < 0 || index >= touchCount()) return {};
  return current_.touches[static_cast<size_t>(index)];
}

static bool lookup(const std::map<std::string, bool, std::less<>>& m, std::string_view name) {
  auto it = m.find(name);
  return it != m.end() && it->second;
}

// On-screen buttons report while input is read (after beginFrame), so a change then also updates
// this frame's snapshot; a change made at any other time (a script before the frame, a component
// later in it) shows at the next beginFrame.
bool InputState::getButton(std::string_view name) const { return lookup(buttons_, name); }
bool InputState::getButtonDown(std::string_view name) const {
  return lookup(buttonsFrameStart_, name) && !lookup(buttonsPrevious_, name);
}
bool InputState::getButtonUp(std::string_view name) const {
  return !lookup(buttonsFrameStart_, name) && lookup(buttonsPrevious_, name);
}
void InputState::setButton(std::string_view name, bool down) {
  buttons_[std::string(name)] = down;
  if (inputPhase_) buttonsFrameStart_[std::string(name)] = down;
}

}  // namespace lr
