// 4x4 matrices for the renderer, column-major as OpenGL takes them. The game's axes are x right,
// y up, z forward; view space keeps them (the camera looks along +z), and the projection maps it
// to OpenGL's clip space directly.
#pragma once

#include <array>
#include <cmath>

#include "core/math.h"

namespace lr::gfx {

// An affine or projective transform applied to column vectors: the translation sits in column 3
// and the bottom row gives w. A default-built matrix is the identity, so builders that set only
// some entries rely on the rest being 0 or 1 already.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  // Both indices must be 0 to 3 and are not checked; at(0, 3), the x translation, is m[12].
  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  static Mat4 identity() { return {}; }

  // a * b applies b first, then a, so a full chain reads projection * view * model.
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }

  // The bottom row is ignored and nothing is divided by w, so this suits affine matrices, not the
  // projections below.
  Vec3 transformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  // Leaves out column 3, so directions and offsets turn and scale but do not move. The result is
  // not normalized.
  Vec3 transformVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
  }
  Vec3 column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }

  // Determinant of the upper 3x3 (negative for a mirroring transform).
  float det3() const {
    // Expanded along the top row. A scale of (2, 3, 4) gives 24, and (-1, 1, 1) gives -1, a
    // mirror.
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
  }

  // Translation * rotation * scale.
  static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
    // Each column is where a unit axis lands after scaling and turning. With no turn, s = (2, 1,
    // 1) and t = (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
    const Vec3 x = q.rotate({1, 0, 0}) * s.x;
    const Vec3 y = q.rotate({0, 1, 0}) * s.y;
    const Vec3 z = q.rotate({0, 0, 1}) * s.z;
    Mat4 r;
    r.at(0, 0) = x.x;
    r.at(1, 0) = x.y;
    r.at(2, 0) = x.z;
    r.at(0, 1) = y.x;
    r.at(1, 1) = y.y;
    r.at(2, 1) = y.z;
    r.at(0, 2) = z.x;
    r.at(1, 2) = z.y;
    r.at(2, 2) = z.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }

  // The view matrix of a camera at `eye` turned by `q` (the inverse of its placement).
  static Mat4 view(Vec3 eye, Quat q) {
    // The camera's axes become rows here, not columns as in trs: the transpose of a rotation is
    // its inverse. This holds only while q is a unit quaternion.
    const Vec3 x = q.rotate({1, 0, 0}), y = q.rotate({0, 1, 0}), z = q.rotate({0, 0, 1});
    Mat4 r;
    r.at(0, 0) = x.x;
    r.at(0, 1) = x.y;
    r.at(0, 2) = x.z;
    // Moves the eye to the origin after the turn. An unturned camera at (0, 0, -10) gets at(2, 3)
    // = 10, so the world origin lies 10 in front of it.
    r.at(0, 3) = -x.dot(eye);
    r.at(1, 0) = y.x;
    r.at(1, 1) = y.y;
    r.at(1, 2) = y.z;
    r.at(1, 3) = -y.dot(eye);
    r.at(2, 0) = z.x;
    r.at(2, 1) = z.y;
    r.at(2, 2) = z.z;
    r.at(2, 3) = -z.dot(eye);
    return r;
  }

  // Perspective for a view space looking along +z; vertical field of view in degrees.
  static Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    // A field of 90 degrees gives f = 1, so a point with y equal to z lies on the top edge. The
    // aspect is width over height.
    const float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Mat4 r;
    // Clears the identity's ones; a 1 left at (3, 3) would make w equal z + 1.
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // Depth runs from -1 at nearClip to 1 at farClip. For 1 and 3 the terms are 2 and -3: z = 1
    // gives -1 / 1 = -1, z = 3 gives 3 / 3 = 1. The two distances must differ.
    r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    r.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
    // w becomes the view z, positive in front of the camera because it looks along +z.
    r.at(3, 2) = 1;
    return r;
  }

  // Perspective for a view space looking along +z whose edges lie at these tangents (an
  // off-centre view: Camera::view).
  static Mat4 frustum(float left, float right, float bottom, float top, float nearClip, float farClip) {
    Mat4 r;
    r.m.fill(0);
    r.at(0, 0) = 2 / (right - left);
    // The shift sits in the z column, so the divide by w turns it into a constant. Tangents -1 and
    // 3 give scale 0.5 and shift -0.5: x / z = 3 lands on 1, and -1 on -1.
    r.at(0, 2) = -(right + left) / (right - left);
    r.at(1, 1) = 2 / (top - bottom);
    r.at(1, 2) = -(top + bottom) / (top - bottom);
    r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    r.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
    r.at(3, 2) = 1;
    return r;
  }

  // Maps the rectangle to -1 .. 1 with w left at 1. Passing bottom greater than top makes y run
  // down: ortho(0, 800, 600, 0) puts (0, 0) at the top left, (-1, 1).
  static Mat4 ortho(float left, float right, float bottom, float top) {
    Mat4 r;
    r.at(0, 0) = 2 / (right - left);
    r.at(1, 1) = 2 / (top - bottom);
    r.at(2, 2) = -1;
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    return r;
  }

  // General inverse (cofactors); the identity for a singular matrix.
  Mat4 inverse() const;
};

// Builds the adjugate from signed 3x3 minors and divides it by the determinant. The formula works
// on the flat array whichever way it is laid out, since transposing the input transposes the
// result.
inline Mat4 Mat4::inverse() const {
  const auto& a = m;
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  // For a pure translation only -a[12] * a[5] * a[10] remains, which is the x shift negated.
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  // For an affine matrix a[3], a[7] and a[11] are 0, which makes inv[3], inv[7] and inv[11] vanish
  // too, so the inverse stays affine.
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the first four cofactors, so they must be filled in before this.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exact zero counts as singular, so small scales still invert: 0.001 on each axis has a
  // determinant near 1e-9.
  if (det == 0) return {};
  Mat4 r;
  // A uniform scale of 2 has determinant 8 and inv[0] = 4, giving 0.5.
  for (std::size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace lr::gfx
