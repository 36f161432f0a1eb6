/*
 * Checks the camera's conversions between world, screen and viewport points, its rays and
 * matrices, and the choice of the main camera. The projection cases place a point in view space,
 * move it into the world through a turned camera, and compare the resulting pixel with an
 * independent pinhole formula or a hand-worked value, then go back through the ray. The fixture
 * tests cover changes of state, above all that answers kept by the camera follow later changes.
 * Depth is measured along the camera's forward axis, not as distance, and screen y grows upwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

/// Where a pinhole camera at the origin looking along +Z with a vertical field of view `fov`
/// shows the view-space point p in a viewport at `px` of size `size`: straight from the
/// definition, x/z and y/z against the half-angle tangents.
Vec3 pinhole(const Vec3& p, float fov, const Vec2& px, const Vec2& size) {
    // The field of view is vertical, so the aspect enters only x. On a full 1080 x 1920 screen at
    // 60 degrees, t is 0.577 and the point (1.5, -2, 7) lands at about (896, 485). A negative z
    // flips both offsets, which gives the mirrored picture behind the camera; a z of zero has no
    // image.
    const float t = std::tan(glm::radians(fov) * 0.5f);
    const float aspect = size.x / size.y;
    return {px.x + size.x * 0.5f * (1.0f + p.x / (p.z * t * aspect)),
            px.y + size.y * 0.5f * (1.0f + p.y / (p.z * t)), p.z};
}

float distanceToRay(const Ray& ray, const Vec3& p) {
    // Removes the part of d that runs along the ray and measures the rest, which needs a direction
    // of unit length. The line is not cut off at the origin, so a point behind it can also give
    // zero; the caller checks the side separately.
    const Vec3 d = p - ray.origin;
    return glm::length(d - ray.direction * glm::dot(d, ray.direction));
}

struct ProjectionCase {
    std::string name;
    int screenW, screenH;
    // Given as fractions of the screen, not pixels.
    Rect viewport;
    Vec3 view;      // the point, in the camera's view space
    Vec3 expected;  // screen pixels and depth
};

// GoogleTest finds this overload by its name and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const ProjectionCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraProjectionTest : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(CameraProjectionTest, WorldToScreenAndBack) {
    const ProjectionCase& c = GetParam();
    Engine e;
    e.setScreenSize(c.screenW, c.screenH);
    SceneObject& o = e.scene().createObject("cam");
    // A camera away from the origin, turned, so the view transform is exercised too.
    o.node().setPosition({3, 4, -6});
    o.node().setRotation(lookRotation(Vec3(0.3f, -0.2f, 1.0f)));
    Camera& cam = o.addComponent<Camera>();
    cam.setRect(c.viewport);
    // Applies only rotation and position, so view keeps its length and its z stays the depth
    // expected on screen.
    const Vec3 world = o.node().position() + o.node().rotation() * c.view;

    const Vec3 screen = cam.worldToScreenPoint(world);
    EXPECT_THAT(screen, VecNear(c.expected, 0.05f));

    // The ray through that pixel passes through the point, going towards it when in front.
    const Ray ray = cam.screenPointToRay(Vec2(screen));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // A point behind the camera still has a pixel, but the ray through that pixel starts in front
    // and leads away from the point, so only the ray's unit length is checked for it.
    if (c.view.z > 0.0f) {
        EXPECT_LT(distanceToRay(ray, world), 1e-3f);
        EXPECT_GT(glm::dot(ray.direction, world - ray.origin), 0.0f);
        // The ray starts on the near plane. The offset is projected on the forward axis because,
        // for a pixel away from the centre, the start is further from the camera than the near
        // distance.
        EXPECT_NEAR(glm::dot(ray.origin - o.node().position(), o.node().forward()),
                    cam.nearClipPlane(), 1e-4f);
        EXPECT_THAT(cam.screenToWorldPoint(screen), VecNear(world, 1e-3f));
    }
}

// Works out the expected pixel with 60 degrees, which must match the camera's default since the
// test sets no field of view. The viewport is not clipped to the screen here, so the clipped case
// passes its own pixel rectangle: -108 to 972 across becomes 0 to 972.
ProjectionCase pinholeCase(std::string name, int w, int h, Rect viewport, Vec3 view) {
    const Rect px{viewport.x * static_cast<float>(w), viewport.y * static_cast<float>(h),
                  viewport.width * static_cast<float>(w), viewport.height * static_cast<float>(h)};
    return {std::move(name), w, h, viewport, view, pinhole(view, 60.0f, px.min(), px.size())};
}

// Frustum edges at 10 m for the default 60 degree camera on a 1080 x 1920 screen.
const float kHalfH = 10.0f * std::tan(glm::radians(30.0f));
// About 3.25 m, against 5.77 m for the half height. It reads kHalfH while being initialised, so it
// has to stay below it.
const float kHalfW = kHalfH * 1080.0f / 1920.0f;
const Rect kFull{0, 0, 1, 1};

// Each case name becomes part of a test name, so it must be unique and hold only letters and
// digits. In ViewportCentre the viewport covers x 540 to 1080 and y 0 to 960, which puts its
// centre at (810, 480).
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraProjectionTest,
    ::testing::Values(
        ProjectionCase{"Centre", 1080, 1920, kFull, {0, 0, 10}, {540, 960, 10}},
        ProjectionCase{"TopRight", 1080, 1920, kFull, {kHalfW, kHalfH, 10}, {1080, 1920, 10}},
        ProjectionCase{"BottomLeft", 1080, 1920, kFull, {-kHalfW, -kHalfH, 10}, {0, 0, 10}},
        ProjectionCase{"TopLeft", 1080, 1920, kFull, {-kHalfW, kHalfH, 10}, {0, 1920, 10}},
        pinholeCase("OffCentre", 1080, 1920, kFull, {1.5f, -2.0f, 7.0f}),
        // Behind the camera: negative depth, the picture mirrored through the centre.
        ProjectionCase{"BehindCentre", 1080, 1920, kFull, {0, 0, -5}, {540, 960, -5}},
        pinholeCase("BehindOffCentre", 1080, 1920, kFull, {1.0f, 2.0f, -5.0f}),
        // The right half of the bottom half of the screen: its own centre and aspect.
        ProjectionCase{
            "ViewportCentre", 1080, 1920, {0.5f, 0, 0.5f, 0.5f}, {0, 0, 4}, {810, 480, 4}},
        pinholeCase("ViewportOffCentre", 1080, 1920, {0.5f, 0, 0.5f, 0.5f}, {1, 1, 6}),
        // A viewport pushed off the screen is clipped (a shaking camera).
        ProjectionCase{"ViewportClipped",
                       1080,
                       1920,
                       {-0.1f, 0, 1, 1},
                       {0.5f, 0.5f, 5},
                       pinhole({0.5f, 0.5f, 5}, 60.0f, {0, 0}, {972, 1920})},
        ProjectionCase{"HalfSizeScreen", 540, 960, kFull, {0, 0, 3}, {270, 480, 3}},
        pinholeCase("LandscapeScreen", 1920, 1080, kFull, {2, 1, 8})),
    [](const auto& p) { return p.param.name; });

class CameraTest : public ::testing::Test {
  protected:
    // Members are initialised in this order, and the two references below point into the engine's
    // scene, so the engine must come first.
    Engine e;
    SceneObject& obj = e.scene().createObject("cam");
    Camera& cam = obj.addComponent<Camera>();
};

TEST_F(CameraTest, FollowsTheEnginesScreenSize) {
    EXPECT_NEAR(cam.aspect(), 1080.0f / 1920.0f, 1e-6f);
    EXPECT_THAT(cam.worldToScreenPoint({0, 0, 5}), VecNear(Vec3(540, 960, 5), 1e-3f));
    // Nothing tells the camera directly, so its next answers have to pick up the new size from the
    // engine.
    e.setScreenSize(720, 1280);
    EXPECT_EQ(cam.pixelRect(), (Rect{0, 0, 720, 1280}));
    EXPECT_THAT(cam.worldToScreenPoint({0, 0, 5}), VecNear(Vec3(360, 640, 5), 1e-3f));
}

// The camera keeps its last matrices: whatever changed since must show in the next answer, the
// same as a camera that never answered before.
TEST_F(CameraTest, AnswersFollowAChangeMadeBetweenTwoQuestions) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Camera&)> change;
    };
    const Case cases[] = {
        {"moved",
         [](Engine&, Camera& c) {
             c.node().setPosition({1, 2, -3});
         }},
        {"turned",
         [](Engine&, Camera& c) {
             c.node().lookAt({4, 1, 9});
         }},
        {"moved with its parent",
         [](Engine& engine, Camera& c) {
             SceneObject& rig = engine.scene().createObject("rig");
             c.node().setParent(&rig.node(), false);
             // Only the rig moves in this step, so kept matrices must also notice a change higher
             // up in the node tree.
             rig.node().setPosition({0, 3, 1});
         }},
        {"field of view", [](Engine&, Camera& c) { c.setFieldOfView(35); }},
        {"clip planes",
         [](Engine&, Camera& c) {
             c.setNearClipPlane(1);
             c.setFarClipPlane(50);
         }},
        {"viewport",
         [](Engine&, Camera& c) {
             c.setRect({0, 0, 0.5f, 1});
         }},
        {"screen size", [](Engine& engine, Camera&) { engine.setScreenSize(1920, 1080); }},
    };
    const Vec3 point(0.5f, 1.5f, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Camera& asked = engine.scene().createObject("asked").addComponent<Camera>();
        (void)asked.worldToScreenPoint(point);  // answered once before the change
        c.change(engine, asked);
        // This camera is made after the change and has nothing kept from before. Each property
        // that affects the matrices is copied to it, so a new one must be added here too. The
        // screen size needs no copy because both cameras share the engine.
        Camera& fresh = engine.scene().createObject("fresh").addComponent<Camera>();
        fresh.node().setParent(asked.node().parent(), false);
        fresh.node().setLocalPosition(asked.node().localPosition());
        fresh.node().setLocalRotation(asked.node().localRotation());
        fresh.setFieldOfView(asked.fieldOfView());
        fresh.setNearClipPlane(asked.nearClipPlane());
        fresh.setFarClipPlane(asked.farClipPlane());
        fresh.setRect(asked.rect());
        // Compared exactly, without a tolerance: the same inputs should go through the same
        // arithmetic in both cameras.
        EXPECT_EQ(asked.worldToCameraMatrix(), fresh.worldToCameraMatrix());
        EXPECT_EQ(asked.projectionMatrix(), fresh.projectionMatrix());
        EXPECT_EQ(asked.worldToScreenPoint(point), fresh.worldToScreenPoint(point));
    }
}

TEST_F(CameraTest, LooksAlongItsNodesForwardAxis) {
    obj.node().setPosition({0, 5, -10});
    obj.node().lookAt({0, 0, 0});
    const Vec3 s = cam.worldToScreenPoint({0, 0, 0});
    // The camera looks straight at the origin, so the depth equals the distance, the root of 5² +
    // 10², about 11.18.
    EXPECT_THAT(s, VecNear(Vec3(540, 960, std::sqrt(125.0f)), 1e-3f));
    // +X of the world is to the right on screen, +Y up.
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 0}).x, s.x);
    EXPECT_GT(cam.worldToScreenPoint({0, 1, 0}).y, s.y);
}

TEST_F(CameraTest, ViewportPointsAreFractionsOfTheViewport) {
    obj.node().setPosition({1, 2, 3});
    // The third value is a depth in world units, not a fraction: the unturned camera at z = 3
    // reaches z = 13 at depth 10.
    EXPECT_THAT(cam.viewportToWorldPoint({0.5f, 0.5f, 10}), VecNear(Vec3(1, 2, 13), 1e-4f));
    const Vec3 corner = cam.viewportToWorldPoint({1, 1, 10});
    EXPECT_THAT(cam.worldToViewportPoint(corner), VecNear(Vec3(1, 1, 10), 1e-4f));
    const Ray centre = cam.viewportPointToRay({0.5f, 0.5f});
    EXPECT_THAT(centre.direction, VecNear(Vec3(0, 0, 1), 1e-6f));
    EXPECT_THAT(centre.origin, VecNear(Vec3(1, 2, 3 + cam.nearClipPlane()), 1e-5f));
}

TEST_F(CameraTest, MatricesMapTheFrustumToClipSpace) {
    cam.setNearClipPlane(0.5f);
    cam.setFarClipPlane(50.0f);
    obj.node().setPosition({0, 1, 0});
    const Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    // Dividing by w turns clip coordinates into normalised ones, where the near plane is at z = -1
    // and the far plane at +1. The test points share the camera's height of 1, so x and y come out
    // as zero.
    const auto ndc = [&](const Vec3& p) {
        const Vec4 c = viewProj * Vec4(p, 1);
        return Vec3(c) / c.w;
    };
    EXPECT_THAT(ndc({0, 1, 0.5f}), VecNear(Vec3(0, 0, -1), 1e-5f));
    EXPECT_THAT(ndc({0, 1, 50.0f}), VecNear(Vec3(0, 0, 1), 1e-4f));
    // View space has +Z forward, so a point 7 ahead has z = +7, not the -7 of the usual OpenGL
    // convention.
    EXPECT_NEAR((cam.worldToCameraMatrix() * Vec4(0, 1, 7, 1)).z, 7.0f, 1e-5f);
}

TEST_F(CameraTest, CullingMaskAndDepthTextureFlags) {
    EXPECT_TRUE(cam.drawsLayer(0));
    EXPECT_TRUE(cam.drawsLayer(31));
    cam.setCullingMask((1u << 8) | 1u);
    EXPECT_TRUE(cam.drawsLayer(8));
    EXPECT_FALSE(cam.drawsLayer(5));
    // The mask has 32 bits, so layer 32 does not exist. Layer 0 is on in this mask, which means a
    // shift that wrapped round to bit 0 would wrongly answer true.
    EXPECT_FALSE(cam.drawsLayer(32));
    EXPECT_FALSE(hasFlag(cam.depthTextureMode(), DepthTextureMode::Depth));
    cam.setDepthTextureMode(DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
    EXPECT_TRUE(hasFlag(cam.depthTextureMode(), DepthTextureMode::Depth));
    EXPECT_TRUE(hasFlag(cam.depthTextureMode(), DepthTextureMode::DepthNormals));
}

// Walks one scene through a series of states and asks again after each. The answer must be tagged,
// enabled and on an active object, and is looked up afresh: turning the first camera back on takes
// the role from the second, which had it a moment before.
TEST(MainCameraTest, IsTheLiveCameraOnAMainCameraObject) {
    Engine e;
    Scene& s = e.scene();
    EXPECT_EQ(Camera::main(s), nullptr);

    Camera& untagged = s.createObject("plain").addComponent<Camera>();
    EXPECT_EQ(Camera::main(s), nullptr) << "a camera without the tag is not the main one";

    SceneObject& first = s.createObject("first");
    first.setTag("MainCamera");
    Camera& disabled = first.addComponent<Camera>();
    disabled.setEnabled(false);
    EXPECT_EQ(Camera::main(s), nullptr);

    SceneObject& second = s.createObject("second");
    second.setTag("MainCamera");
    Camera& live = second.addComponent<Camera>();
    EXPECT_EQ(Camera::main(s), &live);

    disabled.setEnabled(true);
    EXPECT_EQ(Camera::main(s), &disabled) << "the first in scene order wins";
    first.setActive(false);
    EXPECT_EQ(Camera::main(s), &live);
    // The first object is still inactive, so no candidate is left, and no tick runs between the
    // destroy and the question.
    s.destroy(second);
    EXPECT_EQ(Camera::main(s), nullptr) << "an object being destroyed is gone at once";
    (void)untagged;
}

}  // namespace
}  // namespace engine::testing
