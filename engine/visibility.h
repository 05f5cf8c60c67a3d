// The camera's culling test, in one place: the engine uses it to tell objects that listen for it
// when they leave every camera's view, and a renderer may use it to skip what no camera sees.
#pragma once

#include "core/math.h"

namespace lr {

class Camera;
class Renderer;

// Whether a sphere (world space) lies at least partly inside the camera's view, for a screen of
// the given size (aspect: width / height) and safe area (a camera with a reference resolution
// frames an off-centre view of it).
bool sphereInView(const Camera& camera, Vec3 centre, float radius, float aspect, Vec2 screen, Rect safe);

// The radius, around its object's position, of a sphere holding every part of the renderer's
// model at the object's world scale (at least 0.5).
float viewRadius(const Renderer& renderer, Vec3 worldScale);

}  // namespace lr
