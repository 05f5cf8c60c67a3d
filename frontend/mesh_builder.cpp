#include "frontend/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace lr::gfx {

void Bounds::add(Vec3 p) {
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

namespace {

// Builds one part in its own unit frame, then places it (size is applied by the shape itself, the
// part's rotation and centre afterwards).
class PartWriter {
 public:
  PartWriter(const MeshPart& part, std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices)
      : part_(part), vertices_(vertices), indices_(indices), rotation_(Quat::fromEuler(part.rotation)) {}

  std::uint32_t vertex(Vec3 local, Vec3 normal, float u, float v) {
    vertices_.push_back({part_.center + rotation_.rotate(local), rotation_.rotate(normal).normalized(),
                         u * part_.uvScale.x, v * part_.uvScale.y});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.insert(indices_.end(), {a, b, c});
  }
  // A flat quad a b c d going round so that (b - a) x (d - a) is the outward normal.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Vec3 n = (b - a).cross(d - a).normalized();
    if (n.length() == 0) n = (c - b).cross(a - b).normalized();
    const std::uint32_t ia = vertex(a, n, 0, 0), ib = vertex(b, n, 1, 0), ic = vertex(c, n, 1, 1),
                        id = vertex(d, n, 0, 1);
    triangle(ia, ib, ic);
    triangle(ia, ic, id);
  }

  // Eight corners: bottom (y = -h) then top, each going x-, x+ at z-, then x+, x- at z+.
  void hexahedron(const Vec3 (&c)[8]) {
    quad(c[0], c[1], c[2], c[3]);  // bottom: seen from below
    quad(c[4], c[7], c[6], c[5]);  // top
    quad(c[0], c[4], c[5], c[1]);  // back (z-)
    quad(c[3], c[2], c[6], c[7]);  // front (z+)
    quad(c[0], c[3], c[7], c[4]);  // left (x-)
    quad(c[1], c[5], c[6], c[2]);  // right (x+)
  }

  void box(Vec3 s, float topFrontInset) {
    const float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    const float zt = z - topFrontInset;
    const Vec3 c[8] = {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z},
                       {-x, y, -z},  {x, y, -z},  {x, y, zt}, {-x, y, zt}};
    hexahedron(c);
  }

  // u runs across (x), v along (z): a road texture's lanes lie along the length of the plane. A
  // grid of cells no larger than kPlaneCellSize each way (mesh_builder.h).
  void plane(Vec3 s) {
    const int nx = cellsAcross(s.x), nz = cellsAcross(s.z);
    const Vec3 up{0, 1, 0};
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (int j = 0; j <= nz; ++j)
      for (int i = 0; i <= nx; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(nx);
        const float v = static_cast<float>(j) / static_cast<float>(nz);
        vertex({(u - 0.5f) * s.x, 0, (v - 0.5f) * s.z}, up, u, v);
      }
    const auto row = static_cast<std::uint32_t>(nx + 1);
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i < nx; ++i) {
        const std::uint32_t a = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
        const std::uint32_t b = a + row, c = b + 1, d = a + 1;  // (x-, z+), (x+, z+), (x+, z-)
        triangle(a, b, c);
        triangle(a, c, d);
      }
  }

  static int cellsAcross(float length) {
    return std::max(1, static_cast<int>(std::ceil(length / kPlaneCellSize - 1e-4f)));
  }

  // A ring of segments round `axis`; radii along the two other axes. Caps at both ends.
  void cylinder(int axis, Vec3 s, int segments) {
    const int n = std::max(3, segments);
    auto along = [&](float a, float r1, float r2) {
      Vec3 p{};
      // (axis, first radial, second radial) -> (x, y, z)
      if (axis == 0)
        p = {a, r1, r2};
      else
        p = {r1, a, r2};
      return p;
    };
    const float half = (axis == 0 ? s.x : s.y) / 2;
    const float ra = (axis == 0 ? s.y : s.x) / 2, rb = s.z / 2;
    // Side.
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      const float ang = t * 2 * kPi;
      const float ca = std::cos(ang), sa = std::sin(ang);
      const Vec3 normal = along(0, ca / std::max(ra, 1e-6f), sa / std::max(rb, 1e-6f)).normalized();
      vertex(along(-half, ca * ra, sa * rb), normal, t, 0);
      vertex(along(half, ca * ra, sa * rb), normal, t, 1);
    }
    for (int i = 0; i < n; ++i) {
      const std::uint32_t a = base + static_cast<std::uint32_t>(2 * i);
      // Going round (cos, sin) in the (first radial, second radial) plane: for the x axis that is
      // y then z, a right-handed turn about +x, so (a, a+2, a+1) faces outwards; for the y axis
      // (x then z) the turn is about -y and the order flips.
      if (axis == 0) {
        triangle(a, a + 2, a + 1);
        triangle(a + 1, a + 2, a + 3);
      } else {
        triangle(a, a + 1, a + 2);
        triangle(a + 1, a + 3, a + 2);
      }
    }
    // Caps.
    for (int end = 0; end < 2; ++end) {
      const float sign = end == 0 ? -1.0f : 1.0f;
      const Vec3 normal = along(sign, 0, 0);
      const std::uint32_t centre = vertex(along(sign * half, 0, 0), normal, 0.5f, 0.5f);
      const std::uint32_t ring = static_cast<std::uint32_t>(vertices_.size());
      for (int i = 0; i < n; ++i) {
        const float ang = static_cast<float>(i) / static_cast<float>(n) * 2 * kPi;
        const float ca = std::cos(ang), sa = std::sin(ang);
        vertex(along(sign * half, ca * ra, sa * rb), normal, 0.5f + 0.5f * ca, 0.5f + 0.5f * sa);
      }
      for (int i = 0; i < n; ++i) {
        const std::uint32_t a = ring + static_cast<std::uint32_t>(i);
        const std::uint32_t b = ring + static_cast<std::uint32_t>((i + 1) % n);
        const bool forward = (axis == 0) == (end == 1);
        if (forward)
          triangle(centre, a, b);
        else
          triangle(centre, b, a);
      }
    }
  }

  void sphere(Vec3 s, int segments) {
    const int lon = std::max(3, segments);
    const int lat = std::max(2, segments / 2);
    const Vec3 r = s * 0.5f;
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (int j = 0; j <= lat; ++j) {
      const float v = static_cast<float>(j) / static_cast<float>(lat);
      const float theta = v * kPi;  // 0 at the bottom pole
      const float y = -std::cos(theta), ring = std::sin(theta);
      for (int i = 0; i <= lon; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(lon);
        const float phi = u * 2 * kPi;
        const Vec3 unit{ring * std::cos(phi), y, ring * std::sin(phi)};
        const Vec3 p = unit.scaled(r);
        const Vec3 n =
            Vec3{unit.x / std::max(r.x, 1e-6f), unit.y / std::max(r.y, 1e-6f), unit.z / std::max(r.z, 1e-6f)}
                .normalized();
        vertex(p, n, u, v);
      }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(lon + 1);
    for (int j = 0; j < lat; ++j)
      for (int i = 0; i < lon; ++i) {
        const std::uint32_t a = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
        const std::uint32_t b = a + 1, c = a + row, d = a + row + 1;
        // Going up in y and round from x towards z turns about -y: (a, c, b) faces outwards.
        if (j > 0) triangle(a, c, b);
        if (j < lat - 1) triangle(b, c, d);
      }
  }

  void cone(Vec3 s, int segments) {
    const int n = std::max(3, segments);
    const float h = s.y / 2, rx = s.x / 2, rz = s.z / 2;
    const float slope = s.y > 0 ? 1.0f / s.y : 0;
    for (int i = 0; i < n; ++i) {
      const float a0 = static_cast<float>(i) / static_cast<float>(n) * 2 * kPi;
      const float a1 = static_cast<float>(i + 1) / static_cast<float>(n) * 2 * kPi;
      const float am = (a0 + a1) / 2;
      auto normalAt = [&](float a) {
        return Vec3{std::cos(a) / std::max(rx, 1e-6f), slope, std::sin(a) / std::max(rz, 1e-6f)}.normalized();
      };
      const std::uint32_t p0 = vertex({std::cos(a0) * rx, -h, std::sin(a0) * rz}, normalAt(a0),
                                      static_cast<float>(i) / static_cast<float>(n), 0);
      const std::uint32_t p1 = vertex({std::cos(a1) * rx, -h, std::sin(a1) * rz}, normalAt(a1),
                                      static_cast<float>(i + 1) / static_cast<float>(n), 0);
      const std::uint32_t tip =
          vertex({0, h, 0}, normalAt(am), (static_cast<float>(i) + 0.5f) / static_cast<float>(n), 1);
      triangle(p0, tip, p1);
    }
    const std::uint32_t centre = vertex({0, -h, 0}, {0, -1, 0}, 0.5f, 0.5f);
    const std::uint32_t ring = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i < n; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(n) * 2 * kPi;
      vertex({std::cos(a) * rx, -h, std::sin(a) * rz}, {0, -1, 0}, 0.5f + 0.5f * std::cos(a),
             0.5f + 0.5f * std::sin(a));
    }
    for (int i = 0; i < n; ++i)
      triangle(centre, ring + static_cast<std::uint32_t>(i), ring + static_cast<std::uint32_t>((i + 1) % n));
  }

 private:
  const MeshPart& part_;
  std::vector<MeshVertex>& vertices_;
  std::vector<std::uint32_t>& indices_;
  Quat rotation_;
};

