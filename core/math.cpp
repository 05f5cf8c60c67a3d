#include "core/math.h"

namespace lr {

Quat Quat::fromAxisAngle(Vec3 axis, float degrees) {
  Vec3 n = axis.normalized();
  // A quaternion holds half the angle, so a turn of 90 degrees uses the sine and cosine of 45.
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

namespace {

// fromAxisAngle about one of the unit axes (0 x, 1 y, 2 z), bit for bit: a unit axis normalises to
// itself, so its components times the sine are the sine and zeros signed as the sine is. A turn of
// +0 degrees is the identity exactly (sin +0 is +0, cos +0 is 1), which spares the sine and cosine
// of the axes that most headings leave alone.
bool isPlusZero(float degrees) { return degrees == 0 && !std::signbit(degrees); }

Quat aboutUnitAxis(int axis, float degrees) {
  if (isPlusZero(degrees)) return {};
  const float h = degrees * kDegToRad * 0.5f;
  const float s = std::sin(h);
  const float zero = 0.0f * s;
  return {axis == 0 ? s : zero, axis == 1 ? s : zero, axis == 2 ? s : zero, std::cos(h)};
}

}  // namespace

Quat Quat::fromEuler(Vec3 e) {
  // yaw * pitch * roll: roll about z first, then pitch about x, then yaw about y.
  // Most headings turn about y alone; the other two turns are then the identity, known here.
  const Quat pitch = isPlusZero(e.x) ? Quat{} : aboutUnitAxis(0, e.x);
  const Quat roll = isPlusZero(e.z) ? Quat{} : aboutUnitAxis(2, e.z);
  return aboutUnitAxis(1, e.y) * pitch * roll;
}

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which has to become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 Quat::toEuler() const {
  // Inverse of yaw(Y) * pitch(X) * roll(Z).
  float sinPitch = 2.0f * (w * x - y * z);
  // Rounding can push the value slightly past 1, where asin would return NaN.
  sinPitch = Clamp(sinPitch, -1.0f, 1.0f);
  float pitch, yaw, roll;
  // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis and cannot be
  // told apart. Yaw takes the combined turn and roll is 0: pitch 90, yaw 30, roll 10 reads back as
  // 90, 20, 0.
  if (std::fabs(sinPitch) > 0.99999f) {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    roll = 0;
  } else {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  }
  return {wrap360(pitch * kRadToDeg), wrap360(yaw * kRadToDeg), wrap360(roll * kRadToDeg)};
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation, so flipping b selects the shorter way
  // round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches zero and the division below would lose
  // precision, so a normalized straight blend is used.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace lr
