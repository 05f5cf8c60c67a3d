/*
 * Moves a sphere into camera space, where z is the depth, and tests it there against the clip
 * distances and the four sides of the view. viewRadius sizes the sphere for a model;
 * World::checkVisibility passes its result to sphereInView.
 */
#include "engine/visibility.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace lr {

bool sphereInView(const Camera& cam, Vec3 center, float radius, float aspect, Vec2 screen, Rect safe) {
  const Transform& t = cam.transform();
  Vec3 p = t.rotation().inverse().rotate(center - t.position());
  if (p.z + radius < cam.nearClip || p.z - radius > cam.farClip) return false;
  if (cam.referenceResolution.x > 0 && cam.referenceResolution.y > 0) {
    // An off-centre view: each of the four edge planes on its own.
    const CameraView v = cam.view(screen, safe);
    auto outside = [&](float along, float tangent, float sign) {
      // The true distance to this slanted plane is the bracket divided by the root; scaling the
      // radius instead saves the division.
      return sign * (along - p.z * tangent) > radius * std::sqrt(1 + tangent * tangent);
    };
    return !(outside(p.x, v.right, 1) || outside(p.x, v.left, -1) || outside(p.y, v.top, 1) ||
             outside(p.y, v.bottom, -1));
  }
  float tanY = std::tan(cam.fieldOfView * 0.5f * kDegToRad);
  float tanX = tanY * aspect;
  float cosY = 1.0f / std::sqrt(1 + tanY * tanY), cosX = 1.0f / std::sqrt(1 + tanX * tanX);
  // With a 90 degree field tanY is 1, so at depth 10 a sphere of radius 1 stays in view until |y|
  // passes about 11.41.
  if (std::fabs(p.y) - p.z * tanY > radius / cosY) return false;
  if (std::fabs(p.x) - p.z * tanX > radius / cosX) return false;
  return true;
}

float viewRadius(const Renderer& renderer, Vec3 s) {
  float radius = 0.5f;
  for (const MeshPart& part : renderer.parts) {
    const Vec3 e = part.size.scaled(s);
    radius = std::max(radius, (part.center.scaled(s)).length() + e.length() * 0.5f);
  }
  return radius;
}

}  // namespace lr
