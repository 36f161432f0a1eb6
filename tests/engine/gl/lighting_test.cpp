// The directional light, ambient light and shadow maps.
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

using LightingTest = GlSceneTest;

/// Brightness of a pixel, 0..255.
int brightness(const Rgba& p) {
    return (p.r + p.g + p.b) / 3;
}

TEST_F(LightingTest, WithoutALightSurfacesShowTheirOwnColour) {
    addCamera({0, 3, -3}, Vec3(0));
    addShape(PrimitiveType::Plane, Vec3(0), colorMaterial(Color(0.5f, 0.5f, 0.5f, 1)));
    EXPECT_TRUE(looksLike(renderFrame().at(kWidth / 2, kHeight / 2), Color(0.5f, 0.5f, 0.5f, 1)));
}

TEST_F(LightingTest, SurfaceFacingTheLightIsLitAndOneFacingAwayGetsOnlyAmbient) {
    Camera& camera = addCamera({0, 3, -3}, Vec3(0));
    addShape(PrimitiveType::Plane, Vec3(0), colorMaterial(Color(0.5f, 0.5f, 0.5f, 1)));
    Light& light = addLight({0, -1, 0});
    const Vec3 centre = screenOf(camera, Vec3(0));
    const struct {
        std::string name;
        Vec3 direction;
        float intensity;
        Color lightColor;
        Color expected;
    } cases[] = {
        // 0.5 x (ambient 0.4 + light 1 x cos).
        {"from straight above", {0, -1, 0}, 1, Color(1), Color(0.7f, 0.7f, 0.7f, 1)},
        {"at 60 degrees", {0, -0.5f, 0.8660254f}, 1, Color(1), Color(0.45f, 0.45f, 0.45f, 1)},
        {"from below", {0, 1, 0}, 1, Color(1), Color(0.2f, 0.2f, 0.2f, 1)},
        {"half intensity", {0, -1, 0}, 0.5f, Color(1), Color(0.45f, 0.45f, 0.45f, 1)},
        {"red light", {0, -1, 0}, 1, Color(1, 0, 0, 1), Color(0.7f, 0.2f, 0.2f, 1)},
    };
    for (const auto& c : cases) {
        light.node().setRotation(lookRotation(c.direction));
        light.setIntensity(c.intensity);
        light.setColor(c.lightColor);
        const Rgba got = renderFrame().at(centre);
        EXPECT_TRUE(looksLike(got, c.expected)) << c.name << ": " << ::testing::PrintToString(got);
    }
}

TEST_F(LightingTest, NormalsFollowANonUniformScale) {
    // A squashed sphere seen from the side, lit from above: the top stays brighter than the
    // flank, which a normal left unscaled would not give at the flattened cap.
    Camera& camera = addCamera({0, 0, -4}, Vec3(0));
    addShape(PrimitiveType::Sphere, Vec3(0), colorMaterial(Color(0.5f, 0.5f, 0.5f, 1)),
             {2.0f, 0.5f, 2.0f});
    addLight({0, -1, 0});
    Frame f = renderFrame();
    const int top = brightness(f.at(screenOf(camera, {0, 0.2f, -0.5f})));
    const int side = brightness(f.at(screenOf(camera, {0.95f, 0, -0.1f})));
    EXPECT_GT(top, side + 20) << "top " << top << ", side " << side;
}

struct ShadowCase {
    std::string name;
    bool lightShadows;
    ShadowCastingMode cast;
    bool receive;
    bool shadowed;
};
void PrintTo(const ShadowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShadowTest : public GlSceneTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowTest, CubeAboveAFloorThrowsAShadowUnderItself) {
    const ShadowCase& c = GetParam();
    Camera& camera = addCamera({0, 6, -6}, Vec3(0));
    MeshRenderer& floor = addShape(PrimitiveType::Plane, Vec3(0), colorMaterial(Color(1)));
    floor.setReceiveShadows(c.receive);
    MeshRenderer& cube = addShape(PrimitiveType::Cube, {0, 1.5f, 0}, colorMaterial(Color(1)));
    cube.setShadowCastingMode(c.cast);
    addLight({0, -1, 0}, c.lightShadows);
    Frame f = renderFrame();
    // Lit floor: white x (0.4 + 1), clamped; shadowed floor: ambient only.
    const Rgba under = f.at(screenOf(camera, Vec3(0)));
    const Rgba aside = f.at(screenOf(camera, {2.5f, 0, 0}));
    EXPECT_TRUE(looksLike(aside, Color(1))) << ::testing::PrintToString(aside);
    EXPECT_TRUE(looksLike(under, c.shadowed ? Color(0.4f, 0.4f, 0.4f, 1) : Color(1)))
        << ::testing::PrintToString(under);
    // The floor casts too, so a shadow map is drawn whenever the light has shadows.
    const RenderStats& stats = renderer().lastFrameStats();
    EXPECT_EQ(stats.shadowDrawCalls > 0, c.lightShadows);
    // The shadow map's triangles are counted apart, as part of the frame's.
    EXPECT_EQ(stats.shadowTriangles > 0, c.lightShadows);
    EXPECT_LT(stats.shadowTriangles, stats.triangles);
}

