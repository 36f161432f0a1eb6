/*
 * Checks mesh geometry, from the built-in shapes up to the bounds of a renderer in the scene. One
 * parameterised test walks the triangles of each primitive and compares winding, normals and size
 * with a table. Hand-made meshes then cover recalculated normals and bounds, sub-meshes and
 * refused input. The last tests put meshes into a MeshFilter, which copies a shared mesh when a
 * changeable one is asked for, and read a MeshRenderer's world bounds from the filter and node
 * beside it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

// One row of the shape table. The closed flag decides whether the outward check runs and is also
// the value expected from enclosesVolume().
struct PrimitiveCase {
    PrimitiveType type;
    Vec3 size;    // of the bounds
    bool closed;  // a solid: every face points away from the centre
};

// GoogleTest finds this by argument lookup and prints the shape's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << primitiveName(c.type);
}

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshTest, HasItsUsualSizeAndFacesOutward) {
    const PrimitiveCase& c = GetParam();
    auto mesh = createPrimitiveMesh(c.type);
    EXPECT_EQ(mesh->name(), primitiveName(c.type));
    EXPECT_EQ(primitiveFromName(mesh->name()), c.type);
    EXPECT_THAT(mesh->bounds().center, VecNear(Vec3(0.0f), 1e-5f));
    EXPECT_THAT(mesh->bounds().size(), VecNear(c.size, 1e-5f));

    // These are assertions because the loops below index positions and normals through idx; a
    // wrong count has to stop the test first.
    ASSERT_EQ(mesh->subMeshCount(), 1);
    const auto& idx = mesh->triangles();
    ASSERT_FALSE(idx.empty());
    ASSERT_EQ(idx.size() % 3, 0u);
    ASSERT_EQ(mesh->normals().size(), mesh->positions().size());
    ASSERT_EQ(mesh->uvs().size(), mesh->positions().size());
    for (const Vec3& n : mesh->normals())
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);

    // What lets the shadow pass draw only the faces turned towards the light.
    EXPECT_EQ(mesh->enclosesVolume(), c.closed);

    const auto& p = mesh->positions();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        // The cross product of two edges points to the side the triangle faces, and its length is
        // twice the area, so zero length means a degenerate triangle.
        const Vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
        ASSERT_GT(glm::length(face), 0.0f) << "triangle " << t / 3 << " has no area";
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(face, mesh->normals()[idx[t + k]]), 0.0f)
                << "triangle " << t / 3 << " winds against its normals";
        if (c.closed) {
            // The bounds are centred on the origin, so the centroid doubles as the direction
            // outwards. This works for convex solids; in a plane through the origin the dot
            // product would be 0, which is why open shapes are left out.
            const Vec3 centroid = (p[idx[t]] + p[idx[t + 1]] + p[idx[t + 2]]) / 3.0f;
            ASSERT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << t / 3 << " faces inward";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Cube, {1, 1, 1}, true},
                                           PrimitiveCase{PrimitiveType::Sphere, {1, 1, 1}, true},
                                           PrimitiveCase{PrimitiveType::Capsule, {1, 2, 1}, true},
                                           PrimitiveCase{PrimitiveType::Cylinder, {1, 2, 1}, true},
                                           PrimitiveCase{PrimitiveType::Plane, {10, 0, 10}, false},
                                           PrimitiveCase{PrimitiveType::Quad, {1, 1, 0}, false}),
                         [](const auto& p) { return std::string(primitiveName(p.param.type)); });

// A plain TEST may reuse the fixture's name, since the instantiated cases are registered under
// "Shapes/PrimitiveMeshTest".
TEST(PrimitiveMeshTest, FlatShapesFaceTheirSide) {
    // A plane is seen from above; a quad from a camera looking along +Z.
    EXPECT_THAT(createPrimitiveMesh(PrimitiveType::Plane)->normals().front(),
                VecNear(Vec3(0, 1, 0), 0.0f));
    EXPECT_THAT(createPrimitiveMesh(PrimitiveType::Quad)->normals().front(),
                VecNear(Vec3(0, 0, -1), 0.0f));
    EXPECT_EQ(primitiveFromName("Teapot"), std::nullopt);
}

/// One square of two triangles in XY at z = 0, facing -Z, plus an unused vertex.
Mesh square() {
    Mesh m;
    m.setPositions({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {5, 5, 5}});
    // For 0, 1, 2 the edges are (0,1,0) and (1,1,0), whose cross product is (0,0,-1). Swapping two
    // indices would turn the face to +Z.
    m.setTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

TEST(MeshTest, RecalculatesNormalsAndBounds) {
    Mesh m = square();
    m.recalculateNormals();
    for (int i = 0; i < 4; ++i)
        EXPECT_THAT(m.normals()[static_cast<std::size_t>(i)], VecNear(Vec3(0, 0, -1), 1e-6f));
    // Vertex 4 is in no triangle, so its normal sum is zero and cannot be normalised; it gets
    // straight up instead. The bounds below still include it, hence the maximum of 5.
    EXPECT_THAT(m.normals()[4], VecNear(Vec3(0, 1, 0), 0.0f)) << "unused vertex";
    m.recalculateBounds();
    EXPECT_THAT(m.bounds().min(), VecNear(Vec3(0, 0, 0), 0.0f));
    EXPECT_THAT(m.bounds().max(), VecNear(Vec3(5, 5, 5), 0.0f));

    // A fold: the shared edge's normals lean between the two faces, weighted by area.
    Mesh fold;
    fold.setPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 2}});
    // The cross products are (0,0,-1) and (-2,0,0). Added without normalising they give (-2,0,-1)
    // for vertex 0, whereas equal weights would give (-1,0,-1). Vertex 2 belongs to the first face
    // alone and keeps its normal.
    fold.setTriangles({0, 1, 2, 0, 3, 1});  // faces -Z (area 0.5) and -X (area 1)
    fold.recalculateNormals();
    EXPECT_THAT(fold.normals()[0], VecNear(glm::normalize(Vec3(-2, 0, -1)), 1e-5f));
    EXPECT_THAT(fold.normals()[2], VecNear(Vec3(0, 0, -1), 1e-6f));
}

TEST(MeshTest, SubMeshesAndBadInput) {
    Mesh m = square();
    // Setting sub-mesh 2 on a mesh that has only sub-mesh 0 grows the list to three and leaves
    // number 1 empty. All triangles together are then 6 + 0 + 3 = 9 indices.
    m.setTriangles({0, 1, 2}, 2);
    EXPECT_EQ(m.subMeshCount(), 3);
    EXPECT_TRUE(m.triangles(1).empty());
    EXPECT_EQ(m.allTriangles().size(), 9u);
    const auto version = m.version();
    // Refused in turn: two indices do not make a triangle, index 5 is past the last vertex 4, and
    // one uv does not match five vertices. Sub-mesh 3 is past the last one, 2.
    EXPECT_THROW(m.setTriangles({0, 1}), std::invalid_argument);
    EXPECT_THROW(m.setTriangles({0, 1, 5}), std::invalid_argument);
    EXPECT_THROW(m.setUvs({{0, 0}}), std::invalid_argument);
    EXPECT_THROW((void)m.triangles(3), std::out_of_range);
    EXPECT_EQ(m.version(), version) << "a refused change changes nothing";
    EXPECT_EQ(m.triangles(0).size(), 6u);
    m.clear();
    EXPECT_EQ(m.vertexCount(), 0);
    // A cleared mesh keeps one empty sub-mesh, so it goes back to one and not to zero.
    EXPECT_EQ(m.subMeshCount(), 1);
}

TEST(MeshTest, NewTrianglesOrAClearForgetThatTheMeshWasClosed) {
    // A closed mesh copied and cut open must throw shadows from both sides again.
    const struct {
        std::string name;
        void (*change)(Mesh&);
    } cases[] = {
        {"new triangles",
         [](Mesh& m) {
             m.setTriangles({0, 1, 2});
         }},
        {"clear", [](Mesh& m) { m.clear(); }},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh cube because the change loses the closed flag. The assertion
        // below also shows that copying a mesh carries the flag along.
        Mesh m = *createPrimitiveMesh(PrimitiveType::Cube);
        ASSERT_TRUE(m.enclosesVolume()) << c.name;
        c.change(m);
        EXPECT_FALSE(m.enclosesVolume()) << c.name;
    }
}

TEST(MeshFilterTest, SharedMeshIsCopiedOnFirstChange) {
    Engine e;
    auto cube = std::shared_ptr<const Mesh>(createPrimitiveMesh(PrimitiveType::Cube));
    MeshFilter& a = e.scene().createObject("a").addComponent<MeshFilter>();
    MeshFilter& b = e.scene().createObject("b").addComponent<MeshFilter>();
    a.setSharedMesh(cube);
    b.setSharedMesh(cube);
    // Asking for a changeable mesh makes the copy once. Unlike a renderer's sharedMaterial(),
    // sharedMesh() gives the copy from then on.
    auto own = a.mesh();
    EXPECT_NE(own, cube);
    EXPECT_EQ(a.mesh(), own);
    EXPECT_EQ(a.sharedMesh(), own) << "what is drawn is the copy";
    own->clear();
    EXPECT_GT(cube->vertexCount(), 0);
    EXPECT_EQ(b.sharedMesh(), cube);

    // A run-time mesh given to two filters stays one mesh.
    auto road = std::make_shared<Mesh>(square());
    // A mesh handed over with setMesh() already counts as the filter's own, so mesh() returns it
    // without copying and a change to road reaches both filters.
    a.setMesh(road);
    b.setMesh(road);
    EXPECT_EQ(a.mesh(), road);
    EXPECT_EQ(b.mesh(), road);
    EXPECT_EQ(e.scene().createObject("c").addComponent<MeshFilter>().mesh(), nullptr);
}

TEST(MeshRendererTest, WorldBoundsFollowTheNode) {
    Engine e;
    SceneObject& o = e.scene().createObject("crate");
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    o.node().setPosition({1, 2, 3});
    // Without a mesh the box shrinks to the node's position with zero extents, not to a box at the
    // world origin.
    EXPECT_EQ(r.worldBounds(), (Bounds{{1, 2, 3}, {0, 0, 0}})) << "no mesh yet";

    o.addComponent<MeshFilter>().setMesh(createPrimitiveMesh(PrimitiveType::Cube));
    o.node().setLocalScale({2, 1, 1});
    o.node().setLocalEulerAngles({0, 90, 0});  // the long side now along Z
    // The unit cube is scaled to (2,1,1) and then turned 90 degrees about Y, which swaps X and Z
    // and gives (1,1,2). The tolerance covers rounding in the rotation.
    const Bounds b = r.worldBounds();
    EXPECT_THAT(b.center, VecNear(Vec3(1, 2, 3), 1e-5f));
    EXPECT_THAT(b.size(), VecNear(Vec3(1, 1, 2), 1e-5f));
}

}  // namespace
}  // namespace engine::testing
