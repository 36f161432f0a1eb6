// Cameras, viewports, culling and meshes on screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/mesh.h"
#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

using SceneDrawingTest = GlSceneTest;

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
// Neither black nor a primary colour, so a pixel a camera has cleared can be told from one that no
// camera touched and from one that a shape covers.
const Color kBackground{0.2f, 0.3f, 0.4f, 1};

TEST_F(SceneDrawingTest, EmptySceneShowsTheBackgroundAndACubeShowsWhereItStands) {
    Camera& camera = addCamera({0, 0, -5}, {0, 0, 0}, kBackground);
    Frame empty = renderFrame();
    EXPECT_TRUE(looksLike(empty.at(kWidth / 2, kHeight / 2), kBackground));
    EXPECT_TRUE(looksLike(empty.at(0, 0), kBackground));

    // The cube stands off centre on both axes, to the right and up, so a mirrored or upside-down
    // picture would miss the sample point.
    addShape(PrimitiveType::Cube, {0.5f, 1.0f, 0}, colorMaterial(kRed), Vec3(0.6f));
    Frame f = renderFrame();
    const Vec3 centre = screenOf(camera, {0.5f, 1.0f, 0});
    // These assertions end the test before a pixel is read if the projected centre lies off the
    // left or the top edge.
    ASSERT_GT(centre.x, 0);
    ASSERT_LT(centre.y, kHeight);
    EXPECT_TRUE(looksLike(f.at(centre), kRed)) << ::testing::PrintToString(f.at(centre));
    // Away from the cube the background is untouched.
    EXPECT_TRUE(looksLike(f.at(5, 5), kBackground));
    EXPECT_TRUE(looksLike(f.at(kWidth / 2, 10), kBackground));
}

// One eye position for CubeFacesTest. The name labels the case in the test's name and in failure
// output.
struct ViewCase {
    std::string name;
    Vec3 eye;
};
// GoogleTest finds this function by argument-dependent lookup and prints the case's name with it,
// instead of the bytes of the struct.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class CubeFacesTest : public GlSceneTest, public ::testing::WithParamInterface<ViewCase> {};

// Back faces are culled, so a wrong winding convention would show the background through the
// cube from outside.
TEST_P(CubeFacesTest, CubeIsSolidFromOutsideAndCulledFromInside) {
    Camera& camera = addCamera(GetParam().eye, Vec3(0), kBackground);
    addShape(PrimitiveType::Cube, Vec3(0), colorMaterial(kGreen));
    Frame outside = renderFrame();
    EXPECT_TRUE(looksLike(outside.at(screenOf(camera, Vec3(0))), kGreen))
        << ::testing::PrintToString(outside.at(screenOf(camera, Vec3(0))));

    // From inside only back faces are in view.
    camera.node().setPosition(Vec3(0));
    // The camera now sits at the origin, which therefore has no place on screen to project to, so
    // the centre pixel is sampled instead. It shows the background only if the face in front of
    // the camera is culled.
    Frame inside = renderFrame();
    EXPECT_TRUE(looksLike(inside.at(kWidth / 2, kHeight / 2), kBackground))
        << ::testing::PrintToString(inside.at(kWidth / 2, kHeight / 2));
}

// The eyes above and below are a little off the vertical axis, because a look-at straight along
// the up direction leaves the roll undefined. The lambda makes the case name the test's suffix, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    FromEverySide, CubeFacesTest,
    ::testing::Values(ViewCase{"front", {0, 0, -4}}, ViewCase{"back", {0, 0, 4}},
                      ViewCase{"left", {-4, 0, 0}}, ViewCase{"right", {4, 0, 0}},
                      ViewCase{"above", {0.01f, 4, 0.2f}}, ViewCase{"below", {0.01f, -4, 0.2f}},
                      ViewCase{"corner", {3, 2.5f, -3.5f}}),
    [](const auto& param) { return param.param.name; });

TEST_F(SceneDrawingTest, NearerSurfaceHidesTheOneBehindWhateverTheSceneOrder) {
    // Both orders are needed: with one alone, the right cube could end up on top just because it
    // was drawn last. From the eye at z = -5 the red cube's centre is 4 units away and the blue
    // one's 7, so red has to win in both passes.
    for (const bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near cube made first" : "far cube made first");
        scene().destroyAll();
        // The camera and cubes of the first pass must be gone before the second pass builds its
        // own, or the creation order under test would be mixed up.
        scene().flushDestroyed();
        addCamera({0, 0, -5});
        if (nearFirst)
            addShape(PrimitiveType::Cube, {0, 0, -1}, colorMaterial(kRed));
        addShape(PrimitiveType::Cube, {0, 0, 2}, colorMaterial(kBlue), Vec3(3));
        if (!nearFirst)
            addShape(PrimitiveType::Cube, {0, 0, -1}, colorMaterial(kRed));
        Frame f = renderFrame();
        EXPECT_TRUE(looksLike(f.at(kWidth / 2, kHeight / 2), kRed));
    }
}

