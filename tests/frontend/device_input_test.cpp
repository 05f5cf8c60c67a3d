#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include "frontend/device_input.h"

namespace lr::gfx {
namespace {

DeviceSnapshot with(std::initializer_list<Key> keys) {
  DeviceSnapshot s;
  for (Key k : keys) s.keys[static_cast<std::size_t>(k)] = true;
  s.screenWidth = 540;
  s.screenHeight = 960;
  return s;
}

TEST(DeviceInputTest, TiltKeysEaseToHalfAGAndBack) {
  DeviceInput d;
  RawInput raw;
  d.apply(with({Key::RightArrow}), 0.1f, raw);
  EXPECT_NEAR(raw.acceleration.x, 0.25f, 1e-5f);  // 2.5 g/s for 0.1 s
  d.apply(with({Key::RightArrow}), 0.1f, raw);
  d.apply(with({Key::RightArrow}), 0.1f, raw);
  EXPECT_NEAR(raw.acceleration.x, 0.5f, 1e-5f);  // held at the limit
  d.apply(with({}), 0.1f, raw);
  EXPECT_NEAR(raw.acceleration.x, 0.25f, 1e-5f);
  d.apply(with({Key::A}), 0.4f, raw);
  EXPECT_NEAR(raw.acceleration.x, -0.5f, 1e-5f);
  d.apply(with({Key::LeftArrow, Key::D}), 0.4f, raw);  // both ways at once cancel out
  EXPECT_NEAR(raw.acceleration.x, 0.0f, 1e-5f);
}

TEST(DeviceInputTest, StickSetsTheTiltOutsideItsDeadZone) {
  DeviceInput d;
  RawInput raw;
  DeviceSnapshot s = with({});
  s.gamepad = true;
  s.stickX = -0.8f;
  d.apply(s, 0.016f, raw);
  EXPECT_NEAR(raw.acceleration.x, -0.4f, 1e-5f);
  s.stickX = 0.1f;  // in the dead zone: eases home like a released key
  d.apply(s, 0.1f, raw);
  EXPECT_NEAR(raw.acceleration.x, -0.15f, 1e-5f);
}

// The automation writes the same record: a device only overrides what it changes.
TEST(DeviceInputTest, OnlyDeviceChangesAreWritten) {
  DeviceInput d;
  RawInput raw;
  d.apply(with({}), 0.016f, raw);
  raw.keys[static_cast<std::size_t>(Key::UpArrow)] = true;  // the autopilot holds the pedal
  raw.acceleration.x = 0.3f;                                // and steers
  raw.mousePosition = {5, 5};
  d.apply(with({}), 0.016f, raw);
  EXPECT_TRUE(raw.keys[static_cast<std::size_t>(Key::UpArrow)]);
  EXPECT_FLOAT_EQ(raw.acceleration.x, 0.3f);
  EXPECT_EQ(raw.mousePosition, (Vec2{5, 5}));
  d.apply(with({Key::UpArrow}), 0.016f, raw);  // the player presses and lets go
  d.apply(with({}), 0.016f, raw);
  EXPECT_FALSE(raw.keys[static_cast<std::size_t>(Key::UpArrow)]);
  DeviceSnapshot moved = with({});
  moved.pointer = {100, 200};
  moved.pointerDown = true;
  d.apply(moved, 0.016f, raw);
  EXPECT_EQ(raw.mousePosition, (Vec2{100, 200}));
  EXPECT_TRUE(raw.mouseButtons[0]);
  EXPECT_EQ(raw.screenWidth, 540);
}

}  // namespace
}  // namespace lr::gfx
#endif
