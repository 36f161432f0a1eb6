/*
 * Cuts meshes with sliceMesh and measures the two hulls by volume, area and open edges instead of
 * comparing vertex lists. Closed meshes go through expectSoundCut, which compares the hulls with
 * their source and with one another; tests that know the exact answer for a shape add absolute
 * numbers. Small builder functions supply rings, islands and separate pieces to the parameterised
 * suites. Open sheets are tested apart, because they get an empty cap sub-mesh and could not pass
 * the closed-hull checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kits/slicer/mesh_slicer.h"
#include "engine/render/primitive_mesh.h"
#include "tests/engine/slicer/test_meshes.h"

namespace {

using engine::Color;
using engine::Mesh;
using engine::sliceMesh;
using engine::Vec2;
using engine::Vec3;
using namespace slicer_test;

/// The checks every good cut passes: both hulls closed, each on its own side of the plane, cut
/// faces facing out of their hulls with the plane's normal, and nothing lost or gained.
void expectSoundCut(const Mesh& source, const Vec3& point, const Vec3& normal) {
    // The source must be closed and wound outwards, or the open-edge and volume checks fail
    // whatever the cut did. The normal may have any non-zero length; it is passed on as given and
    // normalised only for the measurements below.
    const auto hulls = sliceMesh(source, point, normal);
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_TRUE(hulls.has_value());
    const Vec3 n = glm::normalize(normal);
    // The cap is appended after the source's own sub-meshes, so its index equals their count: 1
    // for a mesh with a single sub-mesh.
    const int cap = source.subMeshCount();
    ASSERT_EQ(hulls->upper->subMeshCount(), cap + 1);
    ASSERT_EQ(hulls->lower->subMeshCount(), cap + 1);
    EXPECT_EQ(openEdges(*hulls->upper), 0) << "upper hull is closed";
    EXPECT_EQ(openEdges(*hulls->lower), 0) << "lower hull is closed";

    const double whole = volume(source);
    const double up = volume(*hulls->upper), down = volume(*hulls->lower);
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
    // The tolerance scales with the source, so large and small meshes are held to the same
    // relative error.
    EXPECT_NEAR(up + down, whole, 1e-5 * whole);

    // n has unit length, so these are true distances from the plane; the slack covers float
    // rounding of the new cut vertices.
    for (const Vec3& p : hulls->upper->positions())
        EXPECT_GE(glm::dot(p - point, n), -1e-5f);
    for (const Vec3& p : hulls->lower->positions())
        EXPECT_LE(glm::dot(p - point, n), 1e-5f);

    // Every cap triangle faces out of its hull: no flipped ones hiding among the rest.
    const double upperCap = unsignedArea(*hulls->upper, cap);
    const double lowerCap = unsignedArea(*hulls->lower, cap);
    EXPECT_GT(upperCap, 0);
    // The upper hull lies on the side n points to, so the way out through its cut face is -n. For
    // the lower hull it is +n.
    EXPECT_NEAR(facingArea(*hulls->upper, cap, -n), upperCap, 1e-6);
    EXPECT_NEAR(facingArea(*hulls->lower, cap, n), lowerCap, 1e-6);
    EXPECT_NEAR(upperCap, lowerCap, 1e-6);
    const auto& lowerTris = hulls->lower->triangles(cap);
    // The stored vertex normals are checked as well as the winding, since shading reads the former
    // and facing depends on the latter.
    for (std::uint32_t i : lowerTris)
        EXPECT_NEAR(glm::dot(hulls->lower->normals()[i], n), 1.0f, 1e-5f);
}

// Pins down absolute values, which expectSoundCut cannot do as it only compares: a unit cube
// halves into 0.5 and 0.5 with a 1 by 1 cap.
TEST(MeshSlicer, CubeCutThroughItsMiddleGivesTwoClosedHalves) {
    const auto cube = unitCube();
    const auto hulls = sliceMesh(*cube, Vec3(0), Vec3(0, 1, 0));
    ASSERT_TRUE(hulls.has_value());
    EXPECT_NEAR(volume(*hulls->upper), 0.5, 1e-6);
    EXPECT_NEAR(volume(*hulls->lower), 0.5, 1e-6);
    EXPECT_NEAR(unsignedArea(*hulls->upper, 1), 1.0, 1e-6) << "the cap covers the cross-section";
    expectSoundCut(*cube, Vec3(0), Vec3(0, 1, 0));
    for (const Vec3& p : hulls->upper->positions())
        EXPECT_GE(p.y, 0.0f) << "the upper hull is the side the normal points to";
}

// A named plane, shared by the suite of misses, the oblique suite and the primitives test. The
// normal need not have unit length.
struct PlaneCase {
    std::string name;
    Vec3 point;
    Vec3 normal;
};
void PrintTo(const PlaneCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshSlicerMiss : public ::testing::TestWithParam<PlaneCase> {};

// A plane that leaves nothing solid on one of its sides must give no result at all, not one full
// hull and one empty one.
TEST_P(MeshSlicerMiss, GivesNothing) {
    const auto cube = unitCube();
    EXPECT_FALSE(sliceMesh(*cube, GetParam().point, GetParam().normal).has_value());
}

// The face cases put the plane exactly on the cube's boundary with the whole cube behind it.
// TouchingACorner does so at a single point: that corner's coordinates add up to 1.5, while the
// next nearest corners reach only 0.5. ZeroNormal has no direction, so it defines no sides.
INSTANTIATE_TEST_SUITE_P(
    Planes, MeshSlicerMiss,
    ::testing::Values(PlaneCase{"Above", {0, 2, 0}, {0, 1, 0}},
                      PlaneCase{"Below", {0, -2, 0}, {0, 1, 0}},
                      PlaneCase{"OnTheTopFace", {0, 0.5f, 0}, {0, 1, 0}},
                      PlaneCase{"OnTheBottomFaceFacingDown", {0, -0.5f, 0}, {0, -1, 0}},
                      PlaneCase{"WithinRoundingOfAFace", {0, 0.5f - 1e-8f, 0}, {0, 1, 0}},
                      PlaneCase{"ZeroNormal", {0, 0, 0}, {0, 0, 0}},
                      PlaneCase{"TouchingACorner", {0.5f, 0.5f, 0.5f}, {1, 1, 1}}),
    [](const auto& param) { return param.param.name; });

TEST(MeshSlicer, AMeshWithoutTrianglesGivesNothing) {
    Mesh empty;
    // The two vertices straddle the plane, so a check that looked at vertex positions alone would
    // take this for a real cut.
    empty.setPositions({{0, 1, 0}, {0, -1, 0}});
    EXPECT_FALSE(sliceMesh(empty, Vec3(0), Vec3(0, 1, 0)).has_value())
        << "loose vertices on both sides are not a mesh to cut";
}

struct ShapeCase {
    std::string name;
    // A function pointer, so the mesh is built when the test runs and not while the suite is being
    // registered.
    std::shared_ptr<Mesh> (*make)();
    double capArea;  // cut by the plane y = 0
};
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

// A square tube whose cross-section is 2 wide outside and 1 wide inside, giving a cap of 4 - 1 = 3
// with a hole in it.
std::shared_ptr<Mesh> ring() {
    MeshMaker maker;
    maker.squareRing(1.0f, 0.5f, 1.0f);
    return maker.build();
}
// Two unit cubes with a gap of 1 between them, so the cut yields two separate outlines of area 1.
std::shared_ptr<Mesh> twoBoxes() {
    MeshMaker maker;
    maker.box({-1, 0, 0}, Vec3(0.5f));
    maker.box({1, 0, 0}, Vec3(0.5f));
    return maker.build();
}
// The box is 0.5 wide and stands free inside the ring's hole, which is 1 wide, so the cut gives
// three nested outlines: filled, open, filled.
std::shared_ptr<Mesh> ringWithIsland() {
    MeshMaker maker;
    maker.squareRing(1.0f, 0.5f, 1.0f);
    maker.box(Vec3(0), {0.25f, 0.5f, 0.25f});
    return maker.build();
}
// Two rings merged into one mesh with one sub-mesh, so a single cut has two outlines, each with a
// hole. The first spans x from -1 to 1 and the second from 2 to 4, so they do not touch.
std::shared_ptr<Mesh> twoRingsSideBySide() {
    auto a = ring();
    // A second ring moved 3 along x, built the same way.
    auto b = ring();
    std::vector<Vec3> moved = b->positions();
    for (Vec3& p : moved)
        p.x += 3.0f;
    auto mesh = std::make_shared<Mesh>(*a);
    // Positions, normals and uvs are all joined in the same order, first a and then b, so one
    // index reaches matching entries in the three arrays.
    std::vector<Vec3> positions = a->positions();
    positions.insert(positions.end(), moved.begin(), moved.end());
    std::vector<Vec3> normals = a->normals();
    normals.insert(normals.end(), b->normals().begin(), b->normals().end());
    std::vector<Vec2> uvs = a->uvs();
    uvs.insert(uvs.end(), b->uvs().begin(), b->uvs().end());
    std::vector<std::uint32_t> tris = a->triangles(0);
    // The second ring's vertices now start after the first's, so its indices shift by that count;
    // without the shift both sets of triangles would draw the first ring.
    for (std::uint32_t i : b->triangles(0))
        tris.push_back(i + static_cast<std::uint32_t>(a->vertexCount()));
    mesh->setPositions(positions);
    mesh->setNormals(normals);
    mesh->setUvs(uvs);
    mesh->setTriangles(tris);
    return mesh;
}

class MeshSlicerCaps : public ::testing::TestWithParam<ShapeCase> {};

// The cap area is compared with a worked number, because expectSoundCut only asks that the two
// caps agree with each other. Sub-mesh 1 is the cap only while the shapes put their triangles in
// sub-mesh 0 alone.
TEST_P(MeshSlicerCaps, FillExactlyTheCrossSection) {
    const auto mesh = GetParam().make();
    const auto hulls = sliceMesh(*mesh, Vec3(0), Vec3(0, 1, 0));
    ASSERT_TRUE(hulls.has_value());
    EXPECT_NEAR(unsignedArea(*hulls->upper, 1), GetParam().capArea, 1e-5);
    EXPECT_NEAR(unsignedArea(*hulls->lower, 1), GetParam().capArea, 1e-5);
    // Holds because the shapes are symmetric about y = 0; a new shape that is not would need its
    // own expected volume.
    EXPECT_NEAR(volume(*hulls->upper), volume(*mesh) / 2, 1e-5);
    expectSoundCut(*mesh, Vec3(0), Vec3(0, 1, 0));
}

// Areas at y = 0: the ring 4 - 1 = 3, the island adds 0.5 by 0.5 = 0.25, and two rings give 2 × 3
// = 6.
INSTANTIATE_TEST_SUITE_P(Shapes, MeshSlicerCaps,
                         ::testing::Values(ShapeCase{"RingLeavesItsHoleOpen", ring, 4.0 - 1.0},
                                           ShapeCase{"SeparatePiecesEachGetACap", twoBoxes, 2.0},
                                           ShapeCase{"AnIslandInAHoleIsFilledAgain", ringWithIsland,
                                                     3.0 + 0.25},
                                           ShapeCase{"TwoRingsTwoHoles", twoRingsSideBySide, 6.0}),
                         [](const auto& param) { return param.param.name; });

class MeshSlicerOblique : public ::testing::TestWithParam<PlaneCase> {};

// Both traces last until the end of the test, so a failure on the ring prints "ring" and "cube"
// together.
TEST_P(MeshSlicerOblique, KeepsTheVolumeAndClosesBothHulls) {
    SCOPED_TRACE("cube");
    expectSoundCut(*unitCube(), GetParam().point, GetParam().normal);
    SCOPED_TRACE("ring");
    expectSoundCut(*ring(), GetParam().point, GetParam().normal);
}

// NearlyOnAFace leaves a slab of the cube only 0.5 - 0.4999 = 0.0001 thick. It must still be cut,
// unlike a plane lying on the face. ThroughFaceDiagonals is the plane x = z, which holds two whole
// upright edges of the cube and a diagonal of its top and bottom faces.
INSTANTIATE_TEST_SUITE_P(
    Planes, MeshSlicerOblique,
    ::testing::Values(PlaneCase{"Tilted", {0.1f, 0.05f, -0.1f}, {0.3f, 1.0f, 0.2f}},
                      PlaneCase{"Steep", {0.2f, 0, 0}, {1.0f, 0.1f, -0.4f}},
                      // Through two opposite edges of the cube: whole rows of vertices lie on
                      // the plane.
                      PlaneCase{"ThroughCubeEdges", {0, 0, 0}, {1, 1, 0}},
                      PlaneCase{"ThroughFaceDiagonals", {0, 0, 0}, {1, 0, -1}},
                      // Through all four of the ring's corners on one diagonal.
                      PlaneCase{"ThroughTheRingsCorners", {0, 0, 0}, {1, 0, 1}},
                      PlaneCase{"NearlyOnAFace", {0, 0.4999f, 0}, {0, 1, 0}}),
    [](const auto& param) { return param.param.name; });

TEST(MeshSlicer, CutEdgesCarryInterpolatedUvsNormalsAndColours) {
    // An open strip from x = -1 to 1: normals lean from (-1, 1, 0) to (1, 1, 0), uv.x and the
    // colour run along x.
    Mesh strip;
    strip.setPositions({{-1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {-1, 0, 1}});
    const Vec3 left = glm::normalize(Vec3(-1, 1, 0)), right = glm::normalize(Vec3(1, 1, 0));
    strip.setNormals({left, right, right, left});
    strip.setUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    strip.setColors({red, blue, blue, red});
    strip.setTriangles({0, 2, 1, 0, 3, 2});

    // At x = 0 the weights are equal and would hide swapped ends. 0.5 and -0.75 give t = 0.75 and
    // 0.125, which show them up.
    for (float x : {0.0f, 0.5f, -0.75f}) {
        SCOPED_TRACE(x);
        const auto hulls = sliceMesh(strip, Vec3(x, 0, 0), Vec3(1, 0, 0));
        ASSERT_TRUE(hulls.has_value());
        // The cap's sub-mesh is still there, only without triangles, so the index 1 stays valid.
        EXPECT_TRUE(hulls->upper->triangles(1).empty()) << "an open sheet has no cap";
        const float t = (x + 1) / 2;
        // Blending two unit normals shortens them: halfway between left and right the mix is about
        // (0, 0.707, 0), and it must be brought back to length 1.
        const Vec3 normal = glm::normalize(glm::mix(left, right, t));
        int cutVertices = 0;
        for (const auto& hull : {hulls->upper, hulls->lower}) {
            for (int i = 0; i < hull->vertexCount(); ++i) {
                // Only vertices on the cut are of interest. The strip's own vertices lie at x = -1
                // and 1, so none of them passes this filter.
                if (std::abs(hull->positions()[i].x - x) > 1e-6f)
                    continue;
                ++cutVertices;
                EXPECT_NEAR(hull->uvs()[i].x, t, 1e-6f);
                // v equals z all over the strip, and moving the cut along x must not disturb it.
                EXPECT_NEAR(hull->uvs()[i].y, hull->positions()[i].z, 1e-6f);
                EXPECT_NEAR(glm::length(hull->normals()[i] - normal), 0, 1e-5f);
                EXPECT_NEAR(glm::length(hull->colors()[i] - glm::mix(red, blue, t)), 0, 1e-5f);
            }
            // The strip is 1 deep, so its area equals its length: for x = 0.5 the upper hull keeps
            // 0.5 and the lower 1.5.
            EXPECT_NEAR(unsignedArea(*hull, 0), hull == hulls->upper ? 1 - x : 1 + x, 1e-5);
        }
        // Keeps the loop above from passing without having compared anything. More than four is
        // fine, since the cut also crosses the strip's diagonal.
        EXPECT_GE(cutVertices, 4) << "both ends of the cut, in both hulls";
    }
}

TEST(MeshSlicer, CubeUvsFollowTheFacesAcrossTheCut) {
    // The cube's uvs are a linear map of position on each face, so a cut vertex's uv must come
    // out where that map puts its position.
    const auto cube = unitCube();
    // The z part of the normal slants the cut across the cube's x faces, so position varies in two
    // directions along it there.
    const auto hulls = sliceMesh(*cube, {0, 0.2f, 0}, {0, 1, 0.3f});
    ASSERT_TRUE(hulls.has_value());
    for (const auto& hull : {hulls->upper, hulls->lower}) {
        // Sub-mesh 0 holds the cube's own faces; the cap is left out because its uvs follow a
        // different mapping.
        const auto& tris = hull->triangles(0);
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            const Vec3 a = hull->positions()[tris[t]], b = hull->positions()[tris[t + 1]],
                       c = hull->positions()[tris[t + 2]];
            const Vec2 ua = hull->uvs()[tris[t]], ub = hull->uvs()[tris[t + 1]],
                       uc = hull->uvs()[tris[t + 2]];
            // uv distance equals position distance on these unit-scale faces.
            EXPECT_NEAR(glm::length(ub - ua), glm::length(b - a), 1e-5f);
            EXPECT_NEAR(glm::length(uc - ua), glm::length(c - a), 1e-5f);
        }
    }
}

TEST(MeshSlicer, SubMeshesKeepTheirTrianglesAndTheCapComesLast) {
    MeshMaker maker;
    // Giving the top face a sub-mesh of its own makes two in the source, which moves the cap to
    // index 2.
    maker.box(Vec3(0), Vec3(0.5f), /*topSubMesh=*/1);
    const auto mesh = maker.build();
    const auto hulls = sliceMesh(*mesh, Vec3(0), Vec3(0, 1, 0));
    ASSERT_TRUE(hulls.has_value());
    ASSERT_EQ(hulls->upper->subMeshCount(), 3);
    EXPECT_NEAR(unsignedArea(*hulls->upper, 1), 1.0, 1e-6) << "the top face, whole";
    // The emptied sub-mesh keeps its place, so an index means the same part in both hulls and in
    // the source.
    EXPECT_TRUE(hulls->lower->triangles(1).empty()) << "no top face below the cut";
    EXPECT_NEAR(unsignedArea(*hulls->upper, 2), 1.0, 1e-6);
    EXPECT_NEAR(unsignedArea(*hulls->lower, 2), 1.0, 1e-6);
    // Four sides of area 1, shared between the hulls, plus the bottom, which is whole in the lower
    // one: 4 + 1 = 5.
    EXPECT_NEAR(unsignedArea(*hulls->upper, 0) + unsignedArea(*hulls->lower, 0), 5.0, 1e-5)
        << "the four sides and the bottom";
}