TEST_F(SceneDrawingTest, CullingMaskLeavesOutObjectsOnOtherLayers) {
    Camera& camera = addCamera({0, 0, -5}, Vec3(0), kBackground);
    MeshRenderer& cube = addShape(PrimitiveType::Cube, Vec3(0), colorMaterial(kRed));
    cube.sceneObject().setLayer(5);
    // Bit n of the mask stands for layer n, and the cube is on layer 5, whose bit is 0x20. All
    // bits or just that bit show the cube; all bits but that one, or just bit 0, leave it out.
    const struct {
        std::uint32_t mask;
        bool drawn;
    } cases[] = {{0xffffffffu, true}, {1u << 5, true}, {~(1u << 5), false}, {1u, false}};
    for (const auto& c : cases) {
        camera.setCullingMask(c.mask);
        Frame f = renderFrame();
        EXPECT_EQ(looksLike(f.at(kWidth / 2, kHeight / 2), kRed), c.drawn) << std::hex << c.mask;
    }
}

TEST_F(SceneDrawingTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    addCamera({0, 0, -5}, Vec3(0), kBackground);
    MeshRenderer& cube = addShape(PrimitiveType::Cube, Vec3(0), colorMaterial(kRed));
    cube.setEnabled(false);
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), kBackground));
    // Switching the renderer back on shows that the flag alone hid the cube, and it makes sure
    // that the last background check is down to setActive(false) and not to a renderer that is
    // still disabled.
    cube.setEnabled(true);
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), kRed));
    cube.sceneObject().setActive(false);
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), kBackground));
}

TEST_F(SceneDrawingTest, CamerasDrawByDepthIntoTheirViewports) {
    // A full-screen red camera and a green one on the right half.
    Camera& full = addCamera({0, 0, -5}, Vec3(0), kRed);
    Camera& half = addCamera({0, 0, -5}, Vec3(0), kGreen);
    // The rect is x, y, width and height as fractions of the screen, so this one covers x from 0.5
    // to 1 at full height.
    half.setRect({0.5f, 0, 0.5f, 1});
    // The scene holds no shapes, so the colours seen are the cameras' clear colours. The lower
    // depth draws first: with the half camera at 0 and the full one at 1, the full camera clears
    // over the green and both sides are red. With DepthOnly the half camera leaves the red under
    // it as it was.
    const struct {
        std::string name;
        float fullDepth, halfDepth;
        CameraClearFlags halfClear;
        Color left, right;
    } cases[] = {
        {"half on top", 0, 1, CameraClearFlags::SolidColor, kRed, kGreen},
        {"half below", 1, 0, CameraClearFlags::SolidColor, kRed, kRed},
        {"half clears depth only", 0, 1, CameraClearFlags::DepthOnly, kRed, kRed},
    };
    for (const auto& c : cases) {
        full.setDepth(c.fullDepth);
        half.setDepth(c.halfDepth);
        half.setClearFlags(c.halfClear);
        Frame f = renderFrame();
        EXPECT_TRUE(looksLike(f.at(kWidth / 4, kHeight / 2), c.left)) << c.name;
        EXPECT_TRUE(looksLike(f.at(3 * kWidth / 4, kHeight / 2), c.right)) << c.name;
        // Both cameras count as drawn, also in the case where the full one covers the other
        // completely.
        EXPECT_EQ(renderer().lastFrameStats().cameras, 2) << c.name;
    }
}

TEST_F(SceneDrawingTest, ObjectsInAHalfViewportKeepTheirShape) {
    // A camera in the top half: a cube at the view's centre shows at the centre of that half,
    // as square as it is (the projection uses the viewport's own aspect).
    Camera& camera = addCamera({0, 0, -4}, Vec3(0), kBackground);
    camera.setRect({0, 0.5f, 1, 0.5f});
    addShape(PrimitiveType::Quad, Vec3(0), colorMaterial(kRed));
    Frame f = renderFrame();
    const Vec3 centre = screenOf(camera, Vec3(0));
    // The viewport runs from 0.5 to 1 of the height, so its middle is at 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(centre.y, 0.75f * kHeight, 1.0f);
    const auto red = [](const Rgba& p) { return looksLike(p, kRed); };
    // The quad is measured along a strip one pixel high and a strip one pixel wide, both through
    // its centre. A projection using the whole screen's aspect would squash it, and the two counts
    // would differ.
    const int wide =
        f.count(0, static_cast<int>(centre.y), kWidth, static_cast<int>(centre.y) + 1, red);
    const int tall =
        f.count(static_cast<int>(centre.x), 0, static_cast<int>(centre.x) + 1, kHeight, red);
    // Rules out that the comparison below passes with two counts of zero.
    EXPECT_GT(wide, 10);
    EXPECT_NEAR(wide, tall, 2);
    EXPECT_EQ(f.count(0, 0, kWidth, kHeight / 2, red), 0);
}

