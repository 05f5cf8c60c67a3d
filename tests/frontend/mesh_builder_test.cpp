#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include "frontend/mesh_builder.h"

namespace lr::gfx {
namespace {

using Shape = MeshPart::Shape;

// Fields not passed here keep MeshPart's defaults, so a test that sets one more field afterwards
// changes that field alone.
MeshPart part(Shape shape, Vec3 size, int segments = 12) {
  MeshPart p;
  p.shape = shape;
  p.size = size;
  p.segments = segments;
  return p;
}

// The expected counts are exact, so a change in how a shape is tessellated has to be matched in
// the table below.
struct ShapeCase {
  const char* name;
  MeshPart part;
  std::size_t vertices;
  std::size_t triangles;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, CountsBoundsAndOutwardFaces) {
  const ShapeCase& c = GetParam();
  std::vector<MeshVertex> v;
  std::vector<std::uint32_t> idx;
  appendPart(c.part, v, idx);
  EXPECT_EQ(v.size(), c.vertices);
  EXPECT_EQ(idx.size(), c.triangles * 3);

  Bounds b;
  for (const auto& x : v) b.add(x.position);
  const Vec3 s = c.part.size;
  // A plane has no thickness whatever size.y says: its case passes 1 and must still measure 0.
  const float expectedHeight = c.part.shape == Shape::Plane ? 0 : s.y;
  EXPECT_NEAR(b.size().x, s.x, 1e-3f);
  EXPECT_NEAR(b.size().y, expectedHeight, 1e-3f);
  EXPECT_NEAR(b.size().z, s.z, 1e-3f);

  // Every proper triangle faces away from the middle of the shape, and agrees with its normals.
  const Vec3 middle = c.part.shape == Shape::Plane ? Vec3{0, -1, 0} : b.center();
  // Counts the triangles that were really tested, so that a shape made only of slivers cannot pass
  // by skipping them all.
  int proper = 0;
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const Vec3 a = v[idx[t]].position, p1 = v[idx[t + 1]].position, p2 = v[idx[t + 2]].position;
    const Vec3 n = (p1 - a).cross(p2 - a);
    // The cross product is twice the triangle's area long. Near zero it has no usable direction,
    // so the facing checks would be meaningless.
    if (n.length() < 1e-7f) continue;
    ++proper;
    // For a plane the reference point lies one unit below it, so this dot product is positive only
    // when the face points up.
    const Vec3 centroid = (a + p1 + p2) / 3;
    EXPECT_GT(n.dot(centroid - middle), 0) << c.name << " triangle " << t / 3;
    EXPECT_GT(n.dot(v[idx[t]].normal), 0) << c.name << " triangle " << t / 3;
  }
  EXPECT_GT(proper, 0);
  for (const auto& x : v) EXPECT_NEAR(x.normal.length(), 1, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    // Round shapes with a multiple of 4 segments reach their full width on both axes.
    ::testing::Values(
        ShapeCase{"box", part(Shape::Box, {2, 1, 4}), 24, 12},
        ShapeCase{"wedge", part(Shape::Wedge, {1, 0.4f, 1.3f}), 24, 12},
        // side ring of n + 1 pairs, two caps of a centre and n rim vertices
        ShapeCase{"cylinder", part(Shape::Cylinder, {0.3f, 0.7f, 0.7f}, 12), 26 + 2 * 13, 24 + 24},
        ShapeCase{"cylinderY", part(Shape::CylinderY, {0.3f, 3.6f, 0.3f}, 8), 18 + 2 * 9, 16 + 16},
        // (lat + 1) x (lon + 1) grid, the pole rows' degenerate halves left out
        ShapeCase{"sphere", part(Shape::Sphere, {1, 2, 1}, 8), 5 * 9, 2 * 8 * 4 - 2 * 8},
        ShapeCase{"cone", part(Shape::Cone, {1, 2, 1}, 8), 3 * 8 + 1 + 8, 8 + 8},
        ShapeCase{"plane", part(Shape::Plane, {4, 1, 6}), 4, 2},
        // cut into cells of at most kPlaneCellSize: 1 x 5 of them, (1 + 1) x (5 + 1) vertices
        ShapeCase{"longPlane", part(Shape::Plane, {10, 1, 100}), 12, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// The fog is worked out per vertex, so no triangle of a plane may be larger than a cell; the cells
// still cover the plane once, without gaps or overlaps, and the texture runs across it unbroken.
TEST(MeshBuilderTest, LargePlanesAreCutIntoCellsThatCoverThemOnce) {
  MeshPart p = part(Shape::Plane, {45, 1, 100});
  p.uvScale = {2, 10};
  std::vector<MeshVertex> v;
  std::vector<std::uint32_t> idx;
  appendPart(p, v, idx);
  ASSERT_EQ(idx.size(), 3u * 2 * 3 * 5);  // 3 x 5 cells of 15 m x 20 m, two triangles each
  double area = 0;
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    Bounds tb;
    for (std::size_t k = 0; k < 3; ++k) {
      const MeshVertex& x = v[idx[t + k]];
      tb.add(x.position);
      // Texture coordinates stay the plane's own linear map of the position.
      EXPECT_NEAR(x.u, (x.position.x / 45 + 0.5f) * 2, 1e-4f);
      EXPECT_NEAR(x.v, (x.position.z / 100 + 0.5f) * 10, 1e-4f);
    }
    EXPECT_LE(tb.size().x, kPlaneCellSize + 1e-3f) << "triangle " << t / 3;
    EXPECT_LE(tb.size().z, kPlaneCellSize + 1e-3f) << "triangle " << t / 3;
    const Vec3 a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
    const Vec3 n = (b - a).cross(c - a);
    EXPECT_GT(n.y, 0) << "triangle " << t / 3 << " faces down";
    area += 0.5 * static_cast<double>(n.length());
  }
  EXPECT_NEAR(area, 45.0 * 100.0, 0.01);
}

// The taper is a fraction of the length: with z from -1 to 1, 0.25 takes 0.5 off the front of the
// top edge, leaving it at z = 0.5, while the back stays at -1.
TEST(MeshBuilderTest, WedgeTopIsShortenedAtTheFront) {
  MeshPart w = part(Shape::Wedge, {1, 1, 2});
  w.taper = 0.25f;
  std::vector<MeshVertex> v;
  std::vector<std::uint32_t> idx;
  appendPart(w, v, idx);
  float topFront = -10, topBack = 10;
  for (const auto& x : v)
    if (x.position.y > 0.49f) {
      topFront = std::max(topFront, x.position.z);
      topBack = std::min(topBack, x.position.z);
    }
  EXPECT_NEAR(topFront, 1.0f - 0.25f * 2, 1e-4f);
  EXPECT_NEAR(topBack, -1.0f, 1e-4f);
}

// The centre must come out exactly as given, which shows that the rotation is applied before the
// move; turning afterwards would swing the part around the origin.
TEST(MeshBuilderTest, CentreRotationAndUvScaleArePartOfThePart) {
  MeshPart p = part(Shape::Plane, {2, 1, 4});
  p.center = {1, 2, 3};
  p.rotation = {0, 90, 0};  // a quarter turn about y swaps the extents
  p.uvScale = {3, 5};
  std::vector<MeshVertex> v;
  std::vector<std::uint32_t> idx;
  appendPart(p, v, idx);
  Bounds b;
  float maxU = 0, maxV = 0;
  for (const auto& x : v) {
    b.add(x.position);
    maxU = std::max(maxU, x.u);
    maxV = std::max(maxV, x.v);
  }
  EXPECT_NEAR(b.center().x, 1, 1e-4f);
  EXPECT_NEAR(b.center().y, 2, 1e-4f);
  EXPECT_NEAR(b.center().z, 3, 1e-4f);
  EXPECT_NEAR(b.size().x, 4, 1e-4f);
  EXPECT_NEAR(b.size().z, 2, 1e-4f);
  EXPECT_FLOAT_EQ(maxU, 3);
  EXPECT_FLOAT_EQ(maxV, 5);
}

// Slot 0 holds only b (36 indices). Slot 1 collects a and c, although b stands between them in the
// list, and so starts at 36 with 36 + 6 = 42 indices, 78 in total. The top of b at 3 + 0.5 sets
// the upper bound.
TEST(MeshBuilderTest, PartsAreGroupedByMaterialSlot) {
  MeshPart a = part(Shape::Box, {1, 1, 1});
  a.material = 1;
  MeshPart b = part(Shape::Box, {1, 1, 1});
  b.center = {0, 3, 0};
  MeshPart c = part(Shape::Plane, {1, 1, 1});
  c.material = 1;
  const MeshData mesh = buildMesh({a, b, c});
  ASSERT_EQ(mesh.subMeshes.size(), 2u);
  EXPECT_EQ(mesh.subMeshes[0].material, 0);
  EXPECT_EQ(mesh.subMeshes[0].indexCount, 36u);
  EXPECT_EQ(mesh.subMeshes[1].material, 1);
  EXPECT_EQ(mesh.subMeshes[1].firstIndex, 36u);
  EXPECT_EQ(mesh.subMeshes[1].indexCount, 36u + 6u);
  EXPECT_EQ(mesh.indices.size(), 78u);
  EXPECT_NEAR(mesh.bounds.max.y, 3.5f, 1e-4f);
  EXPECT_NEAR(mesh.bounds.min.y, -0.5f, 1e-4f);
  // Indices refer to the vertex array shared by all parts, so none may reach past its end.
  for (std::uint32_t i : mesh.indices) EXPECT_LT(i, mesh.vertices.size());
}

// Variant 0 stays equal to the base and each other one differs in a single field. Comparing all
// pairs shows that each of these fields reaches the key, even a size change of 0.001.
TEST(MeshBuilderTest, KeyTellsPartListsApart) {
  const MeshPart base = part(Shape::Box, {1, 2, 3});
  std::vector<MeshPart> variants(6, base);
  variants[1].size.z = 3.001f;
  variants[2].material = 2;
  variants[3].shape = Shape::Wedge;
  variants[4].uvScale = {2, 1};
  variants[5].segments = 13;
  for (std::size_t i = 0; i < variants.size(); ++i)
    for (std::size_t j = 0; j < variants.size(); ++j)
      EXPECT_EQ(meshKey({variants[i]}) == meshKey({variants[j]}), i == j) << i << " " << j;
  EXPECT_EQ(meshKey({base, base}), meshKey({base, base}));
  EXPECT_NE(meshKey({base}), meshKey({base, base}));
}

}  // namespace
}  // namespace lr::gfx
#endif