INSTANTIATE_TEST_SUITE_P(
    Casting, ShadowTest,
    ::testing::Values(ShadowCase{"Shadowed", true, ShadowCastingMode::On, true, true},
                      ShadowCase{"LightWithoutShadows", false, ShadowCastingMode::On, true, false},
                      ShadowCase{"CubeCastsNone", true, ShadowCastingMode::Off, true, false},
                      ShadowCase{"FloorReceivesNone", true, ShadowCastingMode::On, false, false}),
    [](const auto& param) { return param.param.name; });

TEST_F(LightingTest, CasterOutOfViewStillShadowsTheViewAndTheFloorDoesNotShadowItself) {
    // The camera looks down at the floor; the caster is above the top of the picture.
    Camera& camera = addCamera({0, 4, -0.01f}, Vec3(0));
    addShape(PrimitiveType::Plane, Vec3(0), colorMaterial(Color(1)));
    addShape(PrimitiveType::Cube, {0, 8, 0}, colorMaterial(Color(1)), Vec3(1.5f));
    addLight({0, -1, 0}, true);
    Frame f = renderFrame();
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, Vec3(0))), Color(0.4f, 0.4f, 0.4f, 1)));
    EXPECT_TRUE(looksLike(f.at(screenOf(camera, {1.5f, 0, 0})), Color(1)));
}

TEST_F(LightingTest, OpenShapesShadowFromEitherSideAndClosedOnesFromTheirLitFaces) {
    // Open shapes turned away from the light must still be drawn into the shadow map; closed
    // ones are drawn by their lit faces only, which must still cover their whole shadow.
    const Quat upright(1, 0, 0, 0);
    const Quat upsideDown = glm::angleAxis(glm::pi<float>(), kRight);
    const struct {
        std::string name;
        PrimitiveType shape;
        Quat rotation;
        float z;
    } cases[] = {
        {"plane facing the light", PrimitiveType::Plane, upright, -4.5f},
        {"plane facing away", PrimitiveType::Plane, upsideDown, -1.5f},
        {"cube", PrimitiveType::Cube, upright, 1.5f},
        {"cube turned over", PrimitiveType::Cube, upsideDown, 4.5f},
    };
    // Far enough apart that no caster hides the shadow of the one behind it.
    Camera& camera = addCamera({0, 14, -10}, Vec3(0));
    addShape(PrimitiveType::Plane, Vec3(0), colorMaterial(Color(1)), Vec3(2));
    for (const auto& c : cases) {
        const Vec3 size = c.shape == PrimitiveType::Plane ? Vec3(0.08f, 1, 0.08f) : Vec3(0.8f);
        MeshRenderer& caster = addShape(c.shape, {0, 1.5f, c.z}, colorMaterial(Color(1)), size);
        caster.node().setLocalRotation(c.rotation);
    }
    addLight({0, -1, 0}, true);
    Frame f = renderFrame();
    for (const auto& c : cases) {
        const Rgba under = f.at(screenOf(camera, {0, 0, c.z}));
        const Rgba beside = f.at(screenOf(camera, {1.8f, 0, c.z}));
        EXPECT_TRUE(looksLike(under, Color(0.4f, 0.4f, 0.4f, 1)))
            << c.name << ": " << ::testing::PrintToString(under);
        EXPECT_TRUE(looksLike(beside, Color(1)))
            << c.name << ": " << ::testing::PrintToString(beside);
    }
}

TEST_F(LightingTest, ShadowsFallNearTheCameraAndFarOutAlike) {
    // One cube close to the camera and one 30 m out: their shadows come from different
    // cascades of the map, and both must land under them.
    Camera& camera = addCamera({0, 8, -6}, {0, 0, 20});
    addShape(PrimitiveType::Plane, {0, 0, 15}, colorMaterial(Color(1)), {5, 1, 5});
    addLight({0, -1, 0}, true);
    const struct {
        std::string name;
        Vec3 centre;
        float size;
        float besideX;
    } cases[] = {
        {"near", {0, 1.5f, 2}, 1, 2.5f},
        {"far", {0, 3, 25}, 4, 8},
    };
    for (const auto& c : cases)
        addShape(PrimitiveType::Cube, c.centre, colorMaterial(Color(1)), Vec3(c.size));
    Frame f = renderFrame();
    for (const auto& c : cases) {
        const Rgba under = f.at(screenOf(camera, {0, 0, c.centre.z}));
        const Rgba beside = f.at(screenOf(camera, {c.besideX, 0, c.centre.z}));
        EXPECT_TRUE(looksLike(under, Color(0.4f, 0.4f, 0.4f, 1)))
            << c.name << ": " << ::testing::PrintToString(under);
        EXPECT_TRUE(looksLike(beside, Color(1)))
            << c.name << ": " << ::testing::PrintToString(beside);
    }
}

}  // namespace
}  // namespace engine::testing
