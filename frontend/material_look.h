// How the renderer draws a material: lit or unlit, how much it glows, whether it is see-through.
// Brake lights are tail-light materials (a name with "tail" in it) carrying the float "_Metallic":
// 0 shows them lit, 1 off, as the driving code switches them.
#pragma once

#include "platform/render.h"

namespace lr::gfx {

struct MaterialLook {
  bool unlit = false;        // emissive: lamps, lights, flames
  float glow = 0;            // brightness added on top of the colour
  bool transparent = false;  // drawn after the opaque meshes, far to near
};

MaterialLook lookOf(const Material& material);

}  // namespace lr::gfx
