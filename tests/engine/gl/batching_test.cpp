// Instanced batches: renderers that share a mesh and a material state take one draw call.
#include <gtest/gtest.h>

#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

using BatchingTest = GlSceneTest;

TEST_F(BatchingTest, CubesSharingMeshAndMaterialAreOneDrawCall) {
    Camera& camera = addCamera({0, 0, -12}, Vec3(0));
    auto red = colorMaterial(Color(1, 0, 0, 1));
    // Fills a grid of 6 columns and 5 rows, with x from -2.5 to 2.5 and y from -2 to 2; the points
    // sampled below are two opposite corners and one cube inside.
    for (int i = 0; i < 30; ++i)
        addShape(PrimitiveType::Cube, {float(i % 6) - 2.5f, float(i / 6) - 2.0f, 0}, red,
                 Vec3(0.5f));
    Frame f = renderFrame();
    const RenderStats stats = renderer().lastFrameStats();
    EXPECT_EQ(stats.meshDraws, 30);
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.batches, 1);
    // A cube has 6 faces of 2 triangles, and instancing must not hide the count: all 30 cubes are
    // included, 360 triangles in one call.
    EXPECT_EQ(stats.triangles, 30 * 12);
    // Every instance lands where its own model matrix puts it.
    for (const Vec3& p : {Vec3(-2.5f, -2, 0), Vec3(2.5f, 2, 0), Vec3(0.5f, 0, 0)})
        EXPECT_TRUE(looksLike(f.at(screenOf(camera, p)), Color(1, 0, 0, 1)));
}

TEST_F(BatchingTest, ColoursGoPerInstanceSoOwnMaterialsOfOneStateStillBatch) {
    Camera& camera = addCamera({0, 0, -6}, Vec3(0));
    auto shared = colorMaterial(Color(1));
    MeshRenderer& left = addShape(PrimitiveType::Cube, {-1, 0, 0}, shared);
    MeshRenderer& right = addShape(PrimitiveType::Cube, {1, 0, 0}, shared);
    // material() has to give each renderer its own material here; writing to the shared one would
    // leave both cubes in the colour set last.
    left.material()->setColor(Color(1, 0, 0, 1));
    right.material()->setColor(Color(0, 0, 1, 1));
    Frame f = renderFrame();
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 1);
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {-1, 0, 0})), Color(1, 0, 0, 1)));
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {1, 0, 0})), Color(0, 0, 1, 1)));
}

TEST_F(BatchingTest, DifferentMeshesOrStatesSplitBatches) {
    addCamera({0, 0, -8}, Vec3(0));
    auto opaque = colorMaterial(Color(1));
    // The same white as the opaque one, so colour plays no part in the split.
    auto cutout = colorMaterial(Color(1));
    cutout->enableKeyword("_ALPHATEST_ON");
    cutout->setRenderQueue(2450);
    // The three kinds are added in turn, so neighbours in the scene never match and the renderer
    // has to group them itself.
    for (int i = 0; i < 4; ++i) {
        addShape(PrimitiveType::Cube, {float(i) - 1.5f, 1, 0}, opaque, Vec3(0.4f));
        addShape(PrimitiveType::Sphere, {float(i) - 1.5f, 0, 0}, opaque, Vec3(0.4f));
        addShape(PrimitiveType::Cube, {float(i) - 1.5f, -1, 0}, cutout, Vec3(0.4f));
    }
    renderFrame();
    const RenderStats stats = renderer().lastFrameStats();
    EXPECT_EQ(stats.meshDraws, 12);
    // Opaque cubes, opaque spheres and cutout cubes, four of each: sharing only the mesh or only
    // the material is not enough to share a call.
    EXPECT_EQ(stats.drawCalls, 3);
    EXPECT_EQ(stats.batches, 3);
}

TEST_F(BatchingTest, ObjectsOutsideTheViewAreNotDrawn) {
    addCamera({0, 0, -5}, Vec3(0));
    auto m = colorMaterial(Color(1));
    addShape(PrimitiveType::Cube, Vec3(0), m);
    addShape(PrimitiveType::Cube, {0, 0, -10}, m);   // behind the camera
    addShape(PrimitiveType::Cube, {40, 0, 0}, m);    // far off to the side
    addShape(PrimitiveType::Cube, {0, 0, 2000}, m);  // past the far plane
    renderFrame();
    // Counts objects rather than calls. The four cubes share mesh and material, so a call count
    // could read 1 even if the hidden ones were drawn.
    EXPECT_EQ(renderer().lastFrameStats().meshDraws, 1);
}

}  // namespace
}  // namespace engine::testing
