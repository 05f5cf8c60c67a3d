// Triangle meshes from a renderer's parametric parts (platform/render.h MeshPart). Pure CPU work,
// so the shapes are tested without a GL context; the renderer uploads the result once per
// distinct part list (meshKey) and shares it between every renderer with the same parts.
//
// Triangles wind so that (b - a) x (c - a) points out of the shape. Vertices carry position,
// normal and texture coordinates (0..uvScale across a face), all in the object's own axes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/render.h"

namespace lr::gfx {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float u = 0, v = 0;
};

// The triangles drawn with one material slot of the renderer.
struct SubMesh {
  int material = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  bool empty = true;
  void add(Vec3 p);
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // grouped by material slot, slots in ascending order
  std::vector<SubMesh> subMeshes;
  Bounds bounds;
};

// A plane (the road's tiles, fields, water) is cut into a grid of cells no larger than this
// each way, in metres. The renderer works the fog out per vertex, which is exact only where a
// triangle lies wholly on one side of the fog's start and of its end: on the highway's 100 m
// tiles in two triangles the fog near its start was off by up to 7 % of the way to its colour, in
// cells of 20 m by 1.5 % at most (smaller cells cost more in triangles than they show).
inline constexpr float kPlaneCellSize = 20;

// Appends one part's triangles (with its own material slot kept on the side) to a vertex and
// index list. Round shapes use max(3, segments) segments.
void appendPart(const MeshPart& part, std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices);

// Every part of a list, grouped into one sub-mesh per material slot.
MeshData buildMesh(const std::vector<MeshPart>& parts);

// A key of the part list's content: lists with the same key build the same mesh.
std::string meshKey(const std::vector<MeshPart>& parts);

}  // namespace lr::gfx
