// Rotations built from (pitch, yaw, roll) degrees: the same bits as the product of the three turns
// about the axes, for every kind of angle, because scenes, decorations and the driving model rely
// on a rotation being the same however it was put together.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/math.h"

namespace {

using lr::Quat;
using lr::Vec3;

bool sameBits(Quat a, Quat b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z) &&
         std::bit_cast<std::uint32_t>(a.w) == std::bit_cast<std::uint32_t>(b.w);
}

Quat threeTurns(Vec3 e) {
  return Quat::fromAxisAngle({0, 1, 0}, e.y) * Quat::fromAxisAngle({1, 0, 0}, e.x) *
         Quat::fromAxisAngle({0, 0, 1}, e.z);
}

// Angles that catch a shortcut taken too eagerly: both zeros, tiny and huge turns, whole turns,
// the infinities and a NaN, besides an even sweep.
std::vector<float> angles() {
  std::vector<float> a = {0.0f,
                          -0.0f,
                          1e-30f,
                          -1e-30f,
                          1e-7f,
                          90,
                          -90,
                          180,
                          -180,
                          270,
                          360,
                          -360,
                          720,
                          1e20f,
                          -1e20f,
                          45.5f,
                          -0.5f,
                          12.25f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min()};
  for (float d = -725; d <= 725; d += 3.7f) a.push_back(d);
  return a;
}

TEST(Rotation, FromEulerIsTheProductOfTheThreeAxisTurnsBitForBit) {
  const std::vector<float> list = angles();
  int checked = 0;
  for (float pitch : list)
    for (float yaw : {0.0f, -0.0f, 30.0f, -47.3f, 180.0f, std::numeric_limits<float>::quiet_NaN()})
      for (float roll : {0.0f, -0.0f, 15.0f, -200.0f}) {
        for (const Vec3 e : {Vec3{pitch, yaw, roll}, Vec3{yaw, pitch, roll}, Vec3{roll, yaw, pitch}}) {
          const Quat fast = Quat::fromEuler(e), reference = threeTurns(e);
          if (std::isnan(reference.w)) {
            EXPECT_TRUE(std::isnan(fast.w)) << e.x << ' ' << e.y << ' ' << e.z;
            continue;
          }
          EXPECT_TRUE(sameBits(fast, reference)) << "(" << e.x << ", " << e.y << ", " << e.z << ")";
          ++checked;
        }
      }
  EXPECT_GT(checked, 5000);
}

}  // namespace
