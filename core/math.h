// Small value types shared by the game and the engine: vectors, rotations, colours, rectangles,
// and the interpolation helpers the driving model is written with.
//
// Axes: x sideways (grows to the right), y up, z forward along the road. Angles are degrees as
// (pitch about x, yaw about y, roll about z); a rotation built from them applies roll first, then
// pitch, then yaw, so yaw is always about the world's vertical axis.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace lr {

// The bits of a value, for telling values apart exactly (std::bit_cast is missing from the browser
// build's library).
inline std::uint32_t BitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
inline std::uint64_t BitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// Limits x to lo..hi.
constexpr float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
constexpr float Clamp01(float x) { return Clamp(x, 0.0f, 1.0f); }

// a + (b - a) * t with t limited to 0..1.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

// "Move a towards b with factor t": the same as Lerp, named as the driving model speaks of it.
constexpr float MoveTowards(float a, float b, float t) { return Lerp(a, b, t); }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  float length() const { return std::sqrt(dot(*this)); }
  Vec3 normalized() const {
    float l = length();
    return l > 0 ? *this / l : Vec3{};
  }
  // Component-wise product.
  constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
};

// Component-wise Lerp with t limited to 0..1.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

// A rotation as a unit quaternion. Build it from (pitch, yaw, roll) degrees with fromEuler.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat identity() { return {}; }
  static Quat fromAxisAngle(Vec3 axis, float degrees);
  // (pitch, yaw, roll) in degrees; roll applied first, then pitch, then yaw.
  static Quat fromEuler(Vec3 pitchYawRollDegrees);
  static Quat fromEuler(float pitch, float yaw, float roll) { return fromEuler(Vec3{pitch, yaw, roll}); }
  // The (pitch, yaw, roll) degrees of this rotation, each in 0..360 as engines usually report them.
  Vec3 toEuler() const;

  // Inline: the transforms, the physics and the decorations multiply rotations and turn vectors
  // with them every step.
  constexpr Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Vec3 rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = u.cross(v) * 2.0f;
    return v + t * w + u.cross(t);
  }
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const {
    const float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l <= 0) return {};
    return {x / l, y / l, z / l, w / l};
  }
  bool operator==(const Quat&) const = default;
};

// Spherical interpolation, t limited to 0..1.
Quat Slerp(Quat a, Quat b, float t);

// A colour with float channels, 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// A colour with 8-bit channels, as the in-run display names its greens and ambers.
struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  constexpr Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

constexpr Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// An axis-aligned rectangle: origin (x, y) and size (width, height). Which way y grows is the
// caller's convention; contains() takes the left and top edges as inside, the others as outside.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace lr