TEST(MeshSlicer, CapUvsSpanTheCutFace) {
    const auto hulls = sliceMesh(*ring(), Vec3(0), Vec3(0, 1, 0));
    ASSERT_TRUE(hulls.has_value());
    // Starts inside out so that the first vertex replaces both values; a cap without triangles
    // would leave them at ±1e9 and fail.
    Vec2 lo(1e9f), hi(-1e9f);
    // Goes through the cap's indices, not all the uvs, since the hull's side vertices share the
    // same array.
    for (std::uint32_t i : hulls->lower->triangles(1)) {
        lo = glm::min(lo, hulls->lower->uvs()[i]);
        hi = glm::max(hi, hulls->lower->uvs()[i]);
    }
    EXPECT_NEAR(lo.x, 0, 1e-6f);
    EXPECT_NEAR(lo.y, 0, 1e-6f);
    EXPECT_NEAR(hi.x, 1, 1e-6f);
    EXPECT_NEAR(hi.y, 1, 1e-6f);
}

TEST(MeshSlicer, TheEnginesClosedPrimitivesCutClean) {
    // Shared vertices round the sphere, capsule and cylinder, split ones on the cube's edges.
    const PlaneCase planes[] = {{"Middle", {0, 0, 0}, {0, 1, 0}},
                                {"Tilted", {0.1f, 0.2f, -0.05f}, {0.4f, 1.0f, -0.3f}},
                                {"Sideways", {0.05f, 0, 0}, {1, 0, 0.2f}}};
    for (auto type : {engine::PrimitiveType::Cube, engine::PrimitiveType::Sphere,
                      engine::PrimitiveType::Capsule, engine::PrimitiveType::Cylinder}) {
        const auto mesh = engine::createPrimitiveMesh(type);
        // The volume is signed, so a mesh wound inwards would come out negative and every
        // comparison in expectSoundCut would be misleading.
        ASSERT_GT(volume(*mesh), 0) << "outward-facing, as the cut faces are made";
        for (const PlaneCase& plane : planes) {
            SCOPED_TRACE(std::string(engine::primitiveName(type)) + " " + plane.name);
            expectSoundCut(*mesh, plane.point, plane.normal);
        }
    }
}

// The expected areas follow from a 10 by 10 sheet centred on the origin: cut at x = 1 it leaves 4
// × 10 on the normal's side and 6 × 10 on the other.
TEST(MeshSlicer, AnOpenPlaneIsCutWithoutACap) {
    const auto plane = engine::createPrimitiveMesh(engine::PrimitiveType::Plane);
    const auto hulls = sliceMesh(*plane, {1, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hulls.has_value());
    EXPECT_NEAR(unsignedArea(*hulls->upper, 0), 40.0, 1e-4);
    EXPECT_NEAR(unsignedArea(*hulls->lower, 0), 60.0, 1e-4);
    EXPECT_TRUE(hulls->upper->triangles(1).empty());
}

}  // namespace
