/*
 * Checks the chain from anchors to a drawn road: a Bezier path is sampled into evenly spaced
 * vertices, points and distances are looked up on those, and a road mesh is built along them.
 * Expected values come from shapes that can be worked out by hand, mostly straight lines of 10 m
 * and a loop of radius about 5. The component tests then show how a path follows its node and
 * settings, and how a road mesh is refilled or kept for another road. The last test sets the same
 * fields from a level template.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/kits/path/bezier_path.h"
#include "engine/kits/path/path_creator.h"
#include "engine/kits/path/road_mesh.h"
#include "engine/kits/path/road_mesh_creator.h"
#include "engine/kits/path/vertex_path.h"
#include "engine/kits/register_kits.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/register_render_ui.h"

namespace engine {
namespace {

// Compares by distance, so the tolerance covers all three axes together.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, tolerance)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

/// 10 m along +Z from the origin.
VertexPath straightPath(float spacing = 0.1f) {
    // The anchors lie 4 m and 6 m apart on purpose: equal steps per segment would give uneven
    // vertices, so even spacing has to come from measuring along the whole path.
    return VertexPath(BezierPath::through({{0, 0, 0}, {0, 0, 4}, {0, 0, 10}}, false), spacing);
}

/// A rounded loop of radius about 5 round the origin, in the XZ plane.
BezierPath loopPath() {
    // The last argument sets how long the automatic handles are; here it rounds the four corners
    // into something close to a circle.
    return BezierPath::through({{0, 0, -5}, {5, 0, 0}, {0, 0, 5}, {-5, 0, 0}}, true, 0.35f);
}

TEST(VertexPathTest, StraightPathIsItsOwnLengthAndEvenlySpaced) {
    const VertexPath path = straightPath(0.1f);
    EXPECT_NEAR(path.length(), 10.0f, 1e-3f);
    // 10 m at 0.1 m is 100 steps, and the vertex at the far end makes 101.
    EXPECT_EQ(path.vertexCount(), 101);
    for (int i = 1; i < path.vertexCount(); ++i)
        ASSERT_NEAR(path.cumulativeLengths()[i] - path.cumulativeLengths()[i - 1], 0.1f, 1e-3f)
            << i;
    expectNear(path.vertices().back(), {0, 0, 10}, 1e-5f, "last vertex");
    // Time is the share of the length covered: vertex 50 lies at 5 m of 10, so at 0.5.
    EXPECT_NEAR(path.timeAtVertex(50), 0.5f, 1e-4f);
}

TEST(VertexPathTest, ClosestDistanceAlongAStraightPath) {
    const VertexPath path = straightPath();
    // Sideways and vertical offsets must not affect the result, so (2, 0, 3) gives 3. Points
    // before the start or beyond the end are held to the ends: z = -4 gives 0 and z = 12 gives 10.
    const struct {
        Vec3 point;
        float distance;
    } cases[] = {
        {{0, 0, 0}, 0.0f},   {{2, 0, 3}, 3.0f},   {{0, 5, 7.25f}, 7.25f},
        {{-1, 0, -4}, 0.0f}, {{1, 0, 12}, 10.0f}, {{0, -3, 9.99f}, 9.99f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(path.getClosestDistanceAlongPath(c.point), c.distance, 1e-3f)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
        EXPECT_NEAR(path.getClosestTimeOnPath(c.point), c.distance / 10.0f, 1e-4f);
    }
    expectNear(path.getClosestPointOnPath({2, 0, 3}), {0, 0, 3}, 1e-3f);
}

TEST(VertexPathTest, PointDirectionAndRotationAtTimesAndDistances) {
    // Along +X: forward is +X, so the rotation is a quarter turn about +Y.
    const VertexPath path(BezierPath::through({{0, 1, 0}, {10, 1, 0}}, false), 0.5f);
    const Quat quarter = eulerToQuat({0, 90, 0});
    // Both ends are included, where an interpolation between vertices could reach past the last
    // one. On this 10 m path, time t and distance 10 * t name the same place, so both lookups must
    // agree.
    for (const float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        expectNear(path.getPointAtTime(t), {10 * t, 1, 0}, 1e-3f, "point");
        expectNear(path.getPointAtDistance(10 * t), {10 * t, 1, 0}, 1e-3f, "point at distance");
        expectNear(path.getDirectionAtTime(t), {1, 0, 0}, 1e-4f, "direction");
        expectNear(path.getNormalAtTime(t), {0, 1, 0}, 1e-4f, "normal");
        EXPECT_LT(angleBetween(path.getRotationAtTime(t), quarter), 0.01f) << t;
        EXPECT_LT(angleBetween(path.getRotationAtDistance(10 * t), quarter), 0.01f) << t;
    }
}

TEST(VertexPathTest, EndModesPastTheEnds) {
    const VertexPath path = straightPath();
    // Loop keeps the fraction, so 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 1 is the
    // exception and stays at the end, z = 10, instead of jumping to the start. Reverse runs back
    // from the end it passed: 1.25 gives 0.75, and 2.25 is on its way forward again at 0.25. Stop
    // holds the nearer end.
    const struct {
        float t;
        EndOfPath end;
        float z;
    } cases[] = {
        {1.25f, EndOfPath::Loop, 2.5f},     {2.5f, EndOfPath::Loop, 5.0f},
        {-0.25f, EndOfPath::Loop, 7.5f},    {1.0f, EndOfPath::Loop, 10.0f},
        {1.25f, EndOfPath::Reverse, 7.5f},  {2.25f, EndOfPath::Reverse, 2.5f},
        {-0.25f, EndOfPath::Reverse, 2.5f}, {1.25f, EndOfPath::Stop, 10.0f},
        {-3.0f, EndOfPath::Stop, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(path.getPointAtTime(c.t, c.end).z, c.z, 1e-3f)
            << "t " << c.t << " mode " << static_cast<int>(c.end);
    // Loop is the default, for distances too: a runner past the end goes on from the start.
    EXPECT_NEAR(path.getPointAtDistance(12.0f).z, 2.0f, 1e-3f);
    EXPECT_NEAR(path.getPointAtTime(1.0f + 0.5f).z, 5.0f, 1e-3f);
}

TEST(VertexPathTest, ClosedPathJoinsItsEndToItsStartSmoothly) {
    const VertexPath path(loopPath(), 0.05f);
    ASSERT_TRUE(path.closed());
    // A closed path repeats its first vertex as its last, exactly, so the closing stretch is an
    // ordinary step and needs no special case when distances are looked up.
    EXPECT_EQ(path.vertices().front(), path.vertices().back());
    // Between the inscribed square (28.3) and the circumscribed one (40); near a circle (31.4).
    EXPECT_GT(path.length(), 29.0f);
    EXPECT_LT(path.length(), 34.0f);
    expectNear(path.getPointAtTime(1.0f), path.getPointAtTime(0.0f), 1e-4f, "end = start");
    // Equal positions would still allow a kink at the join, so the directions just before and just
    // after it are compared too.
    expectNear(path.getDirectionAtTime(0.999f), path.getDirectionAtTime(0.001f), 0.02f,
               "direction across the seam");
    expectNear(path.getPointAtDistance(path.length() + 1.0f), path.getPointAtDistance(1.0f), 1e-4f,
               "wraps");
    // Points just either side of the seam are found at either end of the distance range.
    const float d = path.getClosestDistanceAlongPath(path.getPointAtDistance(0.5f) + Vec3(0, 1, 0));
    // The query point was raised by 1 m. The loop is flat, so the nearest point on it stays the
    // same and the distance is still 0.5.
    EXPECT_NEAR(d, 0.5f, 1e-3f);
    const float back =
        path.getClosestDistanceAlongPath(path.getPointAtDistance(path.length() - 0.5f));
    EXPECT_NEAR(back, path.length() - 0.5f, 1e-3f);
}

// An anchor lists its position, the handle coming in and the handle going out, with handles given
// as offsets from the position. This curve bends and climbs at once, so even steps in the curve's
// parameter would not be even in metres.
TEST(VertexPathTest, CurvedVerticesLieOnTheCurveAnEvenStepApart) {
    const BezierPath curve({{{0, 0, 0}, {0, 0, 0}, {0, 0, 6}}, {{8, 2, 8}, {0, 0, -4}, {0, 0, 0}}},
                           false);
    const VertexPath path(curve, 0.25f);
    // The loop leaves out the final step to the end anchor. The steps before it have to match the
    // spacing within 1 percent, measured straight from vertex to vertex.
    for (int i = 1; i + 1 < path.vertexCount(); ++i)
        ASSERT_NEAR(glm::length(path.vertices()[i] - path.vertices()[i - 1]), 0.25f, 0.0025f) << i;
    // Each vertex is on the curve: near some point of a fine sampling of it.
    for (int i = 0; i < path.vertexCount(); i += 7) {
        // Finds the closest of 4001 samples by brute force. The longest side of the curve's
        // control polygon is about 8.5 m, which bounds the gap between samples at about 6.4 mm, so
        // a limit of 0.01 is not used up by the sampling itself.
        float best = 1e9f;
        for (int k = 0; k <= 4000; ++k)
            best = std::min(best, glm::length(curve.evaluate(0, k / 4000.0f) - path.vertices()[i]));
        ASSERT_LT(best, 0.01f) << i;
    }
    // Frames: unit tangents and normals at right angles, normals leaning up.
    for (int i = 0; i < path.vertexCount(); ++i) {
        EXPECT_NEAR(glm::length(path.tangents()[i]), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(path.tangents()[i], path.normals()[i]), 0.0f, 1e-4f);
        EXPECT_GT(path.normals()[i].y, 0.5f);
    }
}

TEST(VertexPathTest, DegenerateInputsGiveFiniteAnswers) {
    // A path without vertices has to answer with zeros instead of reading from empty arrays or
    // dividing by a zero length.
    const VertexPath empty;
    EXPECT_EQ(empty.length(), 0.0f);
    expectNear(empty.getPointAtTime(0.5f), {0, 0, 0}, 0.0f);
    EXPECT_EQ(empty.getClosestDistanceAlongPath({1, 2, 3}), 0.0f);
    // With a single anchor each time leads to that anchor, again without a length to divide by.
    const VertexPath one(BezierPath({{{1, 2, 3}, {}, {}}}, false), 0.1f);
    expectNear(one.getPointAtTime(0.7f), {1, 2, 3}, 0.0f);
    // Straight up: the up direction lies along the path; the normals stay finite and square.
    const VertexPath up(BezierPath::through({{0, 0, 0}, {0, 5, 0}}, false), 0.5f);
    for (int i = 0; i < up.vertexCount(); ++i) {
        EXPECT_NEAR(glm::length(up.normals()[i]), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(up.normals()[i], up.tangents()[i]), 0.0f, 1e-4f);
    }
    // Free handles left on their anchors: still a straight, measurable path.
    const VertexPath free(BezierPath({{{0, 0, 0}, {}, {}}, {{3, 0, 4}, {}, {}}}, false), 0.1f);
    // The anchors are (3, 0, 4) apart, which makes a length of 5 and a direction of (0.6, 0, 0.8).
    // With both handles at zero the curve's derivative vanishes at the anchor, so the direction
    // there cannot be taken from the derivative alone.
    EXPECT_NEAR(free.length(), 5.0f, 1e-3f);
    expectNear(free.getDirectionAtTime(0.0f), {0.6f, 0, 0.8f}, 1e-3f, "direction at a bare anchor");
}

class PathCreatorTest : public ::testing::Test {
  protected:
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject& holder = scene.createObject("Path");
    PathCreator& creator = holder.addComponent<PathCreator>();
};

TEST_F(PathCreatorTest, AnchorsAreLocalAndThePathIsInWorldSpaceFollowingTheNode) {
    creator.setPoints({{0, 0, 0}, {0, 0, 10}});
    holder.node().setPosition({5, 1, 0});
    holder.node().setEulerAngles({0, 90, 0});  // local +Z is world +X
    const VertexPath& path = creator.path();
    expectNear(path.getPointAtTime(0.0f), {5, 1, 0}, 1e-4f);
    // Turned by 90 degrees, the local end (0, 0, 10) becomes (10, 0, 0); adding the node's
    // position gives (15, 1, 0).
    expectNear(path.getPointAtTime(1.0f), {15, 1, 0}, 1e-3f);
    expectNear(path.getDirectionAtTime(0.5f), {1, 0, 0}, 1e-4f);
    const auto version = creator.version();
    holder.node().setPosition({0, 0, 0});
    // The node is moved without a call to the creator, so path() has to notice the change itself.
    // The turn is still in place, which puts the end at (10, 0, 0).
    expectNear(creator.path().getPointAtTime(1.0f), {10, 0, 0}, 1e-3f, "after the node moved");
    EXPECT_GT(creator.version(), version);
    // Taken after the rebuild, so the next request, made with nothing changed, has to leave the
    // number as it is.
    const auto moved = creator.version();
    (void)creator.path();
    EXPECT_EQ(creator.version(), moved) << "no rebuild while nothing changes";
}

TEST_F(PathCreatorTest, SettingsChangeThePathAndHandlesFollowTheControlMode) {
    // The handles are given before the switch to Free and must still be in use after it. Settings
    // add up from here on, as the same creator is used down to the end of the test.
    creator.setAnchors({{{0, 0, 0}, {}, {0, 0, 2}}, {{4, 0, 4}, {-2, 0, 0}, {}}});
    creator.setControlMode(ControlMode::Free);
    EXPECT_EQ(creator.bezierPath().anchors()[0].handleOut, Vec3(0, 0, 2));
    const float freeLength = creator.path().length();
    creator.setControlMode(ControlMode::Automatic);
    // Automatic replaces the handles that were given, and the different length below shows that
    // the sampled path followed.
    EXPECT_NE(creator.bezierPath().anchors()[0].handleOut, Vec3(0, 0, 2));
    EXPECT_NE(creator.path().length(), freeLength);
    creator.setSpacing(1.0f);
    // The anchors are about 5.7 m apart in a straight line, so a spacing of 1 m leaves just a
    // handful of vertices.
    EXPECT_LT(creator.path().vertexCount(), 10);
    creator.setClosed(true);
    EXPECT_TRUE(creator.path().closed());
    creator.setUp({1, 0, 0});
    EXPECT_GT(creator.path().getNormalAtTime(0.1f).x, 0.5f) << "normals lean to the up given";
}

// Sampled paths are kept across creators for the run: a creator must still get the path of its
// own inputs, the same as in an engine that never sampled a path before.
TEST(PathCreatorKeptTest, APathSampledBeforeIsTakenOnlyForTheSameInputs) {
    // The common starting inputs. Each case changes them in one way, so a lookup that ignored that
    // input would hand back the first creator's path.
    const auto base = [](PathCreator& c) {
        c.setAnchors({{{0, 0, 0}, {}, {0, 0, 2}}, {{4, 0, 4}, {-2, 0, 0}, {}}});
        c.setSpacing(0.5f);
    };
    struct Case {
        const char* name;
        std::function<void(PathCreator&)> change;
    };
    // The first row changes nothing and covers the case in which a kept path may be reused. The
    // last gives a position of minus zero, which equals zero in a comparison but has other bits;
    // whichever way it is treated, the vertices must come out right.
    const Case cases[] = {
        {"the same", [](PathCreator&) {}},
        {"an anchor moved",
         [](PathCreator& c) {
             c.setPoints({{0, 0, 0}, {4, 0, 5}});
         }},
        {"closed", [](PathCreator& c) { c.setClosed(true); }},
        {"free handles", [](PathCreator& c) { c.setControlMode(ControlMode::Free); }},
        {"handle length", [](PathCreator& c) { c.setAutoHandleLength(0.5f); }},
        {"spacing", [](PathCreator& c) { c.setSpacing(0.25f); }},
        {"up",
         [](PathCreator& c) {
             c.setUp({1, 0, 0});
         }},
        {"the node moved",
         [](PathCreator& c) {
             c.node().setPosition({0, 0, 3});
         }},
        {"minus zero",
         [](PathCreator& c) {
             c.node().setPosition({-0.0f, 0, 0});
         }},
    };
    // Returns the vertices by value, so the two results can be compared without depending on what
    // a creator does later.
    const auto vertices = [&base](Engine& engine, const Case& c) {
        PathCreator& creator = engine.scene().createObject("Path").addComponent<PathCreator>();
        base(creator);
        c.change(creator);
        return creator.path().vertices();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        PathCreator& first = engine.scene().createObject("First").addComponent<PathCreator>();
        // Samples the starting path in this engine before the case runs, so there is something
        // that could be picked up by mistake. The fresh engine below gets no such creator.
        base(first);
        (void)first.path();
        Engine fresh;
        // Compared exactly, without a tolerance: a path that was kept must equal a new one to the
        // last digit.
        EXPECT_EQ(vertices(engine, c), vertices(fresh, c));
    }
}

// Road mesh ---------------------------------------------------------------------------------------

/// Normal of each triangle of a sub-mesh by its winding (front faces wind clockwise).
std::vector<Vec3> faceNormals(const Mesh& mesh, RoadSubMesh part) {
    std::vector<Vec3> out;
    const auto& tris = mesh.triangles(static_cast<int>(part));
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec3 a = mesh.positions()[tris[i]], b = mesh.positions()[tris[i + 1]],
                   c = mesh.positions()[tris[i + 2]];
        // For the corners (0, 0, 0), (0, 0, 1), (1, 0, 0), clockwise seen from above, the product
        // is (0, 1, 0), so a front face points at its viewer. A triangle without area would give
        // NaN, and that matches none of the directions allowed in the test below.
        out.push_back(glm::normalize(glm::cross(b - a, c - a)));
    }
    return out;
}

TEST(RoadMeshTest, StraightRoadHasTheWidthThicknessAndFacesAskedFor) {
    const VertexPath path = straightPath(1.0f);  // 11 vertices
    RoadMeshSettings settings;
    settings.roadWidth = 4.0f;
    settings.thickness = 0.5f;
    settings.textureTiling = 0.5f;
    const auto mesh = buildRoadMesh(path, settings);
    // Eight mesh vertices for each path vertex, which is also why the uv check below works with i
    // % 8.
    EXPECT_EQ(mesh->vertexCount(), 11 * 8);
    EXPECT_EQ(mesh->subMeshCount(), 3);
    EXPECT_EQ(mesh->triangles(0).size(), 10u * 2 * 3) << "top: two triangles per step";
    EXPECT_EQ(mesh->triangles(1).size(), 10u * 2 * 3);
    EXPECT_EQ(mesh->triangles(2).size(), 10u * 4 * 3) << "two sides";
    EXPECT_TRUE(mesh->enclosesVolume()) << "a slab: its lit faces alone throw its shadow";
    const Bounds b = mesh->bounds();
    // The width of 4 is the full width, 2 to either side of the path. The thickness goes
    // downwards, so the path itself runs along the top surface.
    expectNear(b.min(), {-2, -0.5f, 0}, 1e-4f, "min");
    expectNear(b.max(), {2, 0, 10}, 1e-4f, "max");

    const struct {
        RoadSubMesh part;
        std::vector<Vec3> allowed;
    } faces[] = {{RoadSubMesh::Top, {{0, 1, 0}}},
                 {RoadSubMesh::Bottom, {{0, -1, 0}}},
                 {RoadSubMesh::Sides, {{-1, 0, 0}, {1, 0, 0}}}};
    for (const auto& f : faces) {
        int left = 0;
        for (const Vec3& n : faceNormals(*mesh, f.part)) {
            bool ok = false;
            // A face passes if it matches one of the allowed directions. That would also accept
            // sides that all face the same way, hence the separate count of left faces.
            for (const Vec3& a : f.allowed)
                ok = ok || glm::length(n - a) < 1e-4f;
            ASSERT_TRUE(ok) << "sub-mesh " << static_cast<int>(f.part) << " face " << n.x << ","
                            << n.y << "," << n.z;
            left += n.x < 0;
        }
        if (f.part == RoadSubMesh::Sides) {
            // The sides have 10 steps of 4 triangles, so 40 in all and 20 for each side.
            EXPECT_EQ(left, 20) << "half the side faces face left";
        }
    }
    // Stored normals agree with the faces; uvs run across (u) and along (v).
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        const Vec3 p = mesh->positions()[i];
        const Vec2 uv = mesh->uvs()[i];
        // v is the distance along the road times the tiling: at z = 10 with 0.5 it is 5. The path
        // runs straight along Z, so z can stand in for the distance.
        ASSERT_NEAR(uv.y, p.z * 0.5f, 1e-4f);
        // The first four vertices of each row carry 0 at the left edge and 1 at the right. They
        // are compared with no tolerance, since the values are set and not computed along the
        // path.
        if (i % 8 < 4) {
            ASSERT_NEAR(uv.x, p.x < 0 ? 0.0f : 1.0f, 0.0f);
        }
    }
    EXPECT_EQ(mesh->normals()[0], Vec3(0, 1, 0));
}

TEST(RoadMeshTest, FlattenKeepsABankedRoadLevelAndTheMeshIsInItsHoldersSpace) {
    // A path whose normals lean to +X: the plain road banks, the flattened one stays level.
    const VertexPath path(BezierPath::through({{0, 0, 0}, {0, 0, 10}}, false), 1.0f, Mat4(1.0f),
                          glm::normalize(Vec3(1, 1, 0)));
    RoadMeshSettings banked;
    banked.roadWidth = 2.0f;
    const auto tilted = buildRoadMesh(path, banked);
    // Vertices 0 and 1 are the two edges of the first row. With the normal tilted by 45 degrees, a
    // road 2 m wide differs by about 1.41 m in height between them.
    EXPECT_GT(std::fabs(tilted->positions()[0].y - tilted->positions()[1].y), 0.5f);
    RoadMeshSettings flat = banked;
    flat.flattenSurface = true;
    const auto level = buildRoadMesh(path, flat);
    EXPECT_NEAR(level->positions()[0].y, level->positions()[1].y, 1e-5f);
    // Levelling must not narrow the road, as squashing the banked row flat would; the edges stay
    // the full 2 m apart.
    EXPECT_NEAR(glm::length(level->positions()[0] - level->positions()[1]), 2.0f, 1e-4f);

    const Mat4 worldToHolder = glm::translate(Mat4(1.0f), Vec3(0, -1, 0));  // holder at y = 1
    const auto local = buildRoadMesh(path, flat, worldToHolder);
    // The matrix leads from world to holder, so a holder 1 m up sees the same road 1 m lower.
    EXPECT_NEAR(local->positions()[0].y, level->positions()[0].y - 1.0f, 1e-5f);
}

TEST(RoadMeshTest, ShortPathGivesAnEmptyMesh) {
    const auto mesh = buildRoadMesh(VertexPath(), RoadMeshSettings{});
    // The result is a mesh with nothing in it, not a null pointer, and its first sub-mesh can
    // still be asked for.
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_TRUE(mesh->triangles(0).empty());
}

TEST(RoadMeshCreatorTest, BuildsIntoTheRoadMeshHolderAndRebuildsTheSameMeshOnRequest) {
    Engine engine;
    Scene& scene = engine.scene();
    SceneObject& level = scene.createObject("Level");
    SceneObject& road = scene.createObject("Road", &level.node());
    auto& path = road.addComponent<PathCreator>();
    path.setPoints({{0, 0, 0}, {0, 0, 10}});
    path.setSpacing(1.0f);
    auto& creator = road.addComponent<RoadMeshCreator>();
    creator.settings.roadWidth = 6.0f;
    // Found by its name beside the road, as no reference to it is set on the creator. It is placed
    // 2 m up so that world space and holder space give different numbers.
    SceneObject& holder = scene.createObject(RoadMeshCreator::kHolderName, &level.node());
    holder.node().setLocalPosition({0, 2, 0});
    auto& filter = holder.addComponent<MeshFilter>();

    EXPECT_EQ(&creator.holder(), &holder);
    EXPECT_EQ(creator.findPath(), &path);
    engine.tick(1.0f / 60.0f);  // built before the first frame
    const auto mesh = creator.mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(filter.sharedMesh(), mesh);
    EXPECT_EQ(mesh->vertexCount(), 11 * 8);
    // The path runs at height 0 in the world, and the holder sits at 2, so the road's top is at -2
    // in the holder's own space.
    EXPECT_NEAR(mesh->bounds().max().y, -2.0f, 1e-5f) << "in the holder's space";
    EXPECT_NEAR(mesh->bounds().size().x, 6.0f, 1e-4f);

    path.setPoints({{0, 0, 0}, {0, 0, 20}});
    creator.rebuild();
    // The pointer must not change, because the filter shares this mesh and would go on drawing the
    // old one. 20 m at 1 m spacing gives 21 rows.
    EXPECT_EQ(creator.mesh(), mesh) << "the same mesh, refilled";
    EXPECT_EQ(mesh->vertexCount(), 21 * 8);
}

// A road mesh is kept for the next creator on the same path: never one still drawn by another
// road, and never one refilled since it was kept.
TEST(RoadMeshCreatorTest, AKeptMeshGoesOnlyWhereNobodyDrawsItAndAsItWasFilled) {
    // The return type is written out because a lambda would otherwise deduce a plain value and try
    // to copy the component.
    const auto road = [](Engine& engine, const char* name, float length) -> RoadMeshCreator& {
        SceneObject& o = engine.scene().createObject(name);
        auto& path = o.addComponent<PathCreator>();
        path.setPoints({{0, 0, 0}, {0, 0, length}});
        path.setSpacing(1.0f);
        o.addComponent<MeshFilter>();
        return o.addComponent<RoadMeshCreator>();
    };
    {
        Engine engine;
        RoadMeshCreator& first = road(engine, "First", 10);
        RoadMeshCreator& second = road(engine, "Second", 10);
        // The two roads have equal inputs, the very case in which sharing a kept mesh would be
        // tempting. The refill below shows the harm: both would turn into the 20 m road.
        EXPECT_NE(first.mesh(), second.mesh()) << "two roads on one path draw a mesh each";
        first.findPath()->setPoints({{0, 0, 0}, {0, 0, 20}});
        first.rebuild();
        EXPECT_EQ(first.mesh()->vertexCount(), 21 * 8);
        EXPECT_EQ(second.mesh()->vertexCount(), 11 * 8) << "refilling one leaves the other alone";
    }
    {
        // Refilled and gone: the ten-metre road comes back as it was filled, not as refilled.
        Engine engine;
        RoadMeshCreator& first = road(engine, "First", 10);
        EXPECT_EQ(first.mesh()->vertexCount(), 11 * 8);
        first.findPath()->setPoints({{0, 0, 0}, {0, 0, 20}});
        first.rebuild();
        engine.scene().destroy(first.sceneObject());
        // Completes the destruction now, so the first road no longer uses its mesh when the next
        // one asks for it.
        engine.scene().flushDestroyed();
        RoadMeshCreator& again = road(engine, "Again", 10);
        // The mesh last held 21 rows. A road of 10 m has to get 11 rows again, whatever was kept
        // from the first one.
        EXPECT_EQ(again.mesh()->vertexCount(), 11 * 8);
        EXPECT_NEAR(again.mesh()->bounds().size().z, 10.0f, 1e-4f);
    }
}

TEST(RoadMeshCreatorTest, WithoutAPathThereIsNoMeshAndWithoutAHolderItDrawsOnItself) {
    Engine engine;
    SceneObject& lone = engine.scene().createObject("Road");
    auto& creator = lone.addComponent<RoadMeshCreator>();
    EXPECT_EQ(creator.mesh(), nullptr);
    auto& path = lone.addComponent<PathCreator>();
    path.setPoints({{0, 0, 0}, {1, 0, 0}});
    auto& filter = lone.addComponent<MeshFilter>();
    // Path and filter were added after the creator had already found no mesh to give, so it is
    // asked to build again.
    creator.rebuild();
    // Without a holder to be found, the creator's own object takes that role and its filter gets
    // the mesh.
    EXPECT_EQ(&creator.holder(), &lone);
    EXPECT_EQ(filter.sharedMesh(), creator.mesh());
}

TEST(PathContentTest, ALevelTemplateSetsThePathAndRoadFields) {
    Engine engine;
    ComponentRegistry registry;
    registerRenderAndUiComponents(registry);
    registerKitComponents(registry);
    const Template level = parseTemplate(R"({"name": "Level", "children": [
        {"name": "Road", "position": [0, 0, 100], "components": [
            {"PathCreator": {"points": [[0, 0, 0], [0, 0, 10]], "spacing": 1, "closed": false,
                             "controlMode": "Automatic", "autoHandleLength": 0.25, "up": [0, 1, 0]}},
            {"RoadMeshCreator": {"pathCreator": "Level/Road", "meshHolder": "Level/Holder",
                                 "roadWidth": 6, "thickness": 0.2, "flattenSurface": true,
                                 "textureTiling": 2}}]},
        {"name": "Holder", "components": ["MeshFilter"]},
        {"name": "Bent", "components": [{"PathCreator": {"controlMode": "Free", "anchors": [
            {"position": [0, 0, 0], "handleOut": [0, 0, 2]},
            {"position": [4, 0, 4], "handleIn": [-2, 0, 0]}]}}]}]})",
                                         "level.json", registry, engine.layers());
    SceneObject* root = instantiate(level, engine.scene());
    ASSERT_NE(root, nullptr);
    auto* path = root->node().find("Road")->sceneObject().getComponent<PathCreator>();
    auto* road = root->node().find("Road")->sceneObject().getComponent<RoadMeshCreator>();
    ASSERT_TRUE(path && road);
    EXPECT_EQ(path->spacing(), 1.0f);
    EXPECT_EQ(path->autoHandleLength(), 0.25f);
    EXPECT_NEAR(path->path().length(), 10.0f, 1e-3f);
    // The template puts the road at z = 100 and its points start at zero, so the path has to begin
    // at (0, 0, 100).
    expectNear(path->path().getPointAtTime(0.0f), {0, 0, 100}, 1e-4f, "world space");
    EXPECT_EQ(road->pathCreator.get(), path);
    EXPECT_EQ(road->settings.roadWidth, 6.0f);
    EXPECT_EQ(road->settings.thickness, 0.2f);
    EXPECT_TRUE(road->settings.flattenSurface);
    EXPECT_EQ(road->settings.textureTiling, 2.0f);
    // The holder is given by its place in the template and has to resolve to the object made in
    // this scene.
    EXPECT_EQ(&road->holder(), &root->node().find("Holder")->sceneObject());
    auto* bent = root->node().find("Bent")->sceneObject().getComponent<PathCreator>();
    EXPECT_EQ(bent->controlMode(), ControlMode::Free);
    // In Free mode the handle from the template is kept as it was written, still as an offset from
    // its anchor.
    EXPECT_EQ(bent->anchors()[1].handleIn, Vec3(-2, 0, 0));
}

}  // namespace
}  // namespace engine