template <class T>
void putBytes(std::string& key, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

}  // namespace

void appendPart(const MeshPart& part, std::vector<MeshVertex>& vertices,
                std::vector<std::uint32_t>& indices) {
  PartWriter w(part, vertices, indices);
  const Vec3 s{std::fabs(part.size.x), std::fabs(part.size.y), std::fabs(part.size.z)};
  switch (part.shape) {
    case MeshPart::Shape::Box:
      w.box(s, 0);
      break;
    case MeshPart::Shape::Wedge:
      w.box(s, Clamp01(part.taper) * s.z);
      break;
    case MeshPart::Shape::Cylinder:
      w.cylinder(0, s, part.segments);
      break;
    case MeshPart::Shape::CylinderY:
      w.cylinder(1, s, part.segments);
      break;
    case MeshPart::Shape::Sphere:
      w.sphere(s, part.segments);
      break;
    case MeshPart::Shape::Cone:
      w.cone(s, part.segments);
      break;
    case MeshPart::Shape::Plane:
      w.plane(s);
      break;
  }
}

MeshData buildMesh(const std::vector<MeshPart>& parts) {
  MeshData mesh;
  std::map<int, std::vector<std::uint32_t>> bySlot;
  for (const MeshPart& part : parts) appendPart(part, mesh.vertices, bySlot[std::max(0, part.material)]);
  for (auto& [slot, list] : bySlot) {
    if (list.empty()) continue;
    mesh.subMeshes.push_back(
        {slot, static_cast<std::uint32_t>(mesh.indices.size()), static_cast<std::uint32_t>(list.size())});
    mesh.indices.insert(mesh.indices.end(), list.begin(), list.end());
  }
  for (const MeshVertex& v : mesh.vertices) mesh.bounds.add(v.position);
  return mesh;
}

std::string meshKey(const std::vector<MeshPart>& parts) {
  std::string key;
  key.reserve(parts.size() * 64);
  for (const MeshPart& p : parts) {
    putBytes(key, static_cast<int>(p.shape));
    putBytes(key, p.center);
    putBytes(key, p.size);
    putBytes(key, p.rotation);
    putBytes(key, p.material);
    putBytes(key, p.taper);
    putBytes(key, p.segments);
    putBytes(key, p.uvScale);
  }
  return key;
}

}  // namespace lr::gfx