TEST_F(SceneDrawingTest, ShiftedCameraRectMovesTheImage) {
    // A shaking camera moves its rect by a little; the picture moves with it instead of being
    // squeezed into the part of the rect that is still on screen.
    Camera& camera = addCamera({0, 0, -4}, Vec3(0), kBackground);
    addShape(PrimitiveType::Quad, Vec3(0), colorMaterial(kRed), Vec3(0.5f));
    const auto red = [](const Rgba& p) { return looksLike(p, kRed); };
    Frame still = renderFrame();
    const int row = kHeight / 2;
    const int stillWidth = still.count(0, row, kWidth, row + 1, red);
    // An assertion and not an expectation, since the search for the first red pixel below ends
    // only if the row has one.
    ASSERT_GT(stillWidth, 4);

    // The rect now spans x from 0.25 to 1.25, so a quarter of it hangs over the right edge. The
    // quad is small enough to stay wholly on screen, so its width in pixels must not change.
    camera.setRect({0.25f, 0, 1, 1});
    Frame shifted = renderFrame();
    EXPECT_EQ(shifted.count(0, row, kWidth, row + 1, red), stillWidth);
    int firstStill = 0;
    while (!red(still.at(firstStill, row)))
        ++firstStill;
    // The quad's left edge must have moved by exactly a quarter of the width. The second probe is
    // two pixels to the left of it, which leaves one pixel for rounding.
    EXPECT_TRUE(red(shifted.at(firstStill + kWidth / 4, row)));
    EXPECT_FALSE(red(shifted.at(firstStill + kWidth / 4 - 2, row)));
    // Left of the moved viewport no camera draws.
    EXPECT_TRUE(looksLike(shifted.at(2, row), Color(0, 0, 0, 1)));
}

TEST_F(SceneDrawingTest, ChangedMeshIsDrawnChanged) {
    addCamera({0, 0, -4}, Vec3(0), kBackground);
    // A run-time mesh: one triangle-pair quad, first on the left of the view, then moved right.
    auto mesh = std::make_shared<Mesh>();
    // Corners go lower left, upper left, upper right, lower right, and the two triangles share the
    // diagonal from 0 to 2. At x = -0.6 the quad spans -0.9 to -0.3 and at 0.6 it spans 0.3 to
    // 0.9, so it stays clear of the view's middle.
    const auto quadAt = [&](float x) {
        mesh->setPositions(
            {{x - 0.3f, -0.3f, 0}, {x - 0.3f, 0.3f, 0}, {x + 0.3f, 0.3f, 0}, {x + 0.3f, -0.3f, 0}});
        mesh->setTriangles({0, 1, 2, 0, 2, 3});
        mesh->recalculateBounds();
    };
    quadAt(-0.6f);
    addMesh(mesh, Vec3(0), colorMaterial(kBlue));
    const auto blue = [](const Rgba& p) { return looksLike(p, kBlue); };
    Frame before = renderFrame();
    EXPECT_GT(before.count(0, 0, kWidth / 2, kHeight, blue), 50);
    EXPECT_EQ(before.count(kWidth / 2, 0, kWidth, kHeight, blue), 0);

    // The edit goes through the pointer shared with addMesh, after the mesh has been drawn once,
    // so geometry kept from the first frame would show up as blue on the left.
    quadAt(0.6f);
    mesh->setColors(std::vector<Color>(4, Color(1, 1, 0, 1)));  // blue x yellow: black
    Frame after = renderFrame();
    EXPECT_EQ(after.count(0, 0, kWidth / 2, kHeight, blue), 0);
    EXPECT_GT(after.count(kWidth / 2, 0, kWidth, kHeight,
                          [](const Rgba& p) { return looksLike(p, Color(0, 0, 0, 1)); }),
              50);
}

TEST_F(SceneDrawingTest, MeshWithTwoSubMeshesUsesOneMaterialEach) {
    Camera& camera = addCamera({0, 0, -4}, Vec3(0), kBackground);
    auto mesh = std::make_shared<Mesh>();
    // The two halves meet at x = 0 but share no vertices: 0 to 3 belong to the left quad, 4 to 7
    // to the right.
    mesh->setPositions({{-1, -0.5f, 0},
                        {-1, 0.5f, 0},
                        {0, 0.5f, 0},
                        {0, -0.5f, 0},
                        {0, -0.5f, 0},
                        {0, 0.5f, 0},
                        {1, 0.5f, 0},
                        {1, -0.5f, 0}});
    mesh->setTriangles({0, 1, 2, 0, 2, 3}, 0);
    mesh->setTriangles({4, 5, 6, 4, 6, 7}, 1);
    mesh->recalculateBounds();
    MeshRenderer& r = addMesh(mesh, Vec3(0), nullptr);
    // Materials go by sub-mesh index: red for 0 on the left, green for 1 on the right.
    r.setSharedMaterials({colorMaterial(kRed), colorMaterial(kGreen)});
    Frame f = renderFrame();
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {-0.5f, 0, 0})), kRed));
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {0.5f, 0, 0})), kGreen));
}

TEST_F(SceneDrawingTest, RendererWithoutMaterialDrawsWhite) {
    addCamera({0, 0, -4}, Vec3(0), kBackground);
    addShape(PrimitiveType::Sphere, Vec3(0), nullptr);
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), Color(1)));
}

}  // namespace
}  // namespace engine::testing
