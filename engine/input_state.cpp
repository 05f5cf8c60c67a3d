/*
 * Turns the raw record filled by a back end into one steady snapshot per frame and answers the
 * game's input queries from it. beginFrame moves the last snapshot to previous_, copies raw_ into
 * current_ and reworks the tilt there, so writes to raw() stay unseen until the next call. Named
 * buttons live outside the snapshots, in three maps, because they may still change while input is
 * read, between beginFrame and endInputPhase.
 */
#include "engine/input_state.h"

#include <algorithm>
#include <cmath>

namespace lr {

Rect safeAreaOf(const RawInput& input) {
  // At least one pixel, so that no upper bound below turns negative; std::clamp needs low <= high.
  const float w = static_cast<float>(std::max(input.screenWidth, 1));
  const float h = static_cast<float>(std::max(input.screenHeight, 1));
  const float left = std::clamp(static_cast<float>(input.insetLeft), 0.0f, w - 1);
  // Left wins over right, and bottom over top: at width 100, insets of 80 and 50 become 80 and 19,
  // leaving one pixel.
  const float right = std::clamp(static_cast<float>(input.insetRight), 0.0f, w - 1 - left);
  const float bottom = std::clamp(static_cast<float>(input.insetBottom), 0.0f, h - 1);
  const float top = std::clamp(static_cast<float>(input.insetTop), 0.0f, h - 1 - bottom);
  return {left, bottom, w - left - right, h - bottom - top};
}

namespace {
// Entry i names the Key of value i; the assertion checks the count, not the order.
constexpr const char* kKeyNames[] = {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "RightControl",
                                     "Space",   "Escape",    "G",         "P",          "Q",
                                     "A",       "D",         "F11"};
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

int steerZoneAt(Vec2 p, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const float y = p.y / static_cast<float>(height);
  // Both limits belong to the zone: at height 1280, y = 640 still steers.
  if (y < kSteerZoneBottom || y > kSteerZoneTop) return 0;
  return p.x < static_cast<float>(width) * 0.5f ? -1 : 1;
}

void InputState::beginFrame(float dtSeconds) {
  if (firstFrame_) {
    // Before the first frame nothing was held: a key already down at start-up went down now.
    previous_ = RawInput{};
    // Without this the first mouseDelta would be a jump from the origin.
    previous_.mousePosition = raw_.mousePosition;
    previous_.screenWidth = raw_.screenWidth;
    previous_.screenHeight = raw_.screenHeight;
  } else {
    previous_ = current_;
  }
  current_ = raw_;
  firstFrame_ = false;
  if (steering_.touch) {
    // Fingers (and the primary pointer) held in the zones steer; the keys and a gamepad, which
    // write the tilt of a device without a sensor, still do.
    int zone = 0;
    for (const Touch& t : current_.touches)
      if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
        zone += steerZoneAt(t.position, current_.screenWidth, current_.screenHeight);
    // Ignored while touches exist: a pointer mirroring one finger could tip the balance between
    // fingers in both zones.
    if (current_.touches.empty() && current_.mouseButtons[0])
      zone += steerZoneAt(current_.mousePosition, current_.screenWidth, current_.screenHeight);
    // Only the sign counts: two fingers on one side steer like one, and one on each side cancel
    // out.
    const float target =
        static_cast<float>(zone > 0) * kTouchSteerG - static_cast<float>(zone < 0) * kTouchSteerG;
    const float step = kTouchSteerRateGPerSecond * std::max(dtSeconds, 0.0f);
    // Lands on the target instead of overshooting. At 0.02 s a step is 0.06 g, so 0 to 0.5 g takes
    // nine frames.
    touchTilt_ =
        std::fabs(target - touchTilt_) <= step ? target : touchTilt_ + (target > touchTilt_ ? step : -step);
    // On a phone or tablet this value is the sensor's own tilt, which must not add to the zones.
    const float keys = current_.phoneOrTablet ? 0.0f : current_.acceleration.x;
    current_.acceleration.x = std::clamp(touchTilt_ + keys, -1.0f, 1.0f);
  } else {
    touchTilt_ = 0;
    if (steering_.neutral != 0 || steering_.sensitivity != 1)
      current_.acceleration.x = (current_.acceleration.x - steering_.neutral) * steering_.sensitivity;
  }
  // Shifted before being overwritten, and taken from the frame's snapshot rather than buttons_, so
  // a press made after the input phase still yields an edge next frame.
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

// Other indices read as neither held, pressed nor released.
static bool validButton(int b) { return b >= 0 && b < 3; }
bool InputState::getMouseButton(int b) const { return validButton(b) && current_.mouseButtons[b]; }
bool InputState::getMouseButtonDown(int b) const {
  return validButton(b) && current_.mouseButtons[b] && !previous_.mouseButtons[b];
}
bool InputState::getMouseButtonUp(int b) const {
  return validButton(b) && !current_.mouseButtons[b] && previous_.mouseButtons[b];
}

float InputState::getAxis(Axis axis) const {
  // Ten pixels of movement make one unit; frame time plays no part.
  Vec2 d = mouseDelta();
  return (axis == Axis::MouseX ? d.x : d.y) / 10.0f;
}

Touch InputState::getTouch(int index) const {
  if (index < 0 || index >= touchCount()) return {};
  return current_.touches[static_cast<size_t>(index)];
}

static bool lookup(const std::map<std::string, bool, std::less<>>& m, std::string_view name) {
  // find adds no entry, so an unknown name simply reads as up.
  auto it = m.find(name);
  return it != m.end() && it->second;
}

// On-screen buttons report while input is read (after beginFrame), so a change then also updates
// this frame's snapshot; a change made at any other time (a script before the frame, a component
// later in it) shows at the next beginFrame.
bool InputState::getButton(std::string_view name) const { return lookup(buttons_, name); }
// Edges compare snapshots while getButton reads the live map, so a late press is held at once but
// "down" only next frame.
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
